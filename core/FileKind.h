#pragma once

#include "core/Result.h"

#include <QByteArray>

struct stat;

namespace core {

// Refuses a name that leads to a FIFO, a device or a socket: opening one to
// read would wait for a writer or read without end. A folder and a missing
// file pass, for the engine to refuse them in its own words. `path` is in the
// system's bytes; nothing is opened.
Status requireOrdinaryFile(const QByteArray &path);

// The same, for what fstat() or stat() said of the file at `path`.
Status requireOrdinaryFile(const struct stat &info, const QByteArray &path);

} // namespace core
