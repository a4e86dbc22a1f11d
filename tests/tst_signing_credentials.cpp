// The signer's credentials: what a certificate names, A1 files (PKCS#12) in
// both encryptions, A3 tokens (PKCS#11, a softhsm2 token here) reached
// through p11-kit's proxy, and every refusal with its reason.
#include "report/sign/HolderMatch.h"
#include "report/sign/Pkcs12File.h"
#include "report/sign/SigningFailure.h"
#include "report/sign/Tokens.h"
#include "support/EnvironmentSetting.h"
#include "support/TestCertificates.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <optional>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using report::sign::CertificateInfo;
using report::sign::SigningIdentity;
using report::sign::TokenCertificate;
using report::sign::Tokens;
using testing::EnvironmentSetting;
using testing::SoftTokens;
using testing::TestCertificates;
using Encryption = TestCertificates::Pkcs12Encryption;
using Contents = TestCertificates::Pkcs12Contents;

namespace {

// Distinctive, so that finding their bytes in a file means they leaked.
const QByteArray kPassword = QByteArrayLiteral("Senha çãé€ #%&\"!");
const QByteArray kPin = QByteArrayLiteral("Pin-4827!");
const QString kTokenLabel = QStringLiteral("Token de Teste");

QDateTime utcNoon(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0), Qt::UTC);
}

struct X509Free {
    void operator()(X509 *certificate) const { X509_free(certificate); }
};
using Certificate = std::unique_ptr<X509, X509Free>;

Certificate readCertificate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pem = file.readAll();
    BIO *bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    Certificate certificate(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    return certificate;
}

// Signs a message with `key` (SHA-256) and checks the signature with the
// certificate's public key.
bool signsAndVerifies(EVP_PKEY *key, X509 *certificate)
{
    const QByteArray message("the bytes of a signed report");
    const auto *data = reinterpret_cast<const unsigned char *>(message.constData());
    const auto size = static_cast<size_t>(message.size());

    EVP_MD_CTX *signing = EVP_MD_CTX_new();
    size_t length = 0;
    std::vector<unsigned char> signature;
    bool ok = EVP_DigestSignInit(signing, nullptr, EVP_sha256(), nullptr, key) == 1 &&
              EVP_DigestSign(signing, nullptr, &length, data, size) == 1;
    if (ok) {
        signature.resize(length);
        ok = EVP_DigestSign(signing, signature.data(), &length, data, size) == 1;
        signature.resize(length);
    }
    EVP_MD_CTX_free(signing);
    if (!ok)
        return false;

    EVP_MD_CTX *verifying = EVP_MD_CTX_new();
    ok = EVP_DigestVerifyInit(verifying, nullptr, EVP_sha256(), nullptr,
                              X509_get0_pubkey(certificate)) == 1 &&
         EVP_DigestVerify(verifying, signature.data(), signature.size(), data, size) == 1;
    EVP_MD_CTX_free(verifying);
    return ok;
}

bool allZero(const QByteArray &bytes)
{
    return !bytes.isEmpty() && bytes.count('\0') == bytes.size();
}

void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(contents) == contents.size());
}

// A PKCS#12 password as OpenSSL before 1.1.0 used it: each byte of the UTF-8
// password one character, which is what the UTF-8 of those bytes read as
// Latin-1 gives today.
QByteArray bytewise(const QByteArray &utf8)
{
    return QString::fromLatin1(utf8).toUtf8();
}

// When a token's information cannot be read while libp11 0.4.12 reads the
// slots (softhsm2 after its files are deleted), libp11 leaks that slot's few
// hundred bytes. Allocations made while this lives are left out of the leak
// check of the sanitizer build.
class LibP11SlotLeakIgnored {
public:
#if defined(__SANITIZE_ADDRESS__)
    LibP11SlotLeakIgnored()
    {
        __lsan_disable();
    }
    ~LibP11SlotLeakIgnored()
    {
        __lsan_enable();
    }
#else
    LibP11SlotLeakIgnored() = default;
#endif
    LibP11SlotLeakIgnored(const LibP11SlotLeakIgnored &) = delete;
    LibP11SlotLeakIgnored &operator=(const LibP11SlotLeakIgnored &) = delete;
};

// A folder with a softhsm2 configuration of its own, in force while it lives.
struct TokenFixture {
    QTemporaryDir dir;
    SoftTokens tokens{dir.path()};
};

// What the test token "Token de Teste" holds: the signer's key and
// certificate (id 01), an encipherment key and certificate that may not sign
// (id 02) and the CA certificates (ids 10, 11); or less.
enum class Holds { Everything, CertificateWithoutKey, NoSigner };

void fillToken(SoftTokens &tokens, Holds holds, TestCertificates &certificates,
               const TestCertificates::Signer &signer, const TestCertificates::Signer &encipherer)
{
    tokens.addToken(kTokenLabel, kPin);
    if (holds == Holds::Everything)
        tokens.importKey(kTokenLabel, kPin, signer.key, "\x01", QStringLiteral("Maria"));
    if (holds != Holds::NoSigner)
        tokens.importCertificate(kTokenLabel, kPin, signer.certificate, "\x01",
                                 QStringLiteral("Maria"));
    tokens.importKey(kTokenLabel, kPin, encipherer.key, "\x02", QStringLiteral("Cifra"));
    tokens.importCertificate(kTokenLabel, kPin, encipherer.certificate, "\x02",
                             QStringLiteral("Cifra"));
    tokens.importCertificate(kTokenLabel, kPin, certificates.rootCertificate(), "\x10",
                             QStringLiteral("AC Raiz"));
    tokens.importCertificate(kTokenLabel, kPin, certificates.intermediateCertificate(), "\x11",
                             QStringLiteral("AC Intermediaria"));
}

} // namespace

