#pragma once

namespace ui {

// A list, table or tree that takes the keyboard tells a screen reader its
// current item too, after Qt has told the list itself: a reader then says
// the item chosen (and whether it is checked) instead of only "list with N
// items". Checking or unchecking that item with the keyboard is told too. A list not shown (on a
// tab behind) never tells a reader that an item has the focus. Installed once on the application,
// before the first window and before any other filter of accessibility updates (the password
// boxes'), which then hand theirs on to it; calling it again does nothing.
void installCurrentItemFocus();

} // namespace ui
