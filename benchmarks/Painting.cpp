/*
 * Two ways of waiting for a window's first paint. showPainted shows the window and spins a local
 * event loop until a filter on that window sees a Paint event, ending the process with an error if
 * none comes within 10 s. QuitAfterFirstPaint, installed on the whole application, watches every
 * paint and queues a quit of the main loop once the visible top-level window of the given object
 * name is painted.
 */
#include "Painting.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

class PaintWaiter final : public QObject {
public:
    explicit PaintWaiter(QEventLoop &loop) : loop_(loop) {}
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The flag keeps later paints from quitting the loop again; showPainted reads it to know
        // whether the paint already came.
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            loop_.quit();
        }
        // Returning false lets the paint go on to the window, so the window is really drawn.
        return false;
    }

private:
    QEventLoop &loop_;
};

} // namespace

void showPainted(QWidget &window)
{
    QEventLoop loop;
    PaintWaiter waiter(loop);
    window.installEventFilter(&waiter);
    window.show();
    // The paint may arrive while show() runs; then the loop is not entered, since a quit sent
    // before exec() would not end it.
    if (!waiter.painted) {
        QTimer::singleShot(10000, &loop, [] {
            std::fputs("bench: a window was not painted within 10 s\n", stderr);
            std::exit(1);
        });
        loop.exec();
    }
    window.removeEventFilter(&waiter);
}

QuitAfterFirstPaint::QuitAfterFirstPaint(QString windowName) : windowName_(std::move(windowName))
{
}

bool QuitAfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (seen_ || event->type() != QEvent::Paint)
        return false;
    // The window itself, on screen: a window drawn off screen is sent paints too.
    const auto *window = qobject_cast<QWidget *>(watched);
    if (window != nullptr && window->isWindow() && window->isVisible() &&
        window->objectName() == windowName_) {
        seen_ = true;
        // Queued, so the quit happens after this paint has been fully handled.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return false;
}

} // namespace bench