class SigningCredentialsTest : public QObject {
    Q_OBJECT

public:
    // How each refusal is arranged.
    enum class Case {
        WrongPasswordAes,
        WrongPasswordLegacy,
        Pdf,
        Text,
        PemCertificate,
        EmptyFile,
        MissingFile,
        CertificateWithoutKey,
        KeyWithoutCertificate,
        Expired,
        NotYetValid,
        NoSigningUsage,
        NoModule,
        NoToken,
        TokenWithoutCertificate,
        TokenCertificateWithoutKey,
        WrongPin,
        PinLockedFlag,
        PinLockedLogin,
        RemovedBeforeLogin,
        ReinitialisedBeforeLogin,
        CertificateDeletedBeforeLogin,
        CertificateReplacedBeforeLogin,
        RemovedAtLogin,
        RemovedBeforeSigning,
        RemovedAtSigning,
        SecondLoginWhileSigning,
    };
    Q_ENUM(Case)

private:
    QTemporaryDir caDir_;
    std::unique_ptr<TestCertificates> certificates_;
    TestCertificates::Signer signer_;
    TestCertificates::Signer encipherer_;

    TestCertificates::Signer signerWith(TestCertificates::SignerOptions options)
    {
        return certificates_->makeSigner(options);
    }

    QString pkcs12(const QString &name, const QByteArray &password,
                   Encryption encryption = Encryption::Aes,
                   Contents contents = Contents::Everything)
    {
        return certificates_->makePkcs12(signer_, password, encryption, name, contents);
    }

    // A token holding everything is made once and copied for each test.
    QTemporaryDir tokenTemplate_;
    bool tokenTemplateMade_ = false;

    std::unique_ptr<TokenFixture> token(Holds holds = Holds::Everything)
    {
        auto fixture = std::make_unique<TokenFixture>();
        if (holds != Holds::Everything) {
            fillToken(fixture->tokens, holds, *certificates_, signer_, encipherer_);
            return fixture;
        }
        if (!tokenTemplateMade_) {
            SoftTokens made(tokenTemplate_.path());
            fillToken(made, holds, *certificates_, signer_, encipherer_);
            tokenTemplateMade_ = true;
        }
        fixture->tokens.copyTokensFrom(tokenTemplate_.path());
        return fixture;
    }

