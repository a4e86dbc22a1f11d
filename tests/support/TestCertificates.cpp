/*
 * Builds a test certificate hierarchy and PKCS#11 tokens with command-line tools. TestCertificates
 * writes an openssl configuration and CA databases into its folder, then makes a self-signed root
 * and an intermediate that the root signs. makeSigner issues end-entity certificates from the
 * intermediate, and makePkcs12 packs them. SoftTokens writes a softhsm2 configuration, keeps
 * SOFTHSM2_CONF naming it, and fills tokens through softhsm2-util and pkcs11-tool. Every tool
 * failure ends the test process through qFatal.
 */
#include "support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimeZone>

namespace testing {

namespace {

// Secrets reach openssl through this environment variable, so they never appear among a command's
// arguments.
constexpr char kSecretVariable[] = "QUVERA_TEST_SECRET";

// Runs a tool; its output on success. Fatal on failure, naming the tool and
// what it said, never its arguments (they may hold a PIN).
QByteArray run(const QString &program, const QStringList &arguments, const QByteArray &secret = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A null secret leaves the inherited environment unchanged; an empty but non-null one still
    // sets the variable.
    if (!secret.isNull())
        environment.insert(QString::fromLatin1(kSecretVariable), QString::fromUtf8(secret));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted())
        qFatal("cannot start %s: is its package installed?", qPrintable(program));
    // Closing standard input gives a tool that reads it an end of file at once instead of leaving
    // it waiting.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        qFatal("%s did not finish", qPrintable(program));
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

QByteArray openssl(const QStringList &arguments, const QByteArray &secret = {})
{
    return run(QStringLiteral("openssl"), arguments, secret);
}

void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    // Truncation makes a rewrite replace the old contents entirely; a failed open or write stops
    // the test.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// `openssl ca -startdate` takes GeneralizedTime in UTC.
QString asn1Time(const QDateTime &when)
{
    // A time of 09:00:00 in a zone three hours behind UTC ends in "120000Z", and the date part is
    // the UTC date as yyyyMMdd.
    return when.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('Z');
}

// An -subj value: "/C=BR/CN=..." with the characters the syntax uses escaped.
QString subject(const QString &organization, const QString &commonName)
{
    // The backslash is escaped first, so the backslashes added for '/', '+' and '=' are not
    // doubled; "A/B" becomes "A\/B".
    const auto escaped = [](QString value) {
        for (const QChar c :
             {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char('+'), QLatin1Char('=')})
            value.replace(c, QStringLiteral("\\") + c);
        return value;
    };
    // Every subject gets country BR and the given organization; the any_name policy requires only
    // the common name.
    return QStringLiteral("/C=BR/O=%1/CN=%2").arg(escaped(organization), escaped(commonName));
}

// The configuration every openssl call of the folder reads: two CAs with
// their own databases, and the extensions of their certificates.
QByteArray caConfiguration(const QString &folder)
{
    // Both CA sections share the issued folder but keep separate index and serial files.
    // copy_extensions = none takes extensions only from the named sections, never from the
    // requests, and unique_subject = no lets the same subject be issued more than once.
    QByteArray text = R"(
[req]
distinguished_name = request_name
string_mask = utf8only
utf8 = yes
[request_name]

[root_ca]
database = @FOLDER@/root.index
serial = @FOLDER@/root.serial
new_certs_dir = @FOLDER@/issued
default_md = sha256
policy = any_name
unique_subject = no
copy_extensions = none
email_in_dn = no

[intermediate_ca]
database = @FOLDER@/intermediate.index
serial = @FOLDER@/intermediate.serial
new_certs_dir = @FOLDER@/issued
default_md = sha256
policy = any_name
unique_subject = no
copy_extensions = none
email_in_dn = no

[any_name]
countryName = optional
organizationName = optional
organizationalUnitName = optional
commonName = supplied

[root_extensions]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash

[intermediate_extensions]
basicConstraints = critical, CA:TRUE, pathlen:0
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
)";
    // Each @FOLDER@ marker becomes the folder in UTF-8, so both CAs' databases point into this
    // object's folder.
    text.replace("@FOLDER@", folder.toUtf8());
    return text;
}

} // namespace

