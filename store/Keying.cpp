#include "store/Keying.h"

#include "store/Statement.h"
#include "store/sqlcipher.h"

namespace store {

namespace {

// The file format is pinned here so that a newer library keeps reading and
// writing files exactly as 3.4 does. Names unknown to an older library are
// ignored by it; a newer one would otherwise default to other settings.
constexpr const char *kCipherSettings[] = {
    "PRAGMA cipher_page_size = 1024",
    "PRAGMA kdf_iter = 64000",
    "PRAGMA cipher_use_hmac = ON",
    "PRAGMA cipher_hmac_algorithm = HMAC_SHA1",
    "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1",
};

// Every Update is stored for good when it returns.
constexpr const char *kConnectionSettings[] = {
    "PRAGMA synchronous = FULL",
};

constexpr const char *kCopyCipherStatements[] = {
    "PRAGMA quvera_copy.cipher_page_size = 1024",
    "PRAGMA quvera_copy.kdf_iter = 64000",
    "PRAGMA quvera_copy.cipher_use_hmac = ON",
    "PRAGMA quvera_copy.cipher_hmac_algorithm = HMAC_SHA1",
    "PRAGMA quvera_copy.cipher_kdf_algorithm = PBKDF2_HMAC_SHA1",
};

Status requireSqlCipher(sqlite3 *db)
{
    auto statement = Statement::prepare(db, "PRAGMA cipher_version");
    if (!statement)
        return statement.error();
    auto row = statement->step();
    if (!row)
        return row.error();
    if (!*row)
        return Error{SQLITE_MISUSE,
                     QStringLiteral("O programa não foi ligado à biblioteca de criptografia "
                                    "SQLCipher; o arquivo não será aberto.")};
    return {};
}

} // namespace

const std::span<const char *const> kCopyCipherSettings(kCopyCipherStatements);

void ConnectionCloser::operator()(sqlite3 *db) const
{
    sqlite3_close_v2(db);
}

Status runAll(sqlite3 *db, std::span<const char *const> statements)
{
    for (const char *sql : statements) {
        auto statement = Statement::prepare(db, sql);
        if (!statement)
            return statement.error();
        // Pragmas may return a row; stepping until done is enough.
        for (;;) {
            auto stepped = statement->step();
            if (!stepped)
                return stepped.error();
            if (!*stepped)
                break;
        }
    }
    return {};
}

// `key` is a password or a raw key (x'...'), as sqlite3_key takes either.
Status applyKey(sqlite3 *db, const QByteArray &key)
{
    if (Status cipher = requireSqlCipher(db); !cipher)
        return cipher;
    const int rc = sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK)
        return engineError(db, rc);
    if (Status settings = runAll(db, kCipherSettings); !settings)
        return settings;
    return runAll(db, kConnectionSettings);
}

} // namespace store
