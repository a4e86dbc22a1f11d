#pragma once

class QWidget;

namespace ui {

// Moves a window to the centre of its screen (of its parent's screen when it
// has one), never with its top above the screen's top edge.
void centreOnScreen(QWidget *window);

} // namespace ui
