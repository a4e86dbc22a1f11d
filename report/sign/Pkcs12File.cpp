// A1 certificates: a PKCS#12 file holding the key, its certificate and the
// chain, opened with the password the user types.
#include "report/sign/Pkcs12File.h"

#include "report/sign/CertificateChain.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cstring>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <vector>

namespace report::sign {

namespace {

// A1 files are a few kilobytes; a larger file is something else.
constexpr qint64 kLargestFile = 1 << 20;

// Files made before OpenSSL 3 encrypt the certificates with RC2 (and the key
// with 3DES), which OpenSSL 3 keeps in its "legacy" provider. Loading any
// provider by hand stops the default one from loading by itself, so both are
// loaded, once, and kept until the program ends. They are let go at its end,
// before OpenSSL's own cleanup, which otherwise cannot free the legacy
// provider's context.
class Providers {
public:
    Providers()
        : legacy_(OSSL_PROVIDER_load(nullptr, "legacy")),
          standard_(OSSL_PROVIDER_load(nullptr, "default"))
    {
        ERR_clear_error();
    }
    ~Providers()
    {
        if (legacy_)
            OSSL_PROVIDER_unload(legacy_);
        if (standard_)
            OSSL_PROVIDER_unload(standard_);
    }
    Providers(const Providers &) = delete;
    Providers &operator=(const Providers &) = delete;

    bool loaded() const { return legacy_ && standard_; }

private:
    OSSL_PROVIDER *legacy_;
    OSSL_PROVIDER *standard_;
};

// Loads them on the first call; whether both are loaded.
bool loadLegacyCiphers()
{
    static const Providers providers;
    return providers.loaded();
}

void wipe(char *bytes, size_t size)
{
    if (bytes && size > 0)
        OPENSSL_cleanse(bytes, size);
}

struct Pkcs12Free {
    void operator()(PKCS12 *p12) const { PKCS12_free(p12); }
};

// Whether the file's integrity MAC accepts `password` (a C string). A file
// without a MAC is left to its decryption to tell.
bool macAccepts(PKCS12 *p12, const char *password)
{
    if (!PKCS12_mac_present(p12))
        return true;
    if (*password == '\0')
        return PKCS12_verify_mac(p12, nullptr, 0) == 1 || PKCS12_verify_mac(p12, "", 0) == 1;
    return PKCS12_verify_mac(p12, password, -1) == 1;
}

// OpenSSL before 1.1.0 turned each byte of the password into one BMPString
// character instead of decoding UTF-8, so a file it made with an accented
// password opens with the UTF-8 of those bytes taken as Latin-1. Empty when
// the password is plain ASCII, where both readings agree.
std::vector<char> bytewisePassword(const char *password)
{
    std::vector<char> widened;
    // Reserved whole, so that no copy of the secret is left behind by a move.
    widened.reserve(2 * std::strlen(password) + 1);
    bool beyondAscii = false;
    for (const char *at = password; *at != '\0'; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte < 0x80) {
            widened.push_back(static_cast<char>(byte));
            continue;
        }
        beyondAscii = true;
        widened.push_back(static_cast<char>(0xC0 | (byte >> 6)));
        widened.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
    if (!beyondAscii) {
        wipe(widened.data(), widened.size());
        return {};
    }
    widened.push_back('\0');
    return widened;
}

class FileIdentity final : public SigningIdentity {
public:
    FileIdentity(EVP_PKEY *key, X509 *certificate, STACK_OF(X509) * chain)
        : key_(key), certificate_(certificate), chain_(chain)
    {
    }
    ~FileIdentity() override
    {
        EVP_PKEY_free(key_);
        X509_free(certificate_);
        sk_X509_pop_free(chain_, X509_free);
    }
    FileIdentity(const FileIdentity &) = delete;
    FileIdentity &operator=(const FileIdentity &) = delete;

