#include "support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace testing {

ModalWatcher::ModalWatcher(std::function<void(QWidget *)> handler)
    : timer_(std::make_unique<QTimer>()), fired_(std::make_shared<bool>(false))
{
    QPointer<QWidget> before = QApplication::activeModalWidget();
    QTimer *timer = timer_.get();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, before, handler, fired = fired_] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == before.data() || !modal->isVisible())
            return;
        timer->stop();
        *fired = true;
        handler(modal);
    });
    timer->start();
}

ModalWatcher::~ModalWatcher() = default;

MessageBoxAnswerer::MessageBoxAnswerer()
    : watcher_([this](QWidget *modal) {
          auto *box = qobject_cast<QMessageBox *>(modal);
          if (box == nullptr) {
              qWarning("expected a message box, got %s", modal->metaObject()->className());
              modal->close();
              return;
          }
          shown = true;
          icon = box->icon();
          title = box->windowTitle();
          text = box->text();
          clickOk(box);
      })
{
}

void clickOk(QMessageBox *box)
{
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    if (ok == nullptr)
        qFatal("message box without an OK button");
    QTest::mouseClick(ok, Qt::LeftButton);
}

ModalAnswers::ModalAnswers(QStringList choices)
    : choices_(std::move(choices)), timer_(std::make_unique<QTimer>())
{
    timer_->setInterval(5);
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { look(); });
    timer_->start();
    started_.start();
}

ModalAnswers::~ModalAnswers() = default;

void ModalAnswers::answer(const QString &name, std::function<void(QWidget *)> answer)
{
    answers_.insert(name, std::move(answer));
}

QStringList ModalAnswers::names() const
{
    QStringList list;
    for (const Seen &s : seen)
        list << s.name;
    return list;
}

QList<ModalAnswers::Seen> ModalAnswers::boxes() const
{
    QList<Seen> list;
    for (const Seen &s : seen) {
        if (s.messageBox)
            list << s;
    }
    return list;
}

void ModalAnswers::look()
{
    if (onEachLook_)
        onEachLook_(QApplication::activeModalWidget());
    QWidget *modal = QApplication::activeModalWidget();
    // A window gone is forgotten: a new one may take its address.
    handled_.removeIf([](const QPointer<QWidget> &window) { return window.isNull(); });
    if (modal == nullptr || !modal->isVisible())
        return;
    if (giveUpAfterMs_ >= 0 && started_.hasExpired(giveUpAfterMs_)) {
        stalled_ = true;
        modal->close();
        return;
    }
    if (handled_.contains(modal))
        return;
    handled_.append(modal);
    Seen s;
    s.name = modal->objectName();
    s.title = modal->windowTitle();
    s.shown = QDateTime::currentDateTime();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        answerBox(box, s);
    } else if (qobject_cast<QFileDialog *>(modal) != nullptr) {
        answerFileDialog(modal, s);
    } else {
        seen << s;
        const auto answer = answers_.constFind(s.name);
        if (answer != answers_.constEnd())
            (*answer)(modal);
        else
            modal->close();
    }
}

void ModalAnswers::answerBox(QMessageBox *box, Seen &s)
{
    s.messageBox = true;
    s.text = box->text();
    s.icon = box->icon();
    for (const QAbstractButton *button : box->buttons())
        s.buttons << button->text();
    seen << s;
    // Pressed once this look has returned. A question (replace the file?) is
    // answered yes, or as set.
    QTimer::singleShot(0, box, [box, answer = questionAnswer_] {
        if (QAbstractButton *chosen = box->button(answer))
            chosen->click();
        else if (QAbstractButton *yes = box->button(QMessageBox::Yes))
            yes->click();
        else
            clickOk(box);
    });
}

void ModalAnswers::answerFileDialog(QWidget *modal, Seen &s)
{
    auto *dialog = static_cast<QFileDialog *>(modal);
    s.fileDialog = true;
    s.proposed = dialog->selectedFiles().value(0);
    s.filters = dialog->nameFilters();
    seen << s;
    const QString choice = choices_.isEmpty() ? QString() : choices_.takeFirst();
    if (!choice.isEmpty())
        dialog->selectFile(choice);
    // Answered once this look has returned: accepting may open a question
    // (replace the file?) that a later look answers.
    QTimer::singleShot(fileDialogMs_, dialog, [dialog, choice] {
        if (choice.isEmpty())
            dialog->reject();
        else
            static_cast<QDialog *>(dialog)->accept(); // as the Save button does
    });
}

WindowsShown::WindowsShown()
{
    QApplication::instance()->installEventFilter(this);
}

WindowsShown::~WindowsShown()
{
    QApplication::instance()->removeEventFilter(this);
}

bool WindowsShown::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(watched);
    if (!window->isWindow())
        return false;
    names << window->objectName();
    if (qobject_cast<QMessageBox *>(window) == nullptr)
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    return false;
}

SeenWindow seeWindow(QWidget *window)
{
    return {window->objectName(), QApplication::activeModalWidget() == window, window};
}

} // namespace testing