TestCertificates::TestCertificates(const QString &folder) : folder_(folder)
{
    // The issued folder must exist before any openssl ca call, because each such call writes a
    // copy of the certificate there.
    QDir(folder_).mkpath(QStringLiteral("issued"));
    config_ = path(QStringLiteral("openssl.cnf"));
    writeFile(config_, caConfiguration(folder_));
    for (const char *ca : {"root", "intermediate"}) {
        // openssl ca needs each database file to exist, even when empty, and reads the next serial
        // in hex from the serial file; the two CAs start at different serials, 1000 and 2000.
        writeFile(path(QStringLiteral("%1.index").arg(QLatin1String(ca))), {});
        writeFile(path(QStringLiteral("%1.serial").arg(QLatin1String(ca))),
                  QByteArray(ca) == "root" ? "1000\n" : "2000\n");
    }
    // A fixed span makes the two CA certificates' validity independent of when the test runs.
    const QStringList longLife{QStringLiteral("-startdate"), QStringLiteral("20000101000000Z"),
                               QStringLiteral("-enddate"), QStringLiteral("20991231235959Z")};

    const QString rootKey = makeKey(QStringLiteral("root"));
    openssl({QStringLiteral("req"), QStringLiteral("-config"), config_, QStringLiteral("-new"),
             QStringLiteral("-utf8"), QStringLiteral("-key"), rootKey, QStringLiteral("-subj"),
             subject(QStringLiteral("ICP-Brasil de Teste"), QStringLiteral("AC Raiz de Teste")),
             QStringLiteral("-out"), path(QStringLiteral("root.csr"))});
    // -selfsign signs the root's request with its own key, so no -cert is given; -preserveDN keeps
    // the subject's order as requested.
    openssl(QStringList{
                QStringLiteral("ca"), QStringLiteral("-config"), config_, QStringLiteral("-name"),
                QStringLiteral("root_ca"), QStringLiteral("-batch"), QStringLiteral("-notext"),
                QStringLiteral("-utf8"), QStringLiteral("-preserveDN"), QStringLiteral("-selfsign"),
                QStringLiteral("-keyfile"), rootKey, QStringLiteral("-in"),
                path(QStringLiteral("root.csr")), QStringLiteral("-extensions"),
                QStringLiteral("root_extensions"), QStringLiteral("-out"), rootCertificate()} +
            longLife);

    const QString intermediateKey = makeKey(QStringLiteral("intermediate"));
    openssl({QStringLiteral("req"), QStringLiteral("-config"), config_, QStringLiteral("-new"),
             QStringLiteral("-utf8"), QStringLiteral("-key"), intermediateKey,
             QStringLiteral("-subj"),
             subject(QStringLiteral("ICP-Brasil de Teste"),
                     QStringLiteral("AC Intermediaria de Teste")),
             QStringLiteral("-out"), path(QStringLiteral("intermediate.csr"))});
    // The intermediate is recorded in the root CA's database and signed with the root key, with
    // pathlen:0, so it may sign only end-entity certificates.
    openssl(QStringList{QStringLiteral("ca"), QStringLiteral("-config"), config_,
                        QStringLiteral("-name"), QStringLiteral("root_ca"),
                        QStringLiteral("-batch"), QStringLiteral("-notext"),
                        QStringLiteral("-utf8"), QStringLiteral("-preserveDN"),
                        QStringLiteral("-cert"), rootCertificate(), QStringLiteral("-keyfile"),
                        rootKey, QStringLiteral("-in"), path(QStringLiteral("intermediate.csr")),
                        QStringLiteral("-extensions"), QStringLiteral("intermediate_extensions"),
                        QStringLiteral("-out"), intermediateCertificate()} +
            longLife);
    // The chain holds the intermediate first, then the root; makePkcs12 adds this file as extra
    // certificates.
    writeFile(chain(), readFile(intermediateCertificate()) + readFile(rootCertificate()));
}

