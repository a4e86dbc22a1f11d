#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

namespace store {

// The key an assessment file is opened with, worked out from its password and
// the salt at the head of the file, after a look at the file's first page.
//
// The engine takes its page size from the first page. When a file that
// decrypts with the right key names another page size or reserve than the
// format pinned here, SQLCipher 3.4 reads past its page buffers (found by
// fuzzing); such a file is refused before the engine reads it. The key is
// derived once, here, and handed to the engine as a raw key, so opening still
// costs one key derivation.
//
// Returns the text for sqlite3_key: the raw key as x'...', or the password
// itself for a file too short to hold a first page (the engine then gives its
// own verdict). A refused file gives the engine's "malformed" error. `path` is
// the file's name as the system knows it (see nativeDatabasePath).
core::Result<QByteArray> checkedKey(const QByteArray &path, const QByteArray &password);

} // namespace store
