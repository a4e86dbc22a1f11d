#include "ui/Dialog.h"

#include "ui/AccessibleOption.h"
#include "ui/Centring.h"

#include <QShowEvent>

namespace ui {

Dialog::Dialog(QWidget *parent) : QDialog(parent)
{
    installAccessibleOptions();
}

void Dialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(this);
}

} // namespace ui
