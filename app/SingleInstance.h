#pragma once

#include "core/Result.h"

#include <QByteArray>

namespace app {

// One running copy per program folder. The lock is flock(2) on a file in a
// folder of the user's own ($XDG_RUNTIME_DIR, else a private folder in the
// temporary folder): the kernel lets go of it when its copy ends, however it
// ends, whatever the file holds; and no other user can place or hold a file
// there. The file is never written, so a full disk does not matter, and never
// removed, which would let two copies lock two different files.
class SingleInstance {
public:
    // `programFolder`: the folder's name as the system gives it (bytes that
    // need not be UTF-8).
    explicit SingleInstance(QByteArray programFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True once this copy holds the lock; false when a running copy of the
    // same program folder holds it. An error (the system's number and text)
    // when the lock could not be tried at all.
    core::Result<bool> tryAcquire();

    // Where the lock of `programFolder` lives; makes the private folder when
    // it is missing. An error when no folder of the user's own can be had.
    static core::Result<QByteArray> lockPathMakingFolder(const QByteArray &programFolder);

private:
    QByteArray programFolder_;
    int lockFile_ = -1;
};

} // namespace app
