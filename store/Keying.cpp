#include "store/Keying.h"

#include "store/CipherSettings.h"
#include "store/Statement.h"
#include "store/sqlcipher.h"

namespace store {

namespace {

// Every Update is stored for good when it returns.
constexpr const char *kConnectionSettings[] = {
    "PRAGMA synchronous = FULL",
};

core::Status requireSqlCipher(sqlite3 *db)
{
    auto statement = Statement::prepare(db, "PRAGMA cipher_version");
    if (!statement)
        return statement.error();
    auto row = statement->step();
    if (!row)
        return row.error();
    if (!*row)
        return core::Error{core::Domain::Database, SQLITE_MISUSE,
                           QStringLiteral("O programa não foi ligado à biblioteca de criptografia "
                                          "SQLCipher; o arquivo não será aberto.")};
    return {};
}

// Runs one constant statement, stepping it to its end: pragmas may return a
// row.
core::Status runOne(sqlite3 *db, const char *sql)
{
    auto statement = Statement::prepare(db, sql);
    if (!statement)
        return statement.error();
    for (;;) {
        auto stepped = statement->step();
        if (!stepped)
            return stepped.error();
        if (!*stepped)
            return {};
    }
}

} // namespace

void ConnectionCloser::operator()(sqlite3 *db) const
{
    sqlite3_close_v2(db);
}

core::Status runAll(sqlite3 *db, std::span<const char *const> statements)
{
    for (const char *sql : statements) {
        if (core::Status ran = runOne(db, sql); !ran)
            return ran;
    }
    return {};
}

core::Status runAll(sqlite3 *db, const std::vector<std::string> &statements)
{
    for (const std::string &sql : statements) {
        if (core::Status ran = runOne(db, sql.c_str()); !ran)
            return ran;
    }
    return {};
}

// `key` is a password or a raw key (x'...'), as sqlite3_key takes either.
core::Status applyKey(sqlite3 *db, const QByteArray &key)
{
    if (core::Status cipher = requireSqlCipher(db); !cipher)
        return cipher;
    const int rc = sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK)
        return engineError(db, rc);
    if (core::Status settings = runAll(db, cipherStatements()); !settings)
        return settings;
    return runAll(db, kConnectionSettings);
}

} // namespace store
