#include "ui/Colours.h"

#include <QApplication>
#include <QWidget>

namespace ui {

QColor buttonTextColour()
{
    return QApplication::palette().color(QPalette::ButtonText);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void setBackgroundColour(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

} // namespace ui