QString TestCertificates::path(const QString &name) const
{
    // Every file of this object lies directly in its folder, under the name the caller gives.
    return QDir(folder_).filePath(name);
}

QString TestCertificates::makeKey(const QString &name)
{
    const QString key = path(name + QStringLiteral(".key"));
    // Each call generates a new 2048-bit RSA key; a second call with the same name overwrites the
    // file.
    openssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("RSA"),
             QStringLiteral("-pkeyopt"), QStringLiteral("rsa_keygen_bits:2048"),
             QStringLiteral("-out"), key});
    return key;
}

QString TestCertificates::rootCertificate() const
{
    return path(QStringLiteral("root.crt"));
}

QString TestCertificates::intermediateCertificate() const
{
    return path(QStringLiteral("intermediate.crt"));
}

QString TestCertificates::chain() const
{
    return path(QStringLiteral("chain.pem"));
}

// The fields are joined without separators: with an 8-byte birth date and an 11-byte cpf, the
// result is 8 + 11 + 11 + 15 + 6 = 51 bytes.
QByteArray TestCertificates::icpBrasilPersonData(const QByteArray &birthDate, const QByteArray &cpf)
{
    // NIS (11), RG (15), the RG's issuer and state (6).
    return birthDate + cpf + QByteArray(11, '0') + QByteArray(15, '0') + "SSPSP0";
}

TestCertificates::Signer TestCertificates::makeSigner(const SignerOptions &options)
{
    Signer signer;
    // A signer with its own key gets a key file named after it. The others share one key, made on
    // first use and kept in sharedKey_, which saves a key generation per signer.
    if (options.ownKey) {
        signer.key = makeKey(options.name);
    } else {
        if (sharedKey_.isEmpty())
            sharedKey_ = makeKey(QStringLiteral("shared-signer"));
        signer.key = sharedKey_;
    }
    // All of a signer's files are named from options.name, so two signers with the same name
    // overwrite each other's certificate, request and extension files.
    signer.certificate = path(options.name + QStringLiteral(".crt"));

    // The extension section is written for each signer and passed with -extfile. keyUsage appears
    // only when it is requested, so without it the certificate has none.
    QByteArray extensions = "[signer]\nbasicConstraints = CA:FALSE\n"
                            "subjectKeyIdentifier = hash\nauthorityKeyIdentifier = keyid\n";
    if (!options.keyUsage.isEmpty())
        extensions += "keyUsage = " + options.keyUsage.toUtf8() + '\n';
    if (!options.personData.isEmpty()) {
        // The person data goes into a subjectAltName otherName with the given OID, encoded as an
        // OCTET STRING or a UTF8String as the option asks; without person data there is no
        // subjectAltName.
        const QByteArray type =
            options.otherNameType == OtherNameType::OctetString ? "OCTETSTRING" : "UTF8";
        extensions += "subjectAltName = @signer_names\n[signer_names]\n"
                      "otherName.1 = 2.16.76.1.3.1;" +
                      type + ':' + options.personData + '\n';
    }
    const QString extensionFile = path(options.name + QStringLiteral(".ext"));
    writeFile(extensionFile, extensions);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Unset dates default to one day before now and one year after it, both taken in UTC.
    const QDateTime notBefore = options.notBefore.isValid() ? options.notBefore : now.addDays(-1);
    const QDateTime notAfter = options.notAfter.isValid() ? options.notAfter : now.addYears(1);
    const QString request = path(options.name + QStringLiteral(".csr"));
    openssl({QStringLiteral("req"), QStringLiteral("-config"), config_, QStringLiteral("-new"),
             QStringLiteral("-utf8"), QStringLiteral("-key"), signer.key, QStringLiteral("-subj"),
             subject(QStringLiteral("ICP-Brasil de Teste"), options.commonName),
             QStringLiteral("-out"), request});
    // Signed by the intermediate CA with intermediate.key, the file makeKey wrote in the
    // constructor; -startdate and -enddate override any default span.
    openssl({QStringLiteral("ca"),
             QStringLiteral("-config"),
             config_,
             QStringLiteral("-name"),
             QStringLiteral("intermediate_ca"),
             QStringLiteral("-batch"),
             QStringLiteral("-notext"),
             QStringLiteral("-utf8"),
             QStringLiteral("-preserveDN"),
             QStringLiteral("-cert"),
             intermediateCertificate(),
             QStringLiteral("-keyfile"),
             path(QStringLiteral("intermediate.key")),
             QStringLiteral("-in"),
             request,
             QStringLiteral("-extfile"),
             extensionFile,
             QStringLiteral("-extensions"),
             QStringLiteral("signer"),
             QStringLiteral("-startdate"),
             asn1Time(notBefore),
             QStringLiteral("-enddate"),
             asn1Time(notAfter),
             QStringLiteral("-out"),
             signer.certificate});
    return signer;
}

