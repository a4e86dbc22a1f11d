#pragma once

// The keyed connection every assessment file is opened, made and copied
// through: the one place that pins the cipher settings of the file format.
#include "core/Result.h"

#include <QByteArray>

#include <memory>
#include <span>
#include <string>
#include <vector>

struct sqlite3;

namespace store {

struct ConnectionCloser {
    void operator()(sqlite3 *db) const;
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// Runs constant statements in turn, stepping each to its end.
core::Status runAll(sqlite3 *db, std::span<const char *const> statements);
core::Status runAll(sqlite3 *db, const std::vector<std::string> &statements);

// Keys a new connection with `key` (a password, or a raw key as x'...') and
// pins the file format. Refuses an engine that is not SQLCipher.
core::Status applyKey(sqlite3 *db, const QByteArray &key);

} // namespace store