    core::Error refusal(Case arranged, const QString &folder);
    core::Error tokenRefusal(Case arranged, const QString &folder);

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(caDir_.isValid());
        certificates_ = std::make_unique<TestCertificates>(caDir_.path());
        signer_ = signerWith({});
        TestCertificates::SignerOptions encipherer;
        encipherer.name = QStringLiteral("encipherer");
        encipherer.commonName = QStringLiteral("MARIA DA SILVA:12345678901");
        encipherer.keyUsage = QStringLiteral("critical, keyEncipherment");
        encipherer.ownKey = true;
        encipherer_ = signerWith(encipherer);
    }

    void certificateIsDescribed_data()
    {
        QTest::addColumn<QString>("commonName");
        QTest::addColumn<QByteArray>("personData");
        QTest::addColumn<bool>("utf8OtherName");
        QTest::addColumn<QString>("keyUsage");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<bool>("signingUsage");

        const QString both = QStringLiteral("critical, digitalSignature, nonRepudiation");
        QTest::newRow("ICP-Brasil: CPF in the otherName (OCTET STRING) and the name")
            << QStringLiteral("MARIA DA SILVA:12345678901")
            << TestCertificates::icpBrasilPersonData("01011980", "98765432100") << false << both
            << QStringLiteral("MARIA DA SILVA") << QStringLiteral("98765432100") << true;
        QTest::newRow("otherName as UTF8String, accented name")
            << QStringLiteral("JOSÉ DA CONCEIÇÃO")
            << TestCertificates::icpBrasilPersonData("31121975", "11122233344") << true << both
            << QStringLiteral("JOSÉ DA CONCEIÇÃO") << QStringLiteral("11122233344") << true;
        QTest::newRow("CPF in the name only")
            << QStringLiteral("MARIA DA SILVA:12345678901") << QByteArray() << false << both
            << QStringLiteral("MARIA DA SILVA") << QStringLiteral("12345678901") << true;
        QTest::newRow("no CPF") << QStringLiteral("Consultoria Exemplo") << QByteArray() << false
                                << both << QStringLiteral("Consultoria Exemplo") << QString()
                                << true;
        QTest::newRow("a colon without a CPF")
            << QStringLiteral("ANA:1234") << QByteArray() << false << both
            << QStringLiteral("ANA:1234") << QString() << true;
        QTest::newRow("nonRepudiation only")
            << QStringLiteral("MARIA DA SILVA:12345678901") << QByteArray() << false
            << QStringLiteral("critical, nonRepudiation") << QStringLiteral("MARIA DA SILVA")
            << QStringLiteral("12345678901") << true;
        QTest::newRow("digitalSignature only")
            << QStringLiteral("MARIA DA SILVA:12345678901") << QByteArray() << false
            << QStringLiteral("critical, digitalSignature") << QStringLiteral("MARIA DA SILVA")
            << QStringLiteral("12345678901") << true;
        QTest::newRow("encipherment only")
            << QStringLiteral("MARIA DA SILVA:12345678901") << QByteArray() << false
            << QStringLiteral("critical, keyEncipherment, dataEncipherment")
            << QStringLiteral("MARIA DA SILVA") << QStringLiteral("12345678901") << false;
        QTest::newRow("no keyUsage: unrestricted")
            << QStringLiteral("MARIA DA SILVA:12345678901") << QByteArray() << false << QString()
            << QStringLiteral("MARIA DA SILVA") << QStringLiteral("12345678901") << true;
    }

    void certificateIsDescribed()
    {
        QFETCH(QString, commonName);
        QFETCH(QByteArray, personData);
        QFETCH(bool, utf8OtherName);
        QFETCH(QString, keyUsage);
        QFETCH(QString, holder);
        QFETCH(QString, cpf);
        QFETCH(bool, signingUsage);

        TestCertificates::SignerOptions options;
        options.name = QStringLiteral("described");
        options.commonName = commonName;
        options.personData = personData;
        options.otherNameType = utf8OtherName ? TestCertificates::OtherNameType::Utf8String
                                              : TestCertificates::OtherNameType::OctetString;
        options.keyUsage = keyUsage;
        options.notBefore = utcNoon(2024, 3, 5);
        options.notAfter = QDateTime(QDate(2027, 3, 5), QTime(23, 59, 58), Qt::UTC);
        const Certificate certificate = readCertificate(signerWith(options).certificate);
        QVERIFY(certificate);

        const CertificateInfo info = report::sign::describeCertificate(certificate.get());
        QCOMPARE(info.holder, holder);
        QCOMPARE(info.issuer, QStringLiteral("AC Intermediaria de Teste"));
        QCOMPARE(info.notBefore, options.notBefore);
        QCOMPARE(info.notAfter, options.notAfter);
        QCOMPARE(info.notBefore.timeSpec(), Qt::UTC);
        QCOMPARE(info.notAfter.timeSpec(), Qt::UTC);
        QCOMPARE(info.cpf, cpf);
        QCOMPARE(info.signingUsage, signingUsage);
    }

    // The certificate's holder against the laudo's professional: names
    // compared without case, accents and repeated blanks; CPFs (from the
    // otherName, else the common name) only when both are known.
    void holderDiffersFromTheProfessional_data()
    {
        QTest::addColumn<QString>("commonName");
        QTest::addColumn<QByteArray>("personData");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<bool>("otherName");
        QTest::addColumn<bool>("otherCpf");

        const QString joseIcp = QStringLiteral("JOSE DA CONCEICAO:52998224725");
        const QByteArray josePerson =
            TestCertificates::icpBrasilPersonData("31121975", "52998224725");
        const QString jose = QStringLiteral("José da Conceição");
        QTest::newRow("the same person")
            << joseIcp << josePerson << jose << QStringLiteral("529.982.247-25") << false << false;
        QTest::newRow("other case, accents and blanks")
            << joseIcp << josePerson << QStringLiteral("  josé  DA   conceIÇÃO ")
            << QStringLiteral("52998224725") << false << false;
        QTest::newRow("accents in the certificate, none in the laudo")
            << QStringLiteral("José da Conceição") << QByteArray()
            << QStringLiteral("JOSE DA CONCEICAO") << QString() << false << false;
        QTest::newRow("another name")
            << joseIcp << josePerson << QStringLiteral("José da Conceição Filho")
            << QStringLiteral("529.982.247-25") << true << false;
        QTest::newRow("another CPF, in the otherName")
            << joseIcp << josePerson << jose << QStringLiteral("123.456.789-09") << false << true;
        QTest::newRow("another CPF, in the common name only")
            << joseIcp << QByteArray() << jose << QStringLiteral("123.456.789-09") << false << true;
        QTest::newRow("the otherName's CPF before the common name's")
            << QStringLiteral("JOSE DA CONCEICAO:12345678909") << josePerson << jose
            << QStringLiteral("529.982.247-25") << false << false;
        QTest::newRow("both differ") << QStringLiteral("MARIA DA SILVA:12345678901")
                                     << TestCertificates::icpBrasilPersonData() << jose
                                     << QStringLiteral("529.982.247-25") << true << true;
        QTest::newRow("no CPF in the laudo")
            << joseIcp << josePerson << jose << QString() << false << false;
        QTest::newRow("no CPF in the certificate")
            << QStringLiteral("JOSE DA CONCEICAO") << QByteArray() << jose
            << QStringLiteral("123.456.789-09") << false << false;
        QTest::newRow("no name in the laudo") << joseIcp << josePerson << QString()
                                              << QStringLiteral("529.982.247-25") << false << false;
    }

    void holderDiffersFromTheProfessional()
    {
        QFETCH(QString, commonName);
        QFETCH(QByteArray, personData);
        QFETCH(QString, name);
        QFETCH(QString, cpf);
        QFETCH(bool, otherName);
        QFETCH(bool, otherCpf);

        TestCertificates::SignerOptions options;
        options.name = QStringLiteral("holder");
        options.commonName = commonName;
        options.personData = personData;
        const Certificate certificate = readCertificate(signerWith(options).certificate);
        QVERIFY(certificate);

        const report::sign::HolderDifference difference = report::sign::holderDifference(
            report::sign::describeCertificate(certificate.get()), name, cpf);
        QCOMPARE(difference.name, otherName);
        QCOMPARE(difference.cpf, otherCpf);
        QCOMPARE(difference.any(), otherName || otherCpf);
    }

    void noCertificateDescribesNothing()
    {
        const CertificateInfo info = report::sign::describeCertificate(nullptr);
        QVERIFY(info.holder.isEmpty());
        QVERIFY(info.cpf.isEmpty());
        QVERIFY(!info.notAfter.isValid());
        QVERIFY(!info.signingUsage);
    }

    void cpfIsMasked_data()
    {
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QString>("masked");
        QTest::newRow("12345678901")
            << QStringLiteral("12345678901") << QStringLiteral("***.456.789-**");
        QTest::newRow("98765432100")
            << QStringLiteral("98765432100") << QStringLiteral("***.654.321-**");
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("ten digits") << QStringLiteral("1234567890") << QString();
        QTest::newRow("a letter") << QStringLiteral("1234567890a") << QString();
    }

    void cpfIsMasked()
    {
        QFETCH(QString, cpf);
        QFETCH(QString, masked);
        QCOMPARE(report::sign::maskedCpf(cpf), masked);
    }

    void usableCertificateIsChecked_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<bool>("signingUsage");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("words");
        // Valid from 01/01/2020 12:00 to 01/01/2021 12:00, UTC.
        const QStringList dates{QStringLiteral("01/01/2020"), QStringLiteral("01/01/2021")};
        QTest::newRow("within") << utcNoon(2020, 6, 1) << true << 0 << QStringList();
        QTest::newRow("its first second") << utcNoon(2020, 1, 1) << true << 0 << QStringList();
        QTest::newRow("its last second") << utcNoon(2021, 1, 1) << true << 0 << QStringList();
        QTest::newRow("a second late")
            << utcNoon(2021, 1, 1).addSecs(1) << true << int(report::sign::kOutOfValidity)
            << (QStringList{QStringLiteral("expirou")} + dates);
        QTest::newRow("a second early")
            << utcNoon(2020, 1, 1).addSecs(-1) << true << int(report::sign::kOutOfValidity)
            << (QStringList{QStringLiteral("ainda não é válido")} + dates);
        QTest::newRow("no signing usage")
            << utcNoon(2020, 6, 1) << false << int(report::sign::kNoSigningUsage)
            << QStringList{QStringLiteral("não é de assinatura")};
    }

    void usableCertificateIsChecked()
    {
        QFETCH(QDateTime, when);
        QFETCH(bool, signingUsage);
        QFETCH(int, code);
        QFETCH(QStringList, words);
        CertificateInfo info;
        info.notBefore = utcNoon(2020, 1, 1);
        info.notAfter = utcNoon(2021, 1, 1);
        info.signingUsage = signingUsage;
        const core::Status usable = report::sign::checkUsable(info, when);
        QCOMPARE(usable.ok(), code == 0);
        if (code == 0)
            return;
        QCOMPARE(usable.error().code, code);
        for (const QString &word : words)
            QVERIFY2(usable.error().description.contains(word, Qt::CaseInsensitive),
                     qPrintable(usable.error().description));
    }

    void pkcs12FileLoadsAndSigns_data()
    {
        QTest::addColumn<Encryption>("encryption");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<Contents>("contents");
        QTest::newRow("OpenSSL 3 (AES), accents and symbols")
            << Encryption::Aes << kPassword << Contents::Everything;
        QTest::newRow("legacy (RC2, 3DES), accents and symbols")
            << Encryption::Legacy << kPassword << Contents::Everything;
        QTest::newRow("OpenSSL 3 (AES), plain password, no chain")
            << Encryption::Aes << QByteArray("plain-password") << Contents::WithoutChain;
        QTest::newRow("legacy, plain password, no chain")
            << Encryption::Legacy << QByteArray("plain-password") << Contents::WithoutChain;
        QTest::newRow("empty password")
            << Encryption::Aes << QByteArray("") << Contents::Everything;
    }

    void pkcs12FileLoadsAndSigns()
    {
        QFETCH(Encryption, encryption);
        QFETCH(QByteArray, password);
        QFETCH(Contents, contents);
        const QString file = pkcs12(QStringLiteral("a1"), password, encryption, contents);

        QByteArray typed(password.constData(), password.size()); // unshared
        auto loaded = report::sign::loadPkcs12(file, typed);
        QVERIFY2(loaded, qPrintable(loaded ? QString() : loaded.error().description));
        QVERIFY(typed.isEmpty() || allZero(typed));
        QCOMPARE(typed.size(), password.size());

        const SigningIdentity &identity = **loaded;
        const Certificate expected = readCertificate(signer_.certificate);
        QCOMPARE(X509_cmp(identity.certificate(), expected.get()), 0);
        QCOMPARE(identity.info().holder, QStringLiteral("MARIA DA SILVA"));
        QCOMPARE(identity.info().cpf, QStringLiteral("12345678901"));
        if (contents == Contents::Everything) {
            // Issuer first, up to the root.
            QCOMPARE(sk_X509_num(identity.chain()), 2);
            QCOMPARE(X509_cmp(sk_X509_value(identity.chain(), 0),
                              readCertificate(certificates_->intermediateCertificate()).get()),
                     0);
            QCOMPARE(X509_cmp(sk_X509_value(identity.chain(), 1),
                              readCertificate(certificates_->rootCertificate()).get()),
                     0);
        } else {
            QVERIFY(!identity.chain() || sk_X509_num(identity.chain()) == 0);
        }
        QVERIFY(signsAndVerifies(identity.privateKey(), identity.certificate()));
    }

    // A file made by OpenSSL before 1.1.0 with an accented password keys its
    // MAC with the password's bytes taken one by one.
    void pkcs12FromOldOpenSslOpensWithTheAccentedPassword()
    {
        const QString file =
            pkcs12(QStringLiteral("old-openssl"), bytewise(kPassword), Encryption::Legacy);
        QByteArray typed(kPassword.constData(), kPassword.size());
        auto loaded = report::sign::loadPkcs12(file, typed);
        QVERIFY2(loaded, qPrintable(loaded ? QString() : loaded.error().description));
        QVERIFY(allZero(typed));
        QVERIFY(signsAndVerifies((*loaded)->privateKey(), (*loaded)->certificate()));
    }

    void refusals_data()
    {
        using namespace report::sign;
        QTest::addColumn<Case>("arranged");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("words");
        const QStringList wrongPassword{QStringLiteral("senha"), QStringLiteral("errada")};
        const QStringList notPkcs12{QStringLiteral("não é um certificado A1")};
        const QStringList noKey{QStringLiteral("não contém"), QStringLiteral("chave privada")};
        const QStringList gone{QStringLiteral("removido")};
        const QStringList locked{QStringLiteral("PIN"), QStringLiteral("bloqueado")};

        QTest::newRow("wrong password (AES)")
            << Case::WrongPasswordAes << int(kWrongPassword) << wrongPassword;
        QTest::newRow("wrong password (legacy)")
            << Case::WrongPasswordLegacy << int(kWrongPassword) << wrongPassword;
        QTest::newRow("a PDF") << Case::Pdf << int(kNotACertificateFile) << notPkcs12;
        QTest::newRow("a text") << Case::Text << int(kNotACertificateFile) << notPkcs12;
        QTest::newRow("a PEM certificate")
            << Case::PemCertificate << int(kNotACertificateFile) << notPkcs12;
        QTest::newRow("an empty file") << Case::EmptyFile << int(kNotACertificateFile) << notPkcs12;
        QTest::newRow("no such file")
            << Case::MissingFile << int(kNotACertificateFile)
            << QStringList{QStringLiteral("não foi possível ler"), QStringLiteral("nada.pfx")};
        QTest::newRow("a certificate without its key")
            << Case::CertificateWithoutKey << int(kNotACertificateFile) << noKey;
        QTest::newRow("a key without its certificate")
            << Case::KeyWithoutCertificate << int(kNotACertificateFile) << noKey;
        QTest::newRow("expired") << Case::Expired << int(kOutOfValidity)
                                 << QStringList{QStringLiteral("expirou"),
                                                QStringLiteral("01/01/2020"),
                                                QStringLiteral("01/01/2021")};
        QTest::newRow("not yet valid")
            << Case::NotYetValid << int(kOutOfValidity)
            << QStringList{QStringLiteral("ainda não é válido"), QStringLiteral("01/01/2090"),
                           QStringLiteral("01/01/2091")};
        QTest::newRow("no signing usage") << Case::NoSigningUsage << int(kNoSigningUsage)
                                          << QStringList{QStringLiteral("não é de assinatura")};
        QTest::newRow("no PKCS#11 module")
            << Case::NoModule << int(kNoCertificate)
            << QStringList{QStringLiteral("módulo"), QStringLiteral("/nonexistent/module.so")};
        QTest::newRow("no token") << Case::NoToken << int(kNoCertificate)
                                  << QStringList{QStringLiteral("nenhum token")};
        QTest::newRow("a token without a certificate")
            << Case::TokenWithoutCertificate << int(kNoCertificate)
            << QStringList{QStringLiteral("não tem um certificado de assinatura")};
        QTest::newRow("a token certificate without its key")
            << Case::TokenCertificateWithoutKey << int(kNoCertificate)
            << QStringList{QStringLiteral("chave privada")};
        QTest::newRow("wrong PIN") << Case::WrongPin << int(kWrongPin)
                                   << QStringList{QStringLiteral("PIN"), QStringLiteral("errado")};
        QTest::newRow("PIN locked, as the token says")
            << Case::PinLockedFlag << int(kWrongPin) << locked;
        QTest::newRow("PIN locked, as the login answers")
            << Case::PinLockedLogin << int(kWrongPin) << locked;
        QTest::newRow("token removed before the login")
            << Case::RemovedBeforeLogin << int(kTokenGone) << gone;
        QTest::newRow("token initialised afresh before the login")
            << Case::ReinitialisedBeforeLogin << int(kTokenGone) << gone;
        QTest::newRow("the certificate taken off the token before the login")
            << Case::CertificateDeletedBeforeLogin << int(kTokenGone)
            << QStringList{QStringLiteral("não está mais")};
        QTest::newRow("another certificate under its id before the login")
            << Case::CertificateReplacedBeforeLogin << int(kTokenGone)
            << QStringList{QStringLiteral("não está mais")};
        QTest::newRow("token pulled out at the login")
            << Case::RemovedAtLogin << int(kTokenGone) << gone;
        QTest::newRow("token removed before the signature")
            << Case::RemovedBeforeSigning << int(kTokenGone) << gone;
        QTest::newRow("token pulled out at the signature")
            << Case::RemovedAtSigning << int(kTokenGone) << gone;
        QTest::newRow("a second login while a signature is open")
            << Case::SecondLoginWhileSigning << int(kSigningFailed)
            << QStringList{QStringLiteral("assinatura anterior")};
    }

    void refusals()
    {
        QFETCH(Case, arranged);
        QFETCH(int, code);
        QFETCH(QStringList, words);
        QTemporaryDir dir;
        const core::Error error = refusal(arranged, dir.path());
        QCOMPARE(error.code, code);
        for (const QString &word : words)
            QVERIFY2(error.description.contains(word, Qt::CaseInsensitive),
                     qPrintable(error.description));
    }

    // The default module is p11-kit's proxy, which reaches softhsm2 through
    // its module file in /usr/share/p11-kit/modules: the token appears with
    // SOFTHSM2_CONF pointing at the test's tokens. Only the certificate that
    // can sign is listed, not the CAs nor the encipherment one.
    void tokenCertificatesAreListedThroughTheProxy()
    {
        const auto fixture = token();
        auto opened = Tokens::open();
        QVERIFY2(opened, qPrintable(opened ? QString() : opened.error().description));
        const QList<TokenCertificate> found = (*opened)->certificates();
        QList<TokenCertificate> ours;
        for (const TokenCertificate &certificate : found) {
            if (certificate.token == kTokenLabel)
                ours.append(certificate);
        }
        QCOMPARE(ours.size(), 1);
        QCOMPARE(ours[0].label, QStringLiteral("Maria"));
        QCOMPARE(ours[0].id, QByteArray("\x01"));
        QCOMPARE(ours[0].info.holder, QStringLiteral("MARIA DA SILVA"));
        QCOMPARE(ours[0].info.issuer, QStringLiteral("AC Intermediaria de Teste"));
        QCOMPARE(ours[0].info.cpf, QStringLiteral("12345678901"));
        QVERIFY(ours[0].info.signingUsage);
    }

    void tokenKeySigns_data()
    {
        QTest::addColumn<bool>("throughProxy");
        QTest::newRow("p11-kit's proxy") << true;
        QTest::newRow("softhsm2's module") << false;
    }

    void tokenKeySigns()
    {
        QFETCH(bool, throughProxy);
        const auto fixture = token();
        auto opened = Tokens::open(throughProxy ? QString() : SoftTokens::module());
        QVERIFY2(opened, qPrintable(opened ? QString() : opened.error().description));
        std::unique_ptr<Tokens> tokens = std::move(opened.value());
        const QList<TokenCertificate> found = tokens->certificates();
        auto chosen = std::find_if(found.begin(), found.end(), [](const TokenCertificate &c) {
            return c.token == kTokenLabel;
        });
        QVERIFY(chosen != found.end());

        QByteArray pin(kPin.constData(), kPin.size());
        auto identity = tokens->login(*chosen, pin);
        QVERIFY2(identity, qPrintable(identity ? QString() : identity.error().description));
        QVERIFY(allZero(pin));
        // The identity outlives the Tokens that gave it.
        tokens.reset();

        const Certificate expected = readCertificate(signer_.certificate);
        QCOMPARE(X509_cmp((*identity)->certificate(), expected.get()), 0);
        // The signer's authorities, issuer first, up to the root; not the
        // token's other (encipherment) certificate.
        stack_st_X509 *chain = (*identity)->chain();
        QCOMPARE(sk_X509_num(chain), 2);
        QCOMPARE(X509_cmp(sk_X509_value(chain, 0),
                          readCertificate(certificates_->intermediateCertificate()).get()),
                 0);
        QCOMPARE(X509_cmp(sk_X509_value(chain, 1),
                          readCertificate(certificates_->rootCertificate()).get()),
                 0);
        QVERIFY(signsAndVerifies((*identity)->privateKey(), (*identity)->certificate()));
        QVERIFY(signsAndVerifies((*identity)->privateKey(), (*identity)->certificate()));
    }

    // A reader with its own keypad: the token is listed as one, its login
    // takes no PIN from the program, and its key asks on the reader again
    // before it signs only when marked CKA_ALWAYS_AUTHENTICATE (the signing
    // window then says so), which the program reads from the token.
    void keypadReaderAsksAtSigningOnlyForAKeyThatWantsIt_data()
    {
        QTest::addColumn<bool>("alwaysAuthenticate");
        QTest::newRow("key used with the login") << false;
        QTest::newRow("key that wants the PIN before each use") << true;
    }

    void keypadReaderAsksAtSigningOnlyForAKeyThatWantsIt()
    {
        QFETCH(bool, alwaysAuthenticate);
        TokenFixture fixture;
        fixture.tokens.addToken(kTokenLabel, kPin);
        fixture.tokens.importKey(kTokenLabel, kPin, signer_.key, "\x01", QStringLiteral("Maria"),
                                 alwaysAuthenticate);
        fixture.tokens.importCertificate(kTokenLabel, kPin, signer_.certificate, "\x01",
                                         QStringLiteral("Maria"));
        EnvironmentSetting fault("QUVERA_TOKEN_FAULT", "protected-path");
        EnvironmentSetting typedOnReader("QUVERA_TOKEN_READER_PIN", kPin);
        auto opened = Tokens::open(QStringLiteral(QUVERA_FAULTY_TOKEN_MODULE));
        QVERIFY2(opened, qPrintable(opened ? QString() : opened.error().description));
        const QList<TokenCertificate> found = (*opened)->certificates();
        QCOMPARE(found.size(), 1);
        QVERIFY(found[0].pinOnReader);
        QByteArray none;
        auto identity = (*opened)->login(found[0], none);
        QVERIFY2(identity, qPrintable(identity ? QString() : identity.error().description));
        QCOMPARE((*identity)->asksPinOnReader(), alwaysAuthenticate);
        QVERIFY(signsAndVerifies((*identity)->privateKey(), (*identity)->certificate()));
    }

    // Once a signing is over, the token is logged out: the next login checks
    // its PIN again instead of riding on the earlier one.
    void pinIsCheckedAgainAfterASigning()
    {
        const auto fixture = token();
        auto opened = Tokens::open(SoftTokens::module());
        QVERIFY(opened);
        const QList<TokenCertificate> found = (*opened)->certificates();
        QCOMPARE(found.size(), 1);
        {
            QByteArray pin(kPin.constData(), kPin.size());
            auto identity = (*opened)->login(found[0], pin);
            QVERIFY(identity);
            QVERIFY(signsAndVerifies((*identity)->privateKey(), (*identity)->certificate()));
        }
        QByteArray wrong("0000");
        auto again = (*opened)->login(found[0], wrong);
        QVERIFY(!again);
        QCOMPARE(again.error().code, int(report::sign::kWrongPin));
        QVERIFY(allZero(wrong));

        QByteArray right(kPin.constData(), kPin.size());
        auto identity = (*opened)->login((*opened)->certificates().value(0), right);
        QVERIFY(identity);
        QVERIFY(signsAndVerifies((*identity)->privateKey(), (*identity)->certificate()));
    }

    // The dialog may open the tokens again while an earlier Tokens lives: both
    // share the module, which stays loaded until the last one goes.
    void tokensOpenedTwiceShareTheModule()
    {
        const auto fixture = token();
        auto first = Tokens::open(SoftTokens::module());
        auto second = Tokens::open(SoftTokens::module());
        QVERIFY(first && second);
        first = core::Error{};
        const QList<TokenCertificate> found = (*second)->certificates();
        QCOMPARE(found.size(), 1);
        QByteArray pin(kPin.constData(), kPin.size());
        auto identity = (*second)->login(found[0], pin);
        QVERIFY(identity);
        QVERIFY(signsAndVerifies((*identity)->privateKey(), (*identity)->certificate()));
    }

    // Neither the A1 password nor the PIN reaches a file: not the
    // certificates' folder, not the tokens', not the settings.
    void noSecretReachesAFile()
    {
        {
            const QString file = certificates_->makePkcs12(signer_, kPassword, Encryption::Aes,
                                                           QStringLiteral("secretive"));
            QByteArray typed(kPassword.constData(), kPassword.size());
            QVERIFY(report::sign::loadPkcs12(file, typed));

            const auto fixture = token();
            auto opened = Tokens::open(SoftTokens::module());
            QVERIFY(opened);
            QByteArray pin(kPin.constData(), kPin.size());
            auto identity = (*opened)->login((*opened)->certificates().value(0), pin);
            QVERIFY(identity);
            QVERIFY(signsAndVerifies((*identity)->privateKey(), (*identity)->certificate()));

            QStringList folders{caDir_.path(), tokenTemplate_.path(), fixture->dir.path()};
            const QByteArray config = qgetenv("XDG_CONFIG_HOME");
            if (!config.isEmpty())
                folders << QFile::decodeName(config);
            int files = 0;
            for (const QString &folder : folders) {
                QDirIterator each(folder, QDir::Files | QDir::Hidden | QDir::System,
                                  QDirIterator::Subdirectories);
                while (each.hasNext()) {
                    const QString path = each.next();
                    QFile scanned(path);
                    QVERIFY2(scanned.open(QIODevice::ReadOnly), qPrintable(path));
                    const QByteArray contents = scanned.readAll();
                    ++files;
                    for (const QByteArray &secret : {kPassword, kPin}) {
                        const QString text = QString::fromUtf8(secret);
                        const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()),
                                               text.size() * 2);
                        QVERIFY2(!contents.contains(secret) && !contents.contains(utf16),
                                 qPrintable(path));
                    }
                }
            }
            QVERIFY(files > 10);
        }
    }
};

