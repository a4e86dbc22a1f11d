#include "ui/TabPage.h"

#include <QAccessibleWidget>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>

namespace ui {

namespace {

QTabWidget *tabsOf(const QWidget *page)
{
    auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
    return stack != nullptr ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

class TabPage final : public QAccessibleWidget {
public:
    explicit TabPage(QWidget *page) : QAccessibleWidget(page, QAccessible::Pane) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        const QTabWidget *tabs = tabsOf(widget());
        if (tabs == nullptr)
            return {};
        // The tab's text as it is read out: its access key's "&" is not said.
        QString name = tabs->tabText(tabs->indexOf(widget()));
        name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        return name;
    }
};

QAccessibleInterface *tabPageFactory(const QString &className, QObject *object)
{
    Q_UNUSED(className);
    auto *page = qobject_cast<QWidget *>(object);
    // Frames (a scroll area, a label) keep their own interface.
    if (page == nullptr || page->inherits("QFrame") || tabsOf(page) == nullptr)
        return nullptr;
    return new TabPage(page);
}

} // namespace

void installTabPageNames()
{
    static const bool installed = [] {
        QAccessible::installFactory(&tabPageFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ui
