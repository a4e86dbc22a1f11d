#include "ui/AccessibleOption.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

namespace ui {

namespace {

const char *const kQuestionProperty = "quveraQuestionLabel";

// The button's caption as it is read out: an access key's "&" is not spoken,
// a doubled "&&" is one "&".
QString spokenCaption(QString caption)
{
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&'))
            caption.remove(i, 1); // the next character, even a second "&", stays
    }
    return caption;
}

class AccessibleOption final : public QAccessibleWidget {
public:
    explicit AccessibleOption(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return spokenCaption(button()->text());
        if (kind == QAccessible::Description && widget()->accessibleDescription().isEmpty()) {
            if (const QLabel *label = question())
                return label->text();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Label) != 0) {
            if (QLabel *label = question()) {
                // The question comes first, before the frame's caption.
                found.prepend({QAccessible::queryAccessibleInterface(label), QAccessible::Label});
            }
        }
        return found;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(toggleAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        if (!widget()->isEnabled())
            return;
        if (name == toggleAction() || name == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
    QLabel *question() const
    {
        return qobject_cast<QLabel *>(widget()->property(kQuestionProperty).value<QObject *>());
    }
};

QAccessibleInterface *optionFactory(const QString &className, QObject *object)
{
    Q_UNUSED(className);
    if (auto *option = qobject_cast<QRadioButton *>(object))
        return new AccessibleOption(option);
    return nullptr;
}

} // namespace

void installAccessibleOptions()
{
    // Factories installed later are asked first, so this one comes before
    // Qt's own; once is enough for the whole run.
    static const bool installed = [] {
        QAccessible::installFactory(optionFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void linkOptionToQuestion(QAbstractButton *option, QLabel *question)
{
    option->setProperty(kQuestionProperty, QVariant::fromValue<QObject *>(question));
}

} // namespace ui
