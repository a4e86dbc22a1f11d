#pragma once

class QAbstractButton;
class QLabel;

namespace ui {

// Option buttons as assistive technology (a screen reader, voice control)
// sees them. Choosing one through the accessibility interface clicks it, so
// it runs exactly what a click with the mouse runs; Qt's own interface would
// only check it. Installed once, before the first window is built; every
// window of the program calls it through ui::Dialog.
void installAccessibleOptions();

// Announces `option` with the question it answers: the label is its
// labelled-by relation and the question its description.
void linkOptionToQuestion(QAbstractButton *option, QLabel *question);

} // namespace ui
