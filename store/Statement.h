#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

core::Error engineError(sqlite3 *db, int code);

// One prepared statement. SQL text is always a constant of this layer; data is
// only ever bound to parameters.
class Statement {
public:
    Statement() = default;
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    static core::Result<Statement> prepare(sqlite3 *db, const char *sql);

    void bindInt(int index, qint64 value);
    void bindNull(int index);
    void bindText(int index, const QString &text);
    // Binds text given as bytes without copying them: `bytes` must outlive
    // the statement's use of it. For a password, whose buffer the caller wipes.
    void bindTextBytes(int index, const QByteArray &bytes);
    core::Status bindVariant(int index, const QVariant &value);

    // Runs one step: true when a row is available, false when done.
    core::Result<bool> step();
    // Runs a statement that returns no rows to completion.
    core::Status execute();
    void reset();

    qint64 columnInt(int column) const;
    QVariant columnValue(int column) const;

private:
    explicit Statement(sqlite3 *db, sqlite3_stmt *stmt) : db_(db), stmt_(stmt) {}

    sqlite3 *db_ = nullptr;
    sqlite3_stmt *stmt_ = nullptr;
};

} // namespace store
