#include "ui/Centring.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ui {

void centreOnScreen(QWidget *window)
{
    const QWidget *parent = window->parentWidget();
    const QScreen *target = parent != nullptr ? parent->screen() : window->screen();
    if (target == nullptr)
        return;
    const QRect available = target->availableGeometry();
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    const int x = available.left() + (available.width() - size.width()) / 2;
    const int y = available.top() + (available.height() - size.height()) / 2;
    window->move(std::max(x, available.left()), std::max(y, available.top()));
}

} // namespace ui
