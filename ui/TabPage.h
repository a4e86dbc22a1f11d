#pragma once

namespace ui {

// Each page of a tab widget is, to a screen reader, a panel named by its
// tab: a reader names the page as the keyboard enters it (opening the window,
// Ctrl+Tab), as it names a frame. Qt's own interface shows a page as an
// unnamed filler, which a reader skips. Installed once, before the first
// window is built; every window of the program calls it through ui::Dialog.
void installTabPageNames();

} // namespace ui
