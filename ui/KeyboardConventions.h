#pragma once

namespace ui {

// The keyboard as a desktop user expects it in every window of the program,
// Qt's own dialogs (message boxes, file dialogs) included:
// - Enter, or the keypad's Enter, on a focused push button or graphical (tool)
//   button presses it, once. Push buttons that take Enter themselves (a
//   dialog's default and auto-default buttons) still do; a text box, an
//   option button or a check box keeps what Enter did there.
// - A group of option buttons is one stop of Tab and Shift+Tab: the keyboard
//   enters it on its chosen option, or on its first when none is chosen, and
//   the next Tab leaves it. The arrow keys move within it as before.
// Installed once on the application, before the first window is shown;
// calling it again does nothing.
void installKeyboardConventions();

} // namespace ui
