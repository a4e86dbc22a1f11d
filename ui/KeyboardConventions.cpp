#include "ui/KeyboardConventions.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace ui {

namespace {

const char *const kConventionsName = "quveraKeyboardConventions";
// Set on an option button once its changes of state are followed.
const char *const kFollowedProperty = "quveraTabStopFollowed";

bool isEnter(const QKeyEvent *key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The focused button that Enter is to press, or null: Qt's push buttons that
// take Enter themselves are left to do so, lest it press them twice.
QAbstractButton *buttonForEnter(QObject *receiver)
{
    auto *button = qobject_cast<QAbstractButton *>(receiver);
    if (button == nullptr || !button->hasFocus())
        return nullptr;
    if (auto *push = qobject_cast<QPushButton *>(button))
        return push->autoDefault() || push->isDefault() ? nullptr : push;
    return qobject_cast<QToolButton *>(button) != nullptr ? button : nullptr;
}

// The option buttons that choose among themselves with `option`, as the arrow
// keys see them: its exclusive button group, or else the auto-exclusive option
// buttons under its parent. Empty when it chooses alone.
QList<QRadioButton *> groupOf(QRadioButton *option)
{
    QList<QRadioButton *> members;
    if (const QButtonGroup *group = option->group()) {
        if (!group->exclusive())
            return {};
        for (QAbstractButton *button : group->buttons()) {
            if (auto *member = qobject_cast<QRadioButton *>(button))
                members.append(member);
        }
        return members;
    }
    QWidget *parent = option->parentWidget();
    if (!option->autoExclusive() || parent == nullptr)
        return {};
    for (QRadioButton *member : parent->findChildren<QRadioButton *>()) {
        if (member->autoExclusive() && member->group() == nullptr)
            members.append(member);
    }
    return members;
}

// Leaves one option of the group in the Tab chain: the focused one while the
// keyboard is in the group, else the chosen one, else the first that can be
// reached. The others still take the focus from a click and the arrow keys.
// Qt itself keeps in the chain only the option last focused (all of them
// before the first focus), chosen or not: an option chosen without the focus
// (restored from the file, or through assistive technology) is passed over.
void keepOneTabStop(QRadioButton *option)
{
    const QList<QRadioButton *> members = groupOf(option);
    if (members.size() < 2)
        return;
    QRadioButton *stop = nullptr;
    for (QRadioButton *member : members) {
        if (member->hasFocus())
            stop = member;
    }
    for (QRadioButton *member : members) {
        if (stop == nullptr && member->isChecked())
            stop = member;
    }
    for (QRadioButton *member : members) {
        if (stop == nullptr && member->isEnabled() && member->isVisibleTo(member->window()))
            stop = member;
    }
    if (stop == nullptr)
        stop = members.first();

    for (QRadioButton *member : members) {
        const Qt::FocusPolicy policy = member->focusPolicy();
        if (policy == Qt::NoFocus)
            continue; // kept out of the keyboard on purpose
        const auto wanted = static_cast<Qt::FocusPolicy>(member == stop ? policy | Qt::TabFocus
                                                                        : policy & ~Qt::TabFocus);
        if (policy != wanted)
            member->setFocusPolicy(wanted);
    }
}

class KeyboardConventions final : public QObject {
public:
    explicit KeyboardConventions(QObject *parent) : QObject(parent) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            return pressWithEnter(watched, static_cast<QKeyEvent *>(event));
        case QEvent::Show:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (auto *option = qobject_cast<QRadioButton *>(watched)) {
                follow(option);
                keepOneTabStop(option);
            }
            return false;
        default:
            return false;
        }
    }

private:
    static bool pressWithEnter(QObject *receiver, QKeyEvent *key)
    {
        if (!isEnter(key))
            return false;
        QAbstractButton *button = buttonForEnter(receiver);
        if (button == nullptr)
            return false;
        // A held key presses it once; its repeats go no further either, or
        // they would reach the window's default button.
        if (!key->isAutoRepeat() && button->isEnabled())
            button->click();
        return true;
    }

    // A choice made by any means (a click, a key, the program, assistive
    // technology) moves the group's stop to it.
    void follow(QRadioButton *option)
    {
        if (option->property(kFollowedProperty).toBool())
            return;
        option->setProperty(kFollowedProperty, true);
        connect(option, &QAbstractButton::toggled, this, [option] { keepOneTabStop(option); });
    }
};

} // namespace

void installKeyboardConventions()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application == nullptr ||
        application->findChild<QObject *>(QLatin1StringView(kConventionsName),
                                          Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto *conventions = new KeyboardConventions(application);
    conventions->setObjectName(QLatin1StringView(kConventionsName));
    application->installEventFilter(conventions);
}

} // namespace ui
