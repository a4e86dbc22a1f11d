#include "ui/CurrentItemFocus.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QPointer>

namespace ui {

namespace {

QAccessible::UpdateHandler underneath = nullptr;

// On as it would have gone without this filter: to the handler installed
// before it, or else to the platform's bridge, past the filters installed
// after it, which stay installed.
void deliver(QAccessibleEvent *event)
{
    if (underneath != nullptr) {
        underneath(event);
        return;
    }
    const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(installed);
}

// Qt tells the focus of a list's new current item whether the list has the
// keyboard or not, even when it is not shown (on a tab behind): a reader
// would leave the box being typed into for an item it cannot reach.
void dropHiddenItemFocus(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::Focus && event->child() >= 0) {
        const auto *view = qobject_cast<QAbstractItemView *>(event->object());
        if (view != nullptr && !view->isVisible())
            return;
    }
    deliver(event);
}

// The current item's index among the list's accessible children, or -1.
int currentChild(QAbstractItemView *view)
{
    const QModelIndex current = view->currentIndex();
    if (!view->hasFocus() || !current.isValid() || !QAccessible::isActive())
        return -1;
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface *table = list != nullptr ? list->tableInterface() : nullptr;
    if (table == nullptr)
        return -1;
    return list->indexOfChild(table->cellAt(current.row(), current.column()));
}

void tellCurrentItem(QAbstractItemView *view)
{
    const int child = currentChild(view);
    if (child < 0)
        return;
    QAccessibleEvent event(view, QAccessible::Focus);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

// Qt says nothing when the current item is checked or unchecked (space):
// a reader would not say it.
void tellCheckChange(QAbstractItemView *view, const QModelIndex &first, const QModelIndex &last,
                     const QList<int> &roles)
{
    const QModelIndex current = view->currentIndex();
    if (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole))
        return;
    if (current.parent() != first.parent() || current.row() < first.row() ||
        current.row() > last.row() || current.column() < first.column() ||
        current.column() > last.column())
        return;
    const int child = currentChild(view);
    if (child < 0)
        return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(view, changed);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

// Once for each list, the first time it takes the keyboard.
void followChecks(QAbstractItemView *view)
{
    const char *const followed = "quveraChecksFollowed";
    if (view->model() == nullptr || view->property(followed).toBool())
        return;
    view->setProperty(followed, true);
    QObject::connect(
        view->model(), &QAbstractItemModel::dataChanged, view,
        [view](const QModelIndex &first, const QModelIndex &last, const QList<int> &roles) {
            tellCheckChange(view, first, last, roles);
        });
}

class CurrentItemFocus final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            if (auto *view = qobject_cast<QAbstractItemView *>(watched)) {
                followChecks(view);
                // After the list's own focus event, which comes once this one
                // is handled.
                QMetaObject::invokeMethod(
                    view,
                    [view = QPointer<QAbstractItemView>(view)] {
                        if (view)
                            tellCurrentItem(view);
                    },
                    Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void installCurrentItemFocus()
{
    static const bool installed = [] {
        qApp->installEventFilter(new CurrentItemFocus(qApp));
        underneath = QAccessible::installUpdateHandler(&dropHiddenItemFocus);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ui
