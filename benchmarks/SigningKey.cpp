/*
 * Makes a self-signed RSA-2048 certificate when constructed, with OpenSSL, and frees the key and
 * certificate it owns when destroyed. sign gives a bare SHA-256 RSA signature with the same key.
 * Every OpenSSL failure goes through fail.
 */
#include "SigningKey.h"

#include "BenchFiles.h"

#include <QString>

#include <memory>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace bench {

namespace {

// Subject and issuer are both the certificate itself. No configuration database is used, and the
// extension is appended at the end of the list (-1).
void addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension || !X509_add_ext(certificate, extension, -1))
        fail(QStringLiteral("the signing certificate could not be made"));
    // X509_add_ext stores its own copy, so the one made here is freed.
    X509_EXTENSION_free(extension);
}

} // namespace

SigningKey::SigningKey()
{
    key_ = EVP_RSA_gen(2048);
    certificate_ = X509_new();
    if (!key_ || !certificate_)
        fail(QStringLiteral("the signing key could not be made"));
    // Version 2 is X.509 v3, which the key-usage extension needs.
    X509_set_version(certificate_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
    // Valid from one day back to one year ahead, so a small clock difference cannot make it not
    // yet valid.
    X509_gmtime_adj(X509_getm_notBefore(certificate_), -24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate_), 365L * 24 * 3600);
    X509_set_pubkey(certificate_, key_);
    X509_NAME *name = X509_get_subject_name(certificate_);
    X509_NAME_add_entry_by_txt(name, "C", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>("BR"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_UTF8,
        reinterpret_cast<const unsigned char *>("Consultora de Medição:12345678901"), -1, -1, 0);
    // Issuer equals subject: the certificate is self-signed.
    X509_set_issuer_name(certificate_, name);
    addExtension(certificate_, NID_key_usage, "critical,digitalSignature,nonRepudiation");
    // Signing must come after every field is set, since the signature covers them all.
    if (!X509_sign(certificate_, key_, EVP_sha256()))
        fail(QStringLiteral("the signing certificate could not be signed"));
}

SigningKey::~SigningKey()
{
    X509_free(certificate_);
    EVP_PKEY_free(key_);
}

QByteArray SigningKey::sign(const QByteArray &bytes) const
{
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    QByteArray signature(EVP_PKEY_get_size(key_), Qt::Uninitialized);
    size_t length = static_cast<size_t>(signature.size());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(bytes.constData()),
                       static_cast<size_t>(bytes.size())) != 1)
        fail(QStringLiteral("the floor's signature failed"));
    signature.resize(static_cast<qsizetype>(length));
    return signature;
}

} // namespace bench
