#pragma once

#include "core/Result.h"

#include <QByteArray>

#include <memory>

namespace store {

// One writer per assessment file: an flock(2) lock on a descriptor of the file
// itself, held for as long as this object lives. It is found through the file,
// so every copy of the program sees it, whatever its environment or program
// folder; the kernel lets go of it when its copy ends, however it ends. The
// engine's own locks are POSIX locks, which flock locks do not disturb; but
// closing any descriptor of the file drops those, so this one is closed only
// once the engine has closed the file.
class FileLock {
public:
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock of the file at `path` (the system's bytes). Another
    // holder gives a lock error that isFileInUse tells; a file that cannot be
    // opened at all gives the engine's words, "unable to open database file".
    // Nothing is written to the file.
    static core::Result<std::unique_ptr<FileLock>> acquire(const QByteArray &path);

    // Whether a copy holds the lock of the file at `path`: false for a missing
    // file. Any holder counts, this copy too.
    static bool isHeld(const QByteArray &path);

private:
    explicit FileLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

// The failure shown when another copy has `path` open.
core::Error fileInUseError(const QString &path);

// Whether `error` is that failure.
bool isFileInUse(const core::Error &error);

} // namespace store
