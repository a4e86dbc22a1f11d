#pragma once

#include "store/Result.h"

#include <QByteArray>

namespace store {

// A failure the system reported with `code` (an errno), in the code space the
// engine uses for files that cannot be opened; the description is the
// system's own, except that a full disk or quota is told in the user's words.
Error systemError(int code);

// Names the file a failure was met on, so that a message about a stick or a
// shared folder says which file was not written. An engine's "full" is told
// as a full disk too.
Error namingFile(const Error &error, const QByteArray &path);

} // namespace store
