#pragma once

#include <QByteArray>

// The page format of the assessment file, as the store pins it (SQLCipher 3:
// 1024-byte pages, AES-256-CBC, PBKDF2-HMAC-SHA1 with 64000 iterations, an
// HMAC-SHA1 per page), written out here so that a fuzz target can hand the
// engine pages whose plain content it chose. Without this, nearly every
// mutation of an encrypted file only fails the page's HMAC.
namespace fuzzing {

inline constexpr int kPageSize = 1024;
inline constexpr int kSaltSize = 16;

// The pages of an encrypted file, decrypted: page 1 starts with the SQLite
// header. Empty when the password is wrong or any page fails its HMAC.
QByteArray decryptFile(const QByteArray &encrypted, const QByteArray &password);

// Encrypts plain pages (the last one padded with zeros to a whole page) as the
// engine would store them, under `salt` (16 bytes). The first 16 bytes of page
// 1 are replaced by the salt, as in every encrypted file; IVs are made from the
// page number, so the same pages always give the same file.
QByteArray encryptFile(const QByteArray &plain, const QByteArray &password, const QByteArray &salt);

} // namespace fuzzing
