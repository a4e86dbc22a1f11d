#pragma once

#include "core/Result.h"

#include <QByteArray>

namespace core {

// A failure the system reported with `code` (an errno) while working in
// `domain`, with the system's own text; a full disk or quota met on a file is
// told in the user's words instead.
Error systemError(int code, Domain domain = Domain::FileSystem);

// A full disk, however it was met: the system's, or the engine's own.
bool isDiskFull(const Error &error);

// Names the file a failure was met on, so that a message about a stick or a
// shared folder says which file was not written. A full disk is told in the
// user's words: one `isDiskFull` sees, or one the caller knows of (the
// engine's "full" may come back as another failure, with its text).
Error namingFile(const Error &error, const QByteArray &path);
Error namingFile(const Error &error, const QByteArray &path, bool diskFull);

} // namespace core