core::Error SigningCredentialsTest::refusal(Case arranged, const QString &folder)
{
    using namespace report::sign;
    QString file;
    QByteArray password = kPassword;
    TestCertificates::SignerOptions options;
    options.name = QStringLiteral("refused");
    switch (arranged) {
    case Case::WrongPasswordAes:
        file = pkcs12(QStringLiteral("aes"), kPassword);
        password = "Senha çãé€ #%&\"?";
        break;
    case Case::WrongPasswordLegacy:
        file = pkcs12(QStringLiteral("legacy"), kPassword, Encryption::Legacy);
        password = "senha çãé€ #%&\"!";
        break;
    case Case::Pdf:
        file = folder + QStringLiteral("/laudo.pdf");
        writeFile(file, "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< >>\n%%EOF\n");
        break;
    case Case::Text:
        file = folder + QStringLiteral("/senha.txt");
        writeFile(file, "Este arquivo tem apenas texto.\n");
        break;
    case Case::PemCertificate:
        file = signer_.certificate;
        break;
    case Case::EmptyFile:
        file = folder + QStringLiteral("/vazio.pfx");
        writeFile(file, {});
        break;
    case Case::MissingFile:
        file = folder + QStringLiteral("/nada.pfx");
        break;
    case Case::CertificateWithoutKey:
        file =
            pkcs12(QStringLiteral("no-key"), kPassword, Encryption::Aes, Contents::CertificateOnly);
        break;
    case Case::KeyWithoutCertificate:
        file =
            pkcs12(QStringLiteral("no-certificate"), kPassword, Encryption::Aes, Contents::KeyOnly);
        break;
    case Case::Expired:
    case Case::NotYetValid:
    case Case::NoSigningUsage: {
        if (arranged == Case::Expired) {
            options.notBefore = utcNoon(2020, 1, 1);
            options.notAfter = utcNoon(2021, 1, 1);
        } else if (arranged == Case::NotYetValid) {
            options.notBefore = utcNoon(2090, 1, 1);
            options.notAfter = utcNoon(2091, 1, 1);
        } else {
            options.keyUsage = QStringLiteral("critical, keyEncipherment");
        }
        file = certificates_->makePkcs12(signerWith(options), kPassword, Encryption::Aes,
                                         QStringLiteral("refused"));
        auto loaded = loadPkcs12(file, password);
        if (!loaded)
            return core::Error{core::Domain::Signing, -1,
                               QStringLiteral("unexpected: ") + loaded.error().description};
        const core::Status usable = checkUsable((*loaded)->info(), QDateTime::currentDateTimeUtc());
        return usable ? core::Error{core::Domain::Signing, 0, QStringLiteral("accepted")}
                      : usable.error();
    }
    default:
        return tokenRefusal(arranged, folder);
    }
    auto loaded = loadPkcs12(file, password);
    if (loaded)
        return core::Error{core::Domain::Signing, 0, QStringLiteral("accepted")};
    if (!allZero(password))
        return core::Error{core::Domain::Signing, -1, QStringLiteral("the password was not wiped")};
    return loaded.error();
}