QString TestCertificates::makePkcs12(const Signer &signer, const QByteArray &password,
                                     Pkcs12Encryption encryption, const QString &name,
                                     Pkcs12Contents contents)
{
    // The file takes its name from the friendly name given with -name, and openssl reads the
    // password from the environment variable, never from the arguments.
    const QString file = path(name + QStringLiteral(".p12"));
    QStringList arguments{
        QStringLiteral("pkcs12"),   QStringLiteral("-export"),
        QStringLiteral("-name"),    name,
        QStringLiteral("-passout"), QStringLiteral("env:%1").arg(QLatin1String(kSecretVariable)),
        QStringLiteral("-out"),     file};
    // CertificateOnly leaves out the key but includes the certificate and the chain. KeyOnly
    // includes the key alone, and Everything includes the key, the certificate and the chain. Any
    // other value gives the key and the certificate without the chain.
    if (contents == Pkcs12Contents::CertificateOnly)
        arguments << QStringLiteral("-nokeys");
    else
        arguments << QStringLiteral("-inkey") << signer.key;
    if (contents == Pkcs12Contents::KeyOnly)
        arguments << QStringLiteral("-nocerts");
    else
        arguments << QStringLiteral("-in") << signer.certificate;
    if (contents == Pkcs12Contents::Everything || contents == Pkcs12Contents::CertificateOnly)
        arguments << QStringLiteral("-certfile") << chain();
    // -legacy selects the older PKCS#12 encryption algorithms instead of openssl's defaults.
    if (encryption == Pkcs12Encryption::Legacy)
        arguments << QStringLiteral("-legacy");
    // A null password becomes an empty, non-null array, so the variable is always set and the
    // export password is empty rather than missing.
    openssl(arguments, password.isNull() ? QByteArray("") : password);
    return file;
}

SoftTokens::SoftTokens(const QString &folder) : folder_(folder)
{
    QDir(folder_).mkpath(QStringLiteral("tokens"));
    // Each SoftTokens has its own token folder, a file backend and slots that are not removable;
    // config_ holds the SOFTHSM2_CONF setting that names this file.
    writeFile(configPath(), QStringLiteral("directories.tokendir = %1\n"
                                           "objectstore.backend = file\n"
                                           "log.level = ERROR\n"
                                           "slots.removable = false\n")
                                .arg(tokenFolder())
                                .toUtf8());
    config_ =
        std::make_unique<EnvironmentSetting>("SOFTHSM2_CONF", QFile::encodeName(configPath()));
}

QString SoftTokens::configPath() const
{
    return QDir(folder_).filePath(QStringLiteral("softhsm2.conf"));
}

QString SoftTokens::module()
{
    return QStringLiteral("/usr/lib/softhsm/libsofthsm2.so");
}

