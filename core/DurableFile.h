#pragma once

// Files that appear under their name whole or not at all: written under a
// temporary name in the target's folder, flushed to disk, put in place by one
// rename and the folder flushed, so that neither a kill nor a power cut leaves
// half a file under the name.
#include "core/Result.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace core {

// A temporary file beside a target, removed (with a journal the engine may
// have left beside it) unless it was put in place.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // Makes an empty file named `prefix` + a unique ending in `folder` (the
    // system's bytes), with `mode` less the process's umask.
    Status create(const QByteArray &folder, const char *prefix, mode_t mode);
    const QByteArray &path() const { return path_; }
    void release() { path_.clear(); }

private:
    QByteArray path_;
};

// How the finished file takes the target's name.
enum class Placing {
    NewName, // never replaces a file that is there
    Replace, // replaces one
};

// Writes `bytes` into the existing file at `path` (the system's bytes),
// replacing what it held; not flushed.
Status writeBytes(const QByteArray &path, const QByteArray &bytes);

// Flushes the finished temporary file, gives it the target's name and
// flushes the folder. A new name is taken by a rename that refuses to
// replace; where the file system cannot do that (FAT and exFAT, measured on
// their FUSE drivers), by a hard link, and where it has none either, by
// creating the name exclusively and renaming over that empty file. A kill at
// that one moment can leave the empty file, never part of the finished one.
Status placeFile(TemporaryFile &temporary, const QByteArray &target, Placing placing);

// Writes `bytes` as the document at `path` in the way above, replacing a file
// that is there. A document is for others to read: a new one gets 0666 less
// the umask, a replaced one keeps its mode, and a symbolic link is written
// through, to the file it points to. On any failure nothing is left in the
// folder and a file that was there stays as it was.
Status writeFileDurably(const QString &path, const QByteArray &bytes);

} // namespace core
