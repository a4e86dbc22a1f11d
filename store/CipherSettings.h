#pragma once

// The assessment file's format, in this one place: the store pins it on every
// connection, and the benchmarks' floor opens files the same way. Plain
// constants; the statements below are made from nothing else.
#include <string>
#include <string_view>
#include <vector>

namespace store {

// Pinned so that a newer library keeps reading and writing files exactly as
// 3.4 does. Names unknown to an older library are ignored by it; a newer one
// would otherwise default to other settings.
inline constexpr const char *kCipherSettings[] = {
    "cipher_page_size = 1024",
    "kdf_iter = 64000",
    "cipher_use_hmac = ON",
    "cipher_hmac_algorithm = HMAC_SHA1",
    "cipher_kdf_algorithm = PBKDF2_HMAC_SHA1",
};

// The schema name under which a copy is attached to the connection it is
// copied from.
inline constexpr std::string_view kCopySchema = "quvera_copy";

// The PRAGMA statements that pin the format on the main file, or on the
// attached `schema` (one of the constants above).
inline std::vector<std::string> cipherStatements(std::string_view schema = {})
{
    std::vector<std::string> statements;
    for (const char *setting : kCipherSettings) {
        std::string statement = "PRAGMA ";
        if (!schema.empty())
            statement.append(schema).append(".");
        statements.push_back(statement.append(setting));
    }
    return statements;
}

} // namespace store
