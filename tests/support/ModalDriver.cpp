#include "support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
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
