#pragma once

// The keyed connection every assessment file is opened, made and copied
// through: the one place that pins the cipher settings of the file format.
#include "store/Result.h"

#include <QByteArray>

#include <memory>
#include <span>

struct sqlite3;

namespace store {

struct ConnectionCloser {
    void operator()(sqlite3 *db) const;
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// Runs constant statements in turn, stepping each to its end.
Status runAll(sqlite3 *db, std::span<const char *const> statements);

// Keys a new connection with `key` (a password, or a raw key as x'...') and
// pins the file format. Refuses an engine that is not SQLCipher.
Status applyKey(sqlite3 *db, const QByteArray &key);

// The schema name under which a copy is attached to the connection it is
// copied from, and the statements that pin its format the same way.
inline constexpr const char *kCopySchema = "quvera_copy";
extern const std::span<const char *const> kCopyCipherSettings;

} // namespace store
