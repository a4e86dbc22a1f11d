#pragma once

namespace ui {

// A closed combo box whose choice changes under the keyboard (the arrow keys,
// Home, End, a letter) says its new choice to a screen reader, through a
// notification beside it: Qt tells only that the box changed, in a way
// a reader does not speak while the list is closed. Installed once on the
// application, before the first window; calling it again does nothing.
void installChoiceEcho();

} // namespace ui
