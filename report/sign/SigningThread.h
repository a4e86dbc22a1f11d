#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

// The one thread every call into a token, or into a certificate's key, runs
// on: a slow card keeps no window waiting, and PKCS#11 modules and libp11
// see one caller at a time. Jobs run one after another, in the order given.
namespace report::sign {

// The object jobs are queued to; it lives on the signing thread, which is
// started on first use and ends with the program: never waited for, so a
// module that stops answering cannot hang the program's exit.
QObject *signingThreadContext();

// Runs `work` on the signing thread, then `done` with its result on the
// program's main thread, unless `receiver` is gone by then; a result nobody
// takes is dropped on the signing thread.
template <typename Work, typename Done>
void runOnSigningThread(QObject *receiver, Work work, Done done)
{
    QMetaObject::invokeMethod(
        signingThreadContext(),
        [receiver = QPointer<QObject>(receiver), work = std::move(work),
         done = std::move(done)]() mutable {
            auto result = std::make_shared<decltype(work())>(work());
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [receiver, done = std::move(done), result]() mutable {
                    if (receiver)
                        done(std::move(*result));
                    else
                        QMetaObject::invokeMethod(
                            signingThreadContext(), [result = std::move(result)] {},
                            Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

// `object` as a shared pointer that is deleted on the signing thread, after
// the jobs queued before: what holds a token is let go where it was used.
template <typename T>
std::shared_ptr<T> releasedOnSigningThread(std::unique_ptr<T> object)
{
    return std::shared_ptr<T>(object.release(), [](T *held) {
        QMetaObject::invokeMethod(
            signingThreadContext(), [held] { delete held; }, Qt::QueuedConnection);
    });
}

} // namespace report::sign
