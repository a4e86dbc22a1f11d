#include "ui/SecretText.h"

#include <QAccessible>
#include <QLineEdit>
#include <QStyle>

namespace ui {

namespace {

QAccessible::UpdateHandler underneath = nullptr;
bool installed = false;

void filterUpdate(QAccessibleEvent *event);

// Hands the event on as it would have gone without this filter: to the
// handler installed before it, or else to the platform's bridge.
void deliver(QAccessibleEvent *event)
{
    if (underneath != nullptr) {
        underneath(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&filterUpdate);
}

QLineEdit *hidingBox(QObject *object)
{
    auto *box = qobject_cast<QLineEdit *>(object);
    return box != nullptr && box->echoMode() != QLineEdit::Normal ? box : nullptr;
}

// As many of the box's bullets as `text` has characters.
QString bullets(const QLineEdit *box, const QString &text)
{
    if (box->echoMode() == QLineEdit::NoEcho || text.isEmpty())
        return {};
    const int bullet = box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box);
    return QString(text.size(), QChar(static_cast<char16_t>(bullet)));
}

void filterUpdate(QAccessibleEvent *event)
{
    QLineEdit *box = hidingBox(event->object());
    if (box == nullptr) {
        deliver(event);
        return;
    }
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *typed = static_cast<QAccessibleTextInsertEvent *>(event);
        QAccessibleTextInsertEvent hidden(box, typed->changePosition(),
                                          bullets(box, typed->textInserted()));
        deliver(&hidden);
        return;
    }
    case QAccessible::TextRemoved: {
        const auto *removed = static_cast<QAccessibleTextRemoveEvent *>(event);
        QAccessibleTextRemoveEvent hidden(box, removed->changePosition(),
                                          bullets(box, removed->textRemoved()));
        deliver(&hidden);
        return;
    }
    case QAccessible::TextUpdated: {
        const auto *updated = static_cast<QAccessibleTextUpdateEvent *>(event);
        QAccessibleTextUpdateEvent hidden(box, updated->changePosition(),
                                          bullets(box, updated->textRemoved()),
                                          bullets(box, updated->textInserted()));
        deliver(&hidden);
        return;
    }
    default:
        deliver(event);
        return;
    }
}

} // namespace

void installSecretTextFilter()
{
    if (installed)
        return;
    installed = true;
    underneath = QAccessible::installUpdateHandler(&filterUpdate);
}

} // namespace ui
