#include "store/FirstPage.h"

#include "store/sqlcipher.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <unistd.h>

namespace store {

namespace {

// The file format, as pinned in Database.cpp.
constexpr int kPageSize = 1024;
constexpr int kSaltSize = 16;
constexpr int kKdfIterations = 64000;
constexpr int kKeySize = 32;
constexpr int kIvSize = 16;
constexpr int kReserve = 48; // IV and HMAC-SHA1, rounded up to the cipher's block
constexpr int kHmacSize = 20;
static_assert(kReserve >= kIvSize + kHmacSize && kReserve % 16 == 0);
// The encrypted part of page 1: after the salt, before the reserve, which
// starts with the page's IV.
constexpr int kEncryptedSize = kPageSize - kSaltSize - kReserve;

// Bytes 16 to 23 of the SQLite header, which the encrypted part starts with:
// page size (big-endian), write and read versions, reserve, and the three
// payload fractions every SQLite file holds.
struct HeaderFields {
    int pageSize;
    int reserve;
    bool fractionsAsAlways;
};

HeaderFields headerFields(const unsigned char *plain)
{
    const int size = (plain[0] << 8) | plain[1];
    return {size == 1 ? 65536 : size, plain[4], plain[5] == 64 && plain[6] == 32 && plain[7] == 32};
}

bool decrypt(const unsigned char *key, const unsigned char *iv, const unsigned char *in, int size,
             unsigned char *out)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    int written = 0;
    int finished = 0;
    return ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv) == 1 &&
           EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
           EVP_DecryptUpdate(ctx.get(), out, &written, in, size) == 1 &&
           EVP_DecryptFinal_ex(ctx.get(), out + written, &finished) == 1 &&
           written + finished == size;
}

// The first page, or less when the file is shorter or cannot be read.
QByteArray firstPage(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray page(kPageSize, '\0');
    qsizetype filled = 0;
    while (filled < kPageSize) {
        const ssize_t got =
            ::read(fd, page.data() + filled, static_cast<size_t>(kPageSize - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += got;
    }
    ::close(fd);
    page.truncate(filled);
    return page;
}

} // namespace

core::Result<QByteArray> checkedKey(const QByteArray &path, const QByteArray &password)
{
    // Whatever stops the file from being read, the engine reports.
    const QByteArray page = firstPage(path);
    if (page.size() < kPageSize)
        return password;
    const auto *bytes = reinterpret_cast<const unsigned char *>(page.constData());

    std::array<unsigned char, kKeySize> key{};
    if (PKCS5_PBKDF2_HMAC_SHA1(password.constData(), static_cast<int>(password.size()), bytes,
                               kSaltSize, kKdfIterations, kKeySize, key.data()) != 1)
        return password;

    std::array<unsigned char, kEncryptedSize> plain{};
    const bool decrypted = decrypt(key.data(), bytes + kSaltSize + kEncryptedSize,
                                   bytes + kSaltSize, kEncryptedSize, plain.data());
    const HeaderFields header = headerFields(plain.data());
    plain.fill(0);
    // With a wrong key the fields are noise; the engine then refuses the
    // file by its HMAC, as it always has.
    if (decrypted && header.fractionsAsAlways &&
        (header.pageSize != kPageSize || header.reserve != kReserve)) {
        key.fill(0);
        return core::Error{core::Domain::Database, SQLITE_CORRUPT,
                           QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT))};
    }

    QByteArray rawKey =
        "x'" + QByteArray(reinterpret_cast<const char *>(key.data()), kKeySize).toHex() + "'";
    key.fill(0);
    return rawKey;
}

} // namespace store
