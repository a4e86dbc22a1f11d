/*
 * Reproduces the encrypted page layout for 1024-byte pages, so a fuzz target can move between
 * plain SQLite pages and the engine's encrypted file. deriveKeys derives the cipher key from
 * password and salt, and the HMAC key from that key and a byte-masked salt. decryptFile and
 * encryptFile then treat each page the same way. Each page holds an AES-256-CBC body without
 * padding, followed by its IV and an HMAC-SHA1 over body, IV and page number, both in the last
 * kReserve bytes. Page 1's first 16 bytes hold the salt in place of ciphertext; decryption writes
 * the SQLite header there.
 */
#include "fuzz/PageCipher.h"

#include <algorithm>
#include <array>
#include <memory>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace fuzzing {

namespace {

constexpr int kKdfIterations = 64000;
constexpr int kHmacKdfIterations = 2;
constexpr unsigned char kHmacSaltMask = 0x3a;
constexpr int kKeySize = 32;
constexpr int kIvSize = 16;
constexpr int kHmacSize = 20;
// IV and HMAC, rounded up to whole AES blocks, at the end of every page.
constexpr int kReserve = 48;

constexpr char kHeader[] = "SQLite format 3"; // 16 bytes with its end

struct Keys {
    std::array<unsigned char, kKeySize> cipher{};
    std::array<unsigned char, kKeySize> hmac{};
};

const unsigned char *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

unsigned char *bytesOf(QByteArray &bytes)
{
    return reinterpret_cast<unsigned char *>(bytes.data());
}

Keys deriveKeys(const QByteArray &password, const QByteArray &salt)
{
    Keys keys;
    // Only the first kSaltSize bytes count. Both callers pass at least that many.
    PKCS5_PBKDF2_HMAC_SHA1(password.constData(), static_cast<int>(password.size()), bytesOf(salt),
                           kSaltSize, kKdfIterations, kKeySize, keys.cipher.data());
    QByteArray hmacSalt = salt.left(kSaltSize);
    for (char &c : hmacSalt)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ kHmacSaltMask);
    // The HMAC key comes from the cipher key rather than the password, with the masked salt and
    // only a couple of rounds.
    PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char *>(keys.cipher.data()), kKeySize,
                           bytesOf(hmacSalt), kSaltSize, kHmacKdfIterations, kKeySize,
                           keys.hmac.data());
    return keys;
}

// The HMAC of a page: its encrypted part and IV, then the page number, little-endian.
std::array<unsigned char, kHmacSize> pageHmac(const Keys &keys, const unsigned char *data, int size,
                                              quint32 pageNumber)
{
    QByteArray message(reinterpret_cast<const char *>(data), size);
    // The page number is appended low byte first; page 2 adds bytes 02 00 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        message.append(static_cast<char>((pageNumber >> shift) & 0xff));
    std::array<unsigned char, kHmacSize> out{};
    unsigned int length = 0;
    HMAC(EVP_sha1(), keys.hmac.data(), kKeySize, bytesOf(message),
         static_cast<size_t>(message.size()), out.data(), &length);
    return out;
}

bool aes(bool encrypt, const Keys &keys, const unsigned char *iv, const unsigned char *in, int size,
         unsigned char *out)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    int written = 0;
    int finished = 0;
    // Padding is off, so size must be whole blocks. The body sizes used are 960 and 976, both
    // multiples of 16, and the last check confirms every byte came out.
    return EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, keys.cipher.data(), iv,
                             encrypt ? 1 : 0) == 1 &&
           EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
           EVP_CipherUpdate(ctx.get(), out, &written, in, size) == 1 &&
           EVP_CipherFinal_ex(ctx.get(), out + written, &finished) == 1 &&
           written + finished == size;
}

// Where the encrypted part of a page starts: page 1 keeps its salt in front.
int firstByte(quint32 pageNumber)
{
    return pageNumber == 1 ? kSaltSize : 0;
}

} // namespace

QByteArray decryptFile(const QByteArray &encrypted, const QByteArray &password)
{
    // Anything shorter than one page, or not a whole number of pages, cannot hold this layout.
    if (encrypted.size() < kPageSize || encrypted.size() % kPageSize != 0)
        return {};
    // The salt is the file's first 16 bytes, the plain prefix of page 1.
    const Keys keys = deriveKeys(password, encrypted.left(kSaltSize));
    QByteArray plain(encrypted.size(), '\0');
    const quint32 pages = static_cast<quint32>(encrypted.size() / kPageSize);
    for (quint32 number = 1; number <= pages; ++number) {
        const qsizetype page = static_cast<qsizetype>(number - 1) * kPageSize;
        const int offset = firstByte(number);
        // Page 1 has 1024 - 16 - 48 = 960 body bytes; every other page has 1024 - 48 = 976.
        const int size = kPageSize - offset - kReserve;
        const unsigned char *in = bytesOf(encrypted) + page + offset;
        const auto expected = pageHmac(keys, in, size + kIvSize, number);
        // The stored HMAC sits right after the IV. A mismatch, from a wrong password or changed
        // bytes, ends decryption with an empty result.
        if (!std::equal(expected.begin(), expected.end(), in + size + kIvSize))
            return {};
        unsigned char *out = bytesOf(plain) + page;
        if (!aes(false, keys, in + size, in, size, out + offset))
            return {};
        // The reserved bytes go along as they are; the engine ignores them.
        std::copy(in + size, in + size + kReserve, out + offset + size);
    }
    // Page 1's salt bytes are replaced by the 16-byte header, its terminating zero included.
    std::copy(kHeader, kHeader + kSaltSize, plain.data());
    return plain;
}

QByteArray encryptFile(const QByteArray &plain, const QByteArray &password, const QByteArray &salt)
{
    if (salt.size() < kSaltSize)
        return {};
    QByteArray pages = plain;
    if (pages.isEmpty())
        return {};
    if (pages.size() % kPageSize != 0)
        pages.append(QByteArray(kPageSize - pages.size() % kPageSize, '\0'));
    const Keys keys = deriveKeys(password, salt);
    QByteArray encrypted(pages.size(), '\0');
    const quint32 count = static_cast<quint32>(pages.size() / kPageSize);
    for (quint32 number = 1; number <= count; ++number) {
        const qsizetype page = static_cast<qsizetype>(number - 1) * kPageSize;
        const int offset = firstByte(number);
        const int size = kPageSize - offset - kReserve;
        unsigned char *out = bytesOf(encrypted) + page + offset;
        std::array<unsigned char, kIvSize> iv{};
        // IV byte i is (number × 131 + i × 7) mod 256, so page 1 starts 131, 138, 145. Equal input
        // always gives the same file.
        for (int i = 0; i < kIvSize; ++i)
            iv[static_cast<size_t>(i)] =
                static_cast<unsigned char>((number * 131u + static_cast<unsigned>(i) * 7u) & 0xffu);
        // For page 1 the first 16 plain bytes are skipped, since the salt takes their place.
        if (!aes(true, keys, iv.data(), bytesOf(pages) + page + offset, size, out))
            return {};
        std::copy(iv.begin(), iv.end(), out + size);
        const auto hmac = pageHmac(keys, out, size + kIvSize, number);
        std::copy(hmac.begin(), hmac.end(), out + size + kIvSize);
    }
    // The salt goes in last, over page 1's unencrypted prefix, so every derivation and HMAC above
    // already used it.
    std::copy(salt.constData(), salt.constData() + kSaltSize, encrypted.data());
    return encrypted;
}

} // namespace fuzzing
