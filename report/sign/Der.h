#pragma once

#include <QByteArray>

#include <openssl/crypto.h>

// DER encodings through OpenSSL. Internal to the signing library.
namespace report::sign {

// The DER of `value` by its i2d function `encode` (i2d_X509, ...); empty
// when `value` is null or could not be encoded.
template <typename T>
QByteArray der(int (*encode)(const T *, unsigned char **), const T *value)
{
    unsigned char *out = nullptr;
    const int length = value ? encode(value, &out) : -1;
    if (length <= 0 || !out)
        return {};
    QByteArray bytes(reinterpret_cast<const char *>(out), length);
    OPENSSL_free(out);
    return bytes;
}

} // namespace report::sign
