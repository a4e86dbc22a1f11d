#pragma once

#include <QColor>

class QWidget;

// The colours the windows use by name, and the two ways they are applied.
namespace ui {

inline const QColor kNavy{0, 0, 128};
inline const QColor kRed{255, 0, 0};

// The system colour of button text: the default colour of the labels.
QColor buttonTextColour();

// Sets the colour a label or frame caption draws its text in.
void setTextColour(QWidget *widget, const QColor &colour);
// Sets the background a label fills itself with.
void setBackgroundColour(QWidget *widget, const QColor &colour);

} // namespace ui
