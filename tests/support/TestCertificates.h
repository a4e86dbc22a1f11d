#pragma once

#include "support/EnvironmentSetting.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

// Throwaway certificates and tokens for signing tests, made with the tools a
// certificate authority and a token vendor would use: the `openssl` command
// line, `softhsm2-util` and `pkcs11-tool`. Everything lives in a folder the
// test owns (a QTemporaryDir). A tool that fails is fatal: the machine lacks
// a package (tools/install-deps.sh installs them).
//
// Passwords reach `openssl` through its environment, never a file; PINs reach
// softhsm2-util and pkcs11-tool on their command line (they take no other
// way) and are never printed.
namespace testing {

class TestCertificates {
public:
    // Makes, in `folder`, a root CA ("AC Raiz de Teste", root.crt) and an
    // intermediate CA under it ("AC Intermediaria de Teste",
    // intermediate.crt), both valid from 2000 to 2099, and chain.pem with
    // both (intermediate first). RSA 2048 and SHA-256 throughout.
    explicit TestCertificates(const QString &folder);

    // How the ICP-Brasil otherName's value is encoded: ICP-Brasil's CAs use
    // an OCTET STRING of ASCII text; some tools write a UTF8String.
    enum class OtherNameType { OctetString, Utf8String };

    struct SignerOptions {
        // File stem in the folder: <name>.crt (PEM) and, with ownKey, <name>.key.
        QString name = QStringLiteral("signer");
        // Subject CN; ICP-Brasil appends ":<CPF>" to the holder's name.
        QString commonName = QStringLiteral("MARIA DA SILVA:12345678901");
        // The value of the subject alternative name's otherName 2.16.76.1.3.1
        // (letters and digits only); empty for none.
        QByteArray personData = icpBrasilPersonData();
        OtherNameType otherNameType = OtherNameType::OctetString;
        // Invalid: from a day ago, until a year ahead.
        QDateTime notBefore;
        QDateTime notAfter;
        // The keyUsage extension as OpenSSL's configuration writes it; empty
        // for a certificate without one.
        QString keyUsage = QStringLiteral("critical, digitalSignature, nonRepudiation");
        // A key of its own instead of the key every signer of the folder
        // shares (a shared key saves a key generation per certificate).
        bool ownKey = false;
    };

    struct Signer {
        QString certificate; // PEM
        QString key;         // PEM, unencrypted
    };

    // A signer's certificate issued by the intermediate CA.
    Signer makeSigner(const SignerOptions &options);

    enum class Pkcs12Encryption {
        Aes,    // OpenSSL 3's default: AES-256-CBC, PBKDF2, SHA-256 MAC
        Legacy, // older tools': RC2-40 certificates, 3DES key, SHA-1 MAC
    };

    enum class Pkcs12Contents {
        Everything,      // the key, its certificate and the chain
        WithoutChain,    // the key and its certificate
        CertificateOnly, // the certificate and the chain, no key
        KeyOnly,         // the key, no certificate
    };

    // <name>.p12 in the folder. Returns its path.
    QString makePkcs12(const Signer &signer, const QByteArray &password,
                       Pkcs12Encryption encryption, const QString &name,
                       Pkcs12Contents contents = Pkcs12Contents::Everything);

    QString folder() const { return folder_; }
    QString rootCertificate() const;
    QString intermediateCertificate() const;
    QString chain() const;

    // ICP-Brasil's data of a person, as its otherName 2.16.76.1.3.1 holds it:
    // birth date (ddmmyyyy), CPF (11 digits), then NIS, RG and the RG's
    // issuer, here filler.
    static QByteArray icpBrasilPersonData(const QByteArray &birthDate = "01011980",
                                          const QByteArray &cpf = "12345678901");

private:
    QString path(const QString &name) const;
    QString makeKey(const QString &name);

    QString folder_;
    QString config_;
    QString sharedKey_;
};

// Software tokens (softhsm2) kept in a folder of their own. While this
// lives, SOFTHSM2_CONF points at its configuration, so softhsm2, loaded
// directly or through p11-kit's proxy, sees its tokens only. A module that
// is already loaded keeps the configuration it read when it started.
class SoftTokens {
public:
    explicit SoftTokens(const QString &folder);

    // Initialises a free slot's token.
    void addToken(const QString &label, const QByteArray &pin,
                  const QByteArray &soPin = QByteArrayLiteral("so-9073-pin"));
    // Writes a PEM key or certificate onto the token as a private key or
    // certificate object with the PKCS#11 id and label given (pkcs11-tool
    // reads PEM as well as DER).
    // `alwaysAuthenticate` marks the key CKA_ALWAYS_AUTHENTICATE: each use
    // wants a context-specific login first.
    void importKey(const QString &token, const QByteArray &pin, const QString &pemKey,
                   const QByteArray &id, const QString &label, bool alwaysAuthenticate = false);
    void importCertificate(const QString &token, const QByteArray &pin,
                           const QString &pemCertificate, const QByteArray &id,
                           const QString &label);
    // Deletes the token's object of that type ("privkey", "cert") and id.
    void deleteObject(const QString &token, const QByteArray &pin, const char *type,
                      const QByteArray &id);
    // Copies every token kept in `folder`, another SoftTokens' folder, into
    // this one: a token made once serves many tests (making one takes a few
    // tool runs; copying its files takes none).
    void copyTokensFrom(const QString &folder);
    // Deletes every token's files, as if the token were pulled out: a module
    // that had it open finds its sessions and objects gone.
    void removeTokens();

    QString folder() const { return folder_; }
    QString configPath() const;
    // softhsm2's own PKCS#11 module.
    static QString module();

private:
    void write(const QString &token, const QByteArray &pin, const QString &file, const char *type,
               const QByteArray &id, const QString &label, const QStringList &more = {});
    QString tokenFolder() const;

    QString folder_;
    std::unique_ptr<EnvironmentSetting> config_;
};

} // namespace testing
