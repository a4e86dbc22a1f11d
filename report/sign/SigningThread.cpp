#include "report/sign/SigningThread.h"

#include <QMutex>
#include <QThread>

namespace report::sign {

namespace {

struct SigningThread {
    QMutex mutex;
    QThread *thread = nullptr;
    QObject *context = nullptr;
};

SigningThread &signingThread()
{
    // Never destroyed: a job may still be queued while the program ends.
    static auto *held = new SigningThread;
    return *held;
}

} // namespace

QObject *signingThreadContext()
{
    SigningThread &s = signingThread();
    const QMutexLocker locked(&s.mutex);
    if (!s.context) {
        s.thread = new QThread;
        s.thread->setObjectName(QStringLiteral("Assinatura"));
        s.context = new QObject;
        s.context->moveToThread(s.thread);
        s.thread->start();
    }
    return s.context;
}

} // namespace report::sign