void SoftTokens::addToken(const QString &label, const QByteArray &pin, const QByteArray &soPin)
{
    // --free lets softhsm2-util pick an unused slot, so tokens can be added one after another.
    run(QStringLiteral("softhsm2-util"),
        {QStringLiteral("--init-token"), QStringLiteral("--free"), QStringLiteral("--label"), label,
         QStringLiteral("--pin"), QString::fromUtf8(pin), QStringLiteral("--so-pin"),
         QString::fromUtf8(soPin)});
}

QString SoftTokens::tokenFolder() const
{
    return QDir(folder_).filePath(QStringLiteral("tokens"));
}

void SoftTokens::write(const QString &token, const QByteArray &pin, const QString &file,
                       const char *type, const QByteArray &id, const QString &label,
                       const QStringList &more)
{
    // Objects are written through softhsm2's module directly, not through p11-kit, and the id goes
    // in hex: the bytes "AB" become "4142".
    run(QStringLiteral("pkcs11-tool"),
        QStringList{QStringLiteral("--module"), module(), QStringLiteral("--token-label"), token,
                    QStringLiteral("--login"), QStringLiteral("--pin"), QString::fromUtf8(pin),
                    QStringLiteral("--write-object"), file, QStringLiteral("--type"),
                    QString::fromLatin1(type), QStringLiteral("--id"),
                    QString::fromLatin1(id.toHex()), QStringLiteral("--label"), label} +
            more);
}

void SoftTokens::importKey(const QString &token, const QByteArray &pin, const QString &pemKey,
                           const QByteArray &id, const QString &label, bool alwaysAuthenticate)
{
    // --always-auth marks the key so that each use of it needs the PIN again.
    write(token, pin, pemKey, "privkey", id, label,
          alwaysAuthenticate ? QStringList{QStringLiteral("--always-auth")} : QStringList{});
}

void SoftTokens::importCertificate(const QString &token, const QByteArray &pin,
                                   const QString &pemCertificate, const QByteArray &id,
                                   const QString &label)
{
    write(token, pin, pemCertificate, "cert", id, label);
}

void SoftTokens::deleteObject(const QString &token, const QByteArray &pin, const char *type,
                              const QByteArray &id)
{
    // Removes the object of that type and id from the named token, logging in with the user PIN.
    run(QStringLiteral("pkcs11-tool"),
        {QStringLiteral("--module"), module(), QStringLiteral("--token-label"), token,
         QStringLiteral("--login"), QStringLiteral("--pin"), QString::fromUtf8(pin),
         QStringLiteral("--delete-object"), QStringLiteral("--type"), QString::fromLatin1(type),
         QStringLiteral("--id"), QString::fromLatin1(id.toHex())});
}

void SoftTokens::copyTokensFrom(const QString &folder)
{
    // Copies the token folders of another folder laid out the same way, so tokens made once can be
    // reused without softhsm2-util. QFile::copy never overwrites, so a token file that is already
    // here stops the test.
    const QDir from(QDir(folder).filePath(QStringLiteral("tokens")));
    const QDir to(tokenFolder());
    const QStringList tokens = from.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &token : tokens) {
        to.mkpath(token);
        const QDir source(from.filePath(token));
        // Hidden files are listed too, so every file of a token is copied.
        const QStringList files = source.entryList(QDir::Files | QDir::Hidden);
        for (const QString &file : files) {
            const QString target = QDir(to.filePath(token)).filePath(file);
            if (!QFile::copy(source.filePath(file), target))
                qFatal("cannot copy the token file %s", qPrintable(target));
        }
    }
}

void SoftTokens::removeTokens()
{
    const QDir tokens(tokenFolder());
    // Only the token folders are removed; the tokens folder itself stays, so the configuration
    // still names a folder that exists.
    const QStringList each = tokens.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &token : each)
        QDir(tokens.filePath(token)).removeRecursively();
}

} // namespace testing
