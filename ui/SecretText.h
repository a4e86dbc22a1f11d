#pragma once

namespace ui {

// What is typed into a box that hides it (a password, a PIN) never reaches a
// screen reader: the text events such a box sends carry the characters typed,
// although the box shows bullets. Installed once, before the first window,
// every such box of the program, and of later windows too, sends instead one
// of its bullets for each character (nothing, for a box that shows nothing),
// as other desktop programs' password boxes do. Calling it again does nothing.
void installSecretTextFilter();

} // namespace ui