    X509 *certificate() const override { return certificate_; }
    stack_st_X509 *chain() const override { return chain_; }
    EVP_PKEY *privateKey() const override { return key_; }

private:
    EVP_PKEY *key_;
    X509 *certificate_;
    STACK_OF(X509) * chain_;
};

core::Error refusal(Refusal code, const QString &text)
{
    ERR_clear_error();
    return core::Error{core::Domain::Signing, code, text};
}

} // namespace

core::Result<std::unique_ptr<SigningIdentity>> loadPkcs12(const QString &path, QByteArray &password)
{
    // Taken once: data() detaches a shared array, and the bytes wiped must be
    // the ones read. QByteArray keeps a terminating NUL after its bytes.
    char *const typed = password.data();
    const auto typedSize = static_cast<size_t>(password.size());
    const auto typedWiped = qScopeGuard([typed, typedSize] { wipe(typed, typedSize); });
    const QString name = QFileInfo(path).fileName();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refusal(kNotACertificateFile,
                       QStringLiteral("Não foi possível ler o arquivo %1.").arg(name));
    const QByteArray bytes = file.read(kLargestFile + 1);
    const QString notPkcs12 =
        QStringLiteral("O arquivo %1 não é um certificado A1 (PKCS#12, .pfx ou .p12).").arg(name);
    if (bytes.size() > kLargestFile)
        return refusal(kNotACertificateFile, notPkcs12);

    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    std::unique_ptr<PKCS12, Pkcs12Free> p12(d2i_PKCS12(nullptr, &in, bytes.size()));
    if (!p12)
        return refusal(kNotACertificateFile, notPkcs12);

    const bool legacy = loadLegacyCiphers();
    std::vector<char> bytewise;
    const auto bytewiseWiped = qScopeGuard([&bytewise] { wipe(bytewise.data(), bytewise.size()); });
    const char *accepted = nullptr;
    if (macAccepts(p12.get(), typed)) {
        accepted = typed;
    } else {
        bytewise = bytewisePassword(typed);
        if (!bytewise.empty() && macAccepts(p12.get(), bytewise.data()))
            accepted = bytewise.data();
    }
    if (!accepted)
        return refusal(kWrongPassword, QStringLiteral("A senha do certificado está errada."));

    EVP_PKEY *key = nullptr;
    X509 *certificate = nullptr;
    STACK_OF(X509) *chain = nullptr;
    const bool parsed = PKCS12_parse(p12.get(), accepted, &key, &certificate, &chain) == 1;
    if (!parsed) {
        if (!PKCS12_mac_present(p12.get()))
            return refusal(kWrongPassword,
                           QStringLiteral("A senha do certificado está errada, ou o arquivo %1 "
                                          "está danificado.")
                               .arg(name));
        return refusal(kNotACertificateFile,
                       legacy
                           ? QStringLiteral("O certificado %1 não pôde ser lido.").arg(name)
                           : QStringLiteral("O certificado %1 não pôde ser lido: ele usa uma cifra "
                                            "antiga que o OpenSSL deste sistema não oferece.")
                                 .arg(name));
    }
    if (!key || !certificate) {
        EVP_PKEY_free(key);
        X509_free(certificate);
        sk_X509_pop_free(chain, X509_free);
        return refusal(kNotACertificateFile,
                       QStringLiteral("O arquivo %1 não contém um certificado com a sua chave "
                                      "privada.")
                           .arg(name));
    }
    // The file may hold more than the signer's authorities; only these are
    // carried into the signature.
    QList<X509 *> held;
    for (int i = 0; chain && i < sk_X509_num(chain); ++i)
        held.append(sk_X509_value(chain, i));
    STACK_OF(X509) *issuers = issuerChain(certificate, held);
    sk_X509_pop_free(chain, X509_free);
    ERR_clear_error();
    if (!issuers) {
        EVP_PKEY_free(key);
        X509_free(certificate);
        return refusal(kNotACertificateFile,
                       QStringLiteral("O certificado %1 não pôde ser lido.").arg(name));
    }
    return std::unique_ptr<SigningIdentity>(
        std::make_unique<FileIdentity>(key, certificate, issuers));
}

} // namespace report::sign
