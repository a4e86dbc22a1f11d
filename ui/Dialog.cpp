#include "ui/Dialog.h"

#include "ui/Centring.h"

#include <QShowEvent>

namespace ui {

void Dialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(this);
}

} // namespace ui
