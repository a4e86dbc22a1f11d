#pragma once

namespace ui {

// A one-line text box reads to a screen reader as one run of text, from its
// first character to its last. Qt's own interface reports, for any offset
// of a QLineEdit, an empty run there: a reader that joins the runs it is
// given ends the text one character short, and speaks it so. Installed once,
// before the first window, it mends every one-line box of the program, the
// ones inside spin boxes and editable combo boxes too; Qt's interface still
// answers everything else. Calling it again does nothing.
void installWholeTextRuns();

} // namespace ui
