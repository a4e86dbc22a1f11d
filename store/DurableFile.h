#pragma once

// Files that appear under their name whole or not at all: written under a
// temporary name in the target's folder, flushed to disk, put in place by one
// rename (or link) and the folder flushed, so that neither a kill nor a power
// cut leaves half a file under the name.
#include "store/Result.h"

#include <QByteArray>
#include <QString>

namespace store {

// A temporary file beside a target, removed (with a journal the engine may
// have left beside it) unless it was put in place.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // Makes an empty file named `prefix` + a unique ending in `folder`.
    Status create(const QString &folder, const char *prefix);
    const QByteArray &path() const { return path_; }
    void release() { path_.clear(); }

private:
    QByteArray path_;
};

// How the finished file takes the target's name.
enum class Placing {
    NewName, // link(): never replaces a file that is there
    Replace, // rename(): replaces one
};

// Flushes the finished temporary file, gives it the target's name and
// flushes the folder.
Status placeFile(TemporaryFile &temporary, const QString &targetPath, Placing placing);

// Writes `bytes` as the file at `path`, replacing a file that is there, in the
// way above. On any failure nothing is left in the folder.
Status writeFileDurably(const QString &path, const QByteArray &bytes);

} // namespace store