core::Error SigningCredentialsTest::tokenRefusal(Case arranged, const QString &folder)
{
    using namespace report::sign;
    const core::Error accepted{core::Domain::Signing, 0, QStringLiteral("accepted")};
    if (arranged == Case::NoModule) {
        auto opened = Tokens::open(QStringLiteral("/nonexistent/module.so"));
        return opened ? accepted : opened.error();
    }
    if (arranged == Case::NoToken) {
        SoftTokens none(folder);
        auto opened = Tokens::open(SoftTokens::module());
        return opened ? accepted : opened.error();
    }
    const Holds holds = arranged == Case::TokenWithoutCertificate ? Holds::NoSigner
                        : arranged == Case::TokenCertificateWithoutKey
                            ? Holds::CertificateWithoutKey
                            : Holds::Everything;
    const auto fixture = token(holds);

    const char *fault = arranged == Case::PinLockedFlag    ? "pin-locked-flag"
                        : arranged == Case::PinLockedLogin ? "pin-locked-login"
                        : arranged == Case::RemovedAtLogin ? "removed-at-login"
                                                           : "";
    const bool faulty = *fault != '\0' || arranged == Case::RemovedAtSigning;
    EnvironmentSetting faultSet("QUVERA_TOKEN_FAULT", fault);
    auto opened =
        Tokens::open(faulty ? QStringLiteral(QUVERA_FAULTY_TOKEN_MODULE) : SoftTokens::module());
    if (!opened)
        return opened.error();
    const QList<TokenCertificate> found = (*opened)->certificates();
    if (found.size() != 1)
        return core::Error{core::Domain::Signing, -1,
                           QStringLiteral("unexpected: %1 certificates").arg(found.size())};

    // softhsm2 keeps the token it had read and fails to read it again: libp11
    // cannot read the slots any more.
    if (arranged == Case::RemovedBeforeLogin)
        fixture->tokens.removeTokens();
    if (arranged == Case::ReinitialisedBeforeLogin) {
        fixture->tokens.removeTokens();
        fixture->tokens.addToken(kTokenLabel, kPin);
    }
    if (arranged == Case::CertificateDeletedBeforeLogin ||
        arranged == Case::CertificateReplacedBeforeLogin)
        fixture->tokens.deleteObject(kTokenLabel, kPin, "cert", "\x01");
    if (arranged == Case::CertificateReplacedBeforeLogin)
        fixture->tokens.importCertificate(kTokenLabel, kPin, encipherer_.certificate, "\x01",
                                          QStringLiteral("Maria"));
    QByteArray pin = arranged == Case::WrongPin ? QByteArray("Pin-4827?") : kPin;
    pin.detach();
    std::optional<LibP11SlotLeakIgnored> leakIgnored;
    if (arranged == Case::RemovedBeforeLogin || arranged == Case::ReinitialisedBeforeLogin)
        leakIgnored.emplace();
    auto identity = (*opened)->login(found[0], pin);
    leakIgnored.reset();
    if (!allZero(pin))
        return core::Error{core::Domain::Signing, -1, QStringLiteral("the PIN was not wiped")};
    if (!identity)
        return identity.error();

    if (arranged == Case::SecondLoginWhileSigning) {
        QByteArray again = kPin;
        again.detach();
        auto second = (*opened)->login(found[0], again);
        return second ? accepted : second.error();
    }
    if (arranged == Case::RemovedBeforeSigning)
        fixture->tokens.removeTokens();
    EnvironmentSetting signingFault("QUVERA_TOKEN_FAULT", arranged == Case::RemovedAtSigning
                                                              ? QByteArray("removed-at-signing")
                                                              : QByteArray());
    if (signsAndVerifies((*identity)->privateKey(), (*identity)->certificate()))
        return accepted;
    return failureFromOpenSslQueue();
}

QTEST_GUILESS_MAIN(SigningCredentialsTest)
#include "tst_signing_credentials.moc"
