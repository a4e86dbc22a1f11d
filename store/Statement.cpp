#include "store/Statement.h"

#include "store/sqlcipher.h"

namespace store {

core::Error engineError(sqlite3 *db, int code)
{
    // The connection's message is more precise ("no such table: X") when it
    // belongs to this code; otherwise fall back to the code's generic text.
    const char *message = nullptr;
    if (db != nullptr && sqlite3_errcode(db) == code)
        message = sqlite3_errmsg(db);
    if (message == nullptr)
        message = sqlite3_errstr(code);
    return core::Error{core::Domain::Database, code & 0xff, QString::fromUtf8(message)};
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement &&other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

core::Result<Statement> Statement::prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        core::Error error = engineError(db, rc);
        sqlite3_finalize(stmt);
        return error;
    }
    return Statement(db, stmt);
}

void Statement::bindInt(int index, qint64 value)
{
    sqlite3_bind_int64(stmt_, index, value);
}

void Statement::bindNull(int index)
{
    sqlite3_bind_null(stmt_, index);
}

void Statement::bindText(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()),
                      SQLITE_TRANSIENT);
}

void Statement::bindTextBytes(int index, const QByteArray &bytes)
{
    sqlite3_bind_text(stmt_, index, bytes.constData(), static_cast<int>(bytes.size()),
                      SQLITE_STATIC);
}

core::Status Statement::bindVariant(int index, const QVariant &value)
{
    if (value.isNull()) {
        bindNull(index);
        return {};
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
        bindInt(index, value.toLongLong());
        return {};
    case QMetaType::QString:
        bindText(index, value.toString());
        return {};
    default:
        return core::Error{core::Domain::Database, SQLITE_MISMATCH,
                           QStringLiteral("Tipo de valor não suportado.")};
    }
}

core::Result<bool> Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    core::Error error = engineError(db_, rc);
    sqlite3_reset(stmt_);
    return error;
}

core::Status Statement::execute()
{
    auto stepped = step();
    reset();
    if (!stepped)
        return stepped.error();
    return {};
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

qint64 Statement::columnInt(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

QVariant Statement::columnValue(int column) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qlonglong>(sqlite3_column_int64(stmt_, column));
    case SQLITE_FLOAT:
        return QVariant::fromValue(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt_, column));
        return QByteArray(data, sqlite3_column_bytes(stmt_, column));
    }
    default:
        return {};
    }
}

} // namespace store
