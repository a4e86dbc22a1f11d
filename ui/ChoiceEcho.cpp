#include "ui/ChoiceEcho.h"

#include "ui/Announcer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

namespace ui {

namespace {

const char *const kEchoedProperty = "quveraChoiceEchoed";

// The notification line for the choices of the boxes beside it, made when
// first needed. Beside the box, a reader says only the choice, not the
// window and the panels it is in.
Announcer *choiceLine(QWidget *beside)
{
    const QString name = QStringLiteral("choiceEcho");
    auto *line = beside->findChild<Announcer *>(name, Qt::FindDirectChildrenOnly);
    if (line == nullptr) {
        line = new Announcer(beside);
        line->setObjectName(name);
        line->keepOffScreen();
    }
    return line;
}

void echoChoice(QComboBox *box)
{
    // An open list, or an editable box, is already read out as it changes.
    if (!box->hasFocus() || box->isEditable() || box->view()->isVisible() ||
        box->parentWidget() == nullptr)
        return;
    choiceLine(box->parentWidget())->announce(box->currentText());
}

class ChoiceEcho final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto *box = qobject_cast<QComboBox *>(watched);
            if (box != nullptr && !box->property(kEchoedProperty).toBool()) {
                box->setProperty(kEchoedProperty, true);
                connect(box, &QComboBox::currentIndexChanged, box, [box] { echoChoice(box); });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void installChoiceEcho()
{
    static const bool installed = [] {
        qApp->installEventFilter(new ChoiceEcho(qApp));
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ui
