#include "ui/Dialog.h"

#include "ui/AccessibleOption.h"
#include "ui/Centring.h"
#include "ui/TabPage.h"

#include <QKeyEvent>
#include <QShowEvent>

namespace ui {

Dialog::Dialog(QWidget *parent) : QDialog(parent)
{
    installAccessibleOptions();
    installTabPageNames();
}

void Dialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(this);
}

void Dialog::keyPressEvent(QKeyEvent *event)
{
    if (!escapeCloses_ && event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui

#include "moc_Dialog.cpp"
