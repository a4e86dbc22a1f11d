// The report's PDF signed with a throwaway certificate chain made by the
// openssl command line, and checked with tools that share no code with the
// program: poppler's pdfsig (NSS), openssl cms, qpdf, pdfinfo and pdffonts.
#include "report/PdfDocumentInfo.h"
#include "report/PdfFilePage.h"
#include "report/Report.h"
#include "report/sign/PdfSignature.h"
#include "support/LaudoSample.h"
#include "support/PdfTools.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

using report::sign::SigningIdentity;

namespace {

// An unreadable or missing file gives an empty array rather than an error, and callers treat empty
// as failure.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The key, certificate and chain of PEM files, as a certificate file or a
// token would give them. A key file named *.pub holds a public key only: a
// key that matches its certificate but cannot sign.
class PemIdentity final : public SigningIdentity {
public:
    // Each chain file is pushed in the order given, so duplicates and their order reach the signer
    // as listed.
    PemIdentity(const QString &key, const QString &certificate, const QStringList &chain)
        : key_(key.endsWith(QStringLiteral(".pub")) ? readPem(key, PEM_read_bio_PUBKEY)
                                                    : readPem(key, PEM_read_bio_PrivateKey)),
          certificate_(readPem(certificate, PEM_read_bio_X509)), chain_(sk_X509_new_null())
    {
        for (const QString &file : chain)
            sk_X509_push(chain_, readPem(file, PEM_read_bio_X509));
    }
    // The stack is freed with X509_free on each entry, so every certificate pushed in the
    // constructor is released with it.
    ~PemIdentity() override
    {
        EVP_PKEY_free(key_);
        X509_free(certificate_);
        sk_X509_pop_free(chain_, X509_free);
    }
    // Copying is deleted because each copy would free the same key, certificate and stack again.
    PemIdentity(const PemIdentity &) = delete;
    PemIdentity &operator=(const PemIdentity &) = delete;

    X509 *certificate() const override { return certificate_; }
    stack_st_X509 *chain() const override { return chain_; }
    EVP_PKEY *privateKey() const override { return key_; }

private:
    // Reads the whole file into a memory BIO and hands it to the given PEM reader; the BIO is
    // freed and the returned object belongs to the caller.
    template <typename T>
    static T *readPem(const QString &path, T *(*read)(BIO *, T **, pem_password_cb *, void *))
    {
        const QByteArray pem = readFile(path);
        BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
        T *value = read(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        return value;
    }

    EVP_PKEY *key_;
    X509 *certificate_;
    stack_st_X509 *chain_;
};

// exitCode defaults to -1, so a run that timed out or crashed reads as a failure.
struct Run {
    int exitCode = -1;
    QString output; // standard output and error, in that order
};

Run run(const QString &directory, const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.start(program, arguments);
    // A run that passes 30 seconds or ends by a crash returns the default Run with no output.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(),
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// Extensions of the throwaway chain: a root, an intermediate authority and
// a signer allowed to sign documents, as ICP-Brasil's are.
const char kAuthorities[] = R"([req]
distinguished_name = dn
[dn]
[root]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[intermediate]
basicConstraints = critical,CA:TRUE,pathlen:0
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[signer]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature,nonRepudiation
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[bulky]
basicConstraints = critical,CA:FALSE
nsComment = )";

// A two-page PDF/A-1b with text, as the report's file is written.
QByteArray archivalPdf()
{
    // The inner scope ends the painter and writer before buffer.data() is read, so the PDF is
    // finished in the buffer.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        QPainter painter(&writer);
        painter.drawText(QPointF(200, 400), QStringLiteral("Avaliação de riscos"));
        writer.newPage();
        painter.fillRect(QRectF(100, 100, 800, 400), Qt::darkGreen);
    }
    // The document info is added to the finished bytes, with a fixed creation time so the input is
    // the same on every run.
    return report::withDocumentInfo(
        buffer.data(),
        {QStringLiteral("Quvera - Relatório"), QStringLiteral("Empresa"), QStringLiteral("Quvera"),
         QStringLiteral("Quvera"), QDateTime(QDate(2019, 6, 20), QTime(10, 0), Qt::UTC)});
}

// The four numbers of the last /ByteRange, or nothing.
QList<qsizetype> byteRange(const QByteArray &pdf)
{
    // Every match is walked and each replaces the one before, so only the last /ByteRange in the
    // file is used; the result has four numbers or none.
    static const QRegularExpression pattern(
        QStringLiteral("/ByteRange\\s*\\[\\s*(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s*\\]"));
    QList<qsizetype> range;
    QRegularExpressionMatch last;
    for (auto it = pattern.globalMatch(QString::fromLatin1(pdf)); it.hasNext();)
        last = it.next();
    for (int i = 1; last.hasMatch() && i <= 4; ++i)
        range.append(last.captured(i).toLongLong());
    return range;
}

// The DER value at the start of `bytes`, without what pads it.
QByteArray firstDerValue(const QByteArray &bytes)
{
    // Reads only the DER length: byte 1 is the length itself, or with its high bit set, the count
    // of length bytes after it. For 30 82 05 1A, two bytes give 0x051A = 1306, the header is 4,
    // and 1310 bytes are kept.
    if (bytes.size() < 2)
        return {};
    const auto first = static_cast<unsigned char>(bytes[1]);
    qsizetype length = first;
    qsizetype header = 2;
    if (first & 0x80) {
        length = 0;
        for (int i = 0; i < (first & 0x7F); ++i, ++header)
            length = (length << 8) | static_cast<unsigned char>(bytes.at(header));
    }
    return bytes.left(header + length);
}

// True only when the whole array was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What qpdf makes of a PDF as JSON: its objects ("qpdf") and its pages.
QJsonObject qpdfJson(const QString &pdf)
{
    // qpdf's JSON is limited to the object map and the page list, with stream data inline so empty
    // appearance streams can be compared.
    const QString json = testing::runTool(
        QStringLiteral("qpdf"),
        {QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"),
         QStringLiteral("--json-key=pages"), QStringLiteral("--json-stream-data=inline"), pdf});
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

QJsonObject objects(const QJsonObject &json)
{
    // Index 1 of the "qpdf" array holds the map from "obj:N G R" keys to objects.
    return json[QStringLiteral("qpdf")][1].toObject();
}

// The value of an object (a stream's dictionary and data for a stream).
QJsonObject object(const QJsonObject &json, const QJsonValue &reference)
{
    // A reference such as "5 0 R" is looked up as "obj:5 0 R"; a missing object gives an empty
    // JSON object.
    const QJsonObject found =
        objects(json)[QStringLiteral("obj:") + reference.toString()].toObject();
    return found.contains(QStringLiteral("stream")) ? found[QStringLiteral("stream")].toObject()
                                                    : found[QStringLiteral("value")].toObject();
}

QJsonObject catalog(const QJsonObject &json)
{
    // The catalog is the object the trailer's /Root refers to.
    return object(
        json,
        objects(json)[QStringLiteral("trailer")][QStringLiteral("value")][QStringLiteral("/Root")]);
}

QJsonObject firstPage(const QJsonObject &json)
{
    // The first page is the object named by the first entry of qpdf's page list.
    return object(json, json[QStringLiteral("pages")][0][QStringLiteral("object")]);
}

// Each line of an ASN.1 dump ("d=1 ... prim: OBJECT :sha256") as its depth,
// its type and its value: "1 OBJECT :sha256".
QStringList asn1Lines(const QString &dump)
{
    // Header and content lengths (hl=, l=) are matched but dropped, so the lines compare by depth,
    // type and value only.
    static const QRegularExpression line(
        QStringLiteral("d=(\\d+)\\s+hl=\\s*\\d+\\s+l=\\s*\\d+\\s+(?:prim|cons):\\s*(.*)$"),
        QRegularExpression::MultilineOption);
    QStringList lines;
    for (auto it = line.globalMatch(dump); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        lines.append(match.captured(1) + QLatin1Char(' ') + match.captured(2).simplified());
    }
    return lines;
}

} // namespace

class PdfSignatureTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The unsigned two-page PDF and its signed form, made once in initTestCase and used by the
    // later tests.
    QByteArray input_;
    QByteArray signed_;
    // Set once in initTestCase; each signature in the tests uses it, so /M can be compared with
    // it.
    QDateTime signingTime_;

    QString path(const QString &name) const { return dir_.filePath(name); }

    // openssl in the test's folder; arguments apart by blanks, and '~' is a
    // blank inside one.
    Run openssl(const char *command) const
    {
        // "CN=AC~Raiz~de~Teste" becomes the single argument "CN=AC Raiz de Teste".
        QStringList arguments = QString::fromLatin1(command).split(QLatin1Char(' '));
        arguments.replaceInStrings(QStringLiteral("~"), QStringLiteral(" "));
        return run(dir_.path(), QStringLiteral("openssl"), arguments);
    }

    bool makeAuthorities()
    {
        // The configuration ends in "nsComment = ", so the 20000 x's become the comment of the
        // bulky certificate and make it far larger than the others.
        const QString bulky = QString(20000, QLatin1Char('x'));
        if (!writeFile(path(QStringLiteral("pki.cnf")), kAuthorities + bulky.toLatin1() + '\n'))
            return false;
        // The order matters: the root signs the intermediate's request and the intermediate signs
        // the signer's; bulky.crt is self-signed with the signer's key.
        const char *const commands[] = {
            "req -x509 -newkey rsa:2048 -nodes -keyout root.key -out ca.crt -days 30 -config "
            "pki.cnf -extensions root -subj /C=BR/O=ICP-Brasil/CN=AC~Raiz~de~Teste",
            "req -new -newkey rsa:2048 -nodes -keyout ac.key -out ac.csr -config pki.cnf "
            "-subj /C=BR/O=ICP-Brasil/CN=AC~Intermediaria~de~Teste",
            "x509 -req -in ac.csr -CA ca.crt -CAkey root.key -set_serial 2 -days 30 -out ac.crt "
            "-extfile pki.cnf -extensions intermediate",
            "req -new -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr -config pki.cnf "
            "-subj /C=BR/O=ICP-Brasil/CN=MARIA~DA~SILVA:12345678901",
            "x509 -req -in signer.csr -CA ac.crt -CAkey ac.key -set_serial 3 -days 30 "
            "-out signer.crt -extfile pki.cnf -extensions signer",
            // A certificate too large for the room the PDF keeps.
            "pkey -in signer.key -pubout -out signer.pub",
            "req -x509 -key signer.key -out bulky.crt -days 30 -config pki.cnf -extensions bulky "
            "-subj /CN=Volumoso",
        };
        // The first failing command stops the chain, with its output logged, since each later
        // command reads files the earlier ones wrote.
        for (const char *command : commands) {
            const Run made = openssl(command);
            if (made.exitCode != 0) {
                qWarning("%s: %s", command, qPrintable(made.output));
                return false;
            }
        }
        return true;
    }

    // By default the signer certificate comes with the intermediate and the root; callers pass
    // other chains or keys for the refusal and duplicate rows.
    std::unique_ptr<PemIdentity> identity(const QStringList &chain = {QStringLiteral("ac.crt"),
                                                                      QStringLiteral("ca.crt")},
                                          const QString &key = QStringLiteral("signer.key")) const
    {
        QStringList chainPaths;
        for (const QString &file : chain)
            chainPaths.append(path(file));
        return std::make_unique<PemIdentity>(path(key), path(QStringLiteral("signer.crt")),
                                             chainPaths);
    }

    // Writes the CMS of `pdf`'s /Contents (without its padding) to
    // <stem>.der and the bytes its /ByteRange names to <stem>.bin.
    bool extractSignature(const QByteArray &pdf,
                          const QString &stem = QStringLiteral("signature")) const
    {
        const QList<qsizetype> range = byteRange(pdf);
        if (range.size() != 4)
            return false;
        // The hex string starts one byte after range[1] (past '<') and stops one byte before
        // range[2] (before '>'). For ranges 0 1000 33770 500 it is bytes 1001 to 33768, 32768 hex
        // digits.
        const QByteArray hex = pdf.mid(range[1] + 1, range[2] - range[1] - 2);
        // The padding after the CMS value is cut by firstDerValue; the .bin file joins both
        // ranges, here bytes 0 to 999 and 33770 to 34269.
        return writeFile(path(stem + QStringLiteral(".der")),
                         firstDerValue(QByteArray::fromHex(hex))) &&
               writeFile(path(stem + QStringLiteral(".bin")),
                         pdf.mid(range[0], range[1]) + pdf.mid(range[2], range[3]));
    }

    // The signed attributes as `openssl cms -print` shows them.
    QString signedAttributes() const
    {
        const QString printed = openssl("cms -cmsout -print -inform DER -in signature.der").output;
        const qsizetype from = printed.indexOf(QStringLiteral("signedAttrs:"));
        // The text between "signedAttrs:" and "signatureAlgorithm:" is kept; if either heading is
        // missing the result is empty.
        const qsizetype to = printed.indexOf(QStringLiteral("signatureAlgorithm:"), from);
        return from < 0 || to < 0 ? QString() : printed.mid(from, to - from);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Any missing tool skips the whole test class instead of failing it.
        for (const char *tool : {"openssl", "pdfsig", "certutil", "qpdf", "pdfinfo", "pdffonts"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("openssl, poppler-utils, qpdf and libnss3-tools are needed");
        }
        QVERIFY(dir_.isValid());
        QVERIFY(makeAuthorities());
        // Both authorities, for a CMS that carries none.
        QVERIFY(writeFile(path(QStringLiteral("authorities.pem")),
                          readFile(path(QStringLiteral("ca.crt"))) +
                              readFile(path(QStringLiteral("ac.crt")))));
        // The input is written to input.pdf so qpdf and pdffonts can compare it with the signed
        // file.
        input_ = archivalPdf();
        QVERIFY(!input_.isEmpty());
        QVERIFY(writeFile(path(QStringLiteral("input.pdf")), input_));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Seconds and milliseconds are dropped, keeping the UTC date, hour and minute.
        signingTime_ =
            QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()), Qt::UTC);
        // The identity is a temporary and lives only through signPdf.
        const core::Result<QByteArray> signedPdf =
            report::sign::signPdf(input_, *identity(), signingTime_);
        QVERIFY2(signedPdf, qPrintable(signedPdf ? QString() : signedPdf.error().description));
        signed_ = signedPdf.value();
        QVERIFY(writeFile(path(QStringLiteral("signed.pdf")), signed_));
        // signature.der and signature.bin in the test folder come from here and are read by the
        // later openssl checks.
        QVERIFY(extractSignature(signed_));
    }

    void keepsTheFileItSigns()
    {
        // The signature is appended: the original bytes stay as the file's start and only new
        // bytes follow.
        QVERIFY(signed_.size() > input_.size());
        QVERIFY(signed_.startsWith(input_));
        QVERIFY(signed_.endsWith("%%EOF\n"));
    }

    // The signed bytes are the whole file but the hexadecimal string of
    // /Contents, its angle brackets included.
    void byteRangeLeavesOutOnlyTheContents()
    {
        const QList<qsizetype> range = byteRange(signed_);
        QCOMPARE(range.size(), 4);
        QCOMPARE(range[0], 0);
        // The /Contents string lies past the input's end, inside the appended bytes.
        QVERIFY(range[1] > input_.size());
        // The second range runs to the end of the file, so nothing after /Contents is left
        // unsigned.
        QCOMPARE(range[2] + range[3], signed_.size());
        QVERIFY(signed_.left(range[1]).endsWith("/Contents "));
        QCOMPARE(signed_.at(range[1]), '<');
        QCOMPARE(signed_.at(range[2] - 1), '>');
        const QByteArray hex = signed_.mid(range[1] + 1, range[2] - range[1] - 2);
        static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]+$"));
        QVERIFY(hexDigits.match(QString::fromLatin1(hex)).hasMatch());
        // 16384 hex digits leave at least 8192 bytes for the CMS.
        QVERIFY2(hex.size() >= 16384, "room for a long chain");
        QVERIFY(hex.size() % 2 == 0);
    }

    // pdfsig's verdict on a signed file, with the throwaway root trusted in
    // an NSS database of the test's own (made on first use).
    Run popplerChecks(const QString &signedPdf) const
    {
        // The NSS database lives in the test folder and is made on the first call only; later
        // calls reuse it.
        const QString nss = QStringLiteral("sql:") + path(QStringLiteral("nss"));
        if (!QDir(path(QStringLiteral("nss"))).exists()) {
            QDir(dir_.path()).mkdir(QStringLiteral("nss"));
            const QStringList makeDatabase = {QStringLiteral("-N"), QStringLiteral("-d"), nss,
                                              QStringLiteral("--empty-password")};
            const QStringList trustRoot = {
                QStringLiteral("-A"),           QStringLiteral("-n"),     QStringLiteral("ca"),
                QStringLiteral("-t"),           QStringLiteral("CT,C,C"), QStringLiteral("-i"),
                path(QStringLiteral("ca.crt")), QStringLiteral("-d"),     nss};
            // If certutil fails, the default Run with exit code -1 is returned, which
            // verifyPopplerVerdict then reports as a failure.
            if (run(dir_.path(), QStringLiteral("certutil"), makeDatabase).exitCode != 0 ||
                run(dir_.path(), QStringLiteral("certutil"), trustRoot).exitCode != 0)
                return {};
        }
        return run(dir_.path(), QStringLiteral("pdfsig"),
                   {QStringLiteral("-nssdir"), nss, signedPdf});
    }

    static void verifyPopplerVerdict(const Run &checked)
    {
        QVERIFY2(checked.exitCode == 0, qPrintable(checked.output));
        for (const char *line :
             {"Signer Certificate Common Name: MARIA DA SILVA:12345678901",
              "Signing Hash Algorithm: SHA-256", "Signature Type: ETSI.CAdES.detached",
              "Signature Validation: Signature is Valid.",
              "Certificate Validation: Certificate is Trusted.", "Total document signed"})
            QVERIFY2(checked.output.contains(QString::fromLatin1(line)),
                     qPrintable(checked.output));
        // Exactly one signature header must appear, so no second signature or field was added.
        QCOMPARE(checked.output.count(QStringLiteral("Signature #")), 1);
    }

    void popplerFindsItValidAndTrusted()
    {
        verifyPopplerVerdict(popplerChecks(path(QStringLiteral("signed.pdf"))));
    }

    void opensslVerifiesTheCms()
    {
        // -binary keeps the .bin bytes as they are; -purpose any skips the key-usage purpose check
        // on the signer.
        const Run verified = openssl("cms -verify -inform DER -in signature.der -binary -content "
                                     "signature.bin -CAfile ca.crt -purpose any -out verified.bin");
        QVERIFY2(verified.exitCode == 0, qPrintable(verified.output));
        QVERIFY(verified.output.contains(QStringLiteral("Verification successful")));
    }

    // The report with its laudo pages saved signed, as "Salvar PDF assinado"
    // saves it: the signature covers every page and stays on page 1.
    void reportWithLaudoPagesVerifies()
    {
        report::ReportContent content =
            testing::reportContentFor({10, 8, 5, 3, 0, 0, 0, 0, 10, 0, 10, 3, 0, 5, 10});
        content.companyName = QStringLiteral("Metalúrgica Andrade");
        content.laudo = testing::everyAgentLaudo(600);
        content.signatureLine = QStringLiteral("Assinado digitalmente por MARIA DA SILVA");
        const QString laudoPdf = path(QStringLiteral("laudo-signed.pdf"));
        const auto signer = identity();
        // The save is handed a callback that signs the finished PDF bytes, so the file on disk is
        // the signed one.
        const core::Status saved =
            report::PrintReport(*report::PdfFilePage::create(laudoPdf, content.companyName,
                                                             [&](const QByteArray &pdf) {
                                                                 return report::sign::signPdf(
                                                                     pdf, *signer, signingTime_);
                                                             }),
                                content);
        QVERIFY2(saved, qPrintable(saved.ok() ? QString() : saved.error().description));
        const int pages =
            testing::pdfPageCount(testing::runTool(QStringLiteral("pdfinfo"), {laudoPdf}));
        QVERIFY(pages > 3);
        verifyPopplerVerdict(popplerChecks(laudoPdf));
        // A failed QVERIFY inside verifyPopplerVerdict returns only from that helper, so this
        // check stops the test before the later steps use a bad signature.
        if (QTest::currentTestFailed())
            return;

        QVERIFY(extractSignature(readFile(laudoPdf), QStringLiteral("laudo")));
        const Run verified = openssl("cms -verify -inform DER -in laudo.der -binary -content "
                                     "laudo.bin -CAfile ca.crt -purpose any -out verified.bin");
        QVERIFY2(verified.exitCode == 0, qPrintable(verified.output));
        QVERIFY(verified.output.contains(QStringLiteral("Verification successful")));

        const QJsonObject json = qpdfJson(laudoPdf);
        const QJsonObject form = catalog(json)[QStringLiteral("/AcroForm")].toObject();
        const QJsonObject field = object(json, form[QStringLiteral("/Fields")][0]);
        // The field's /P must name the first page even in a file of more than three pages.
        QCOMPARE(field[QStringLiteral("/P")],
                 json[QStringLiteral("pages")][0][QStringLiteral("object")]);
        const QString lastPage =
            testing::runTool(QStringLiteral("pdftotext"),
                             {QStringLiteral("-f"), QString::number(pages), QStringLiteral("-l"),
                              QString::number(pages), laudoPdf, QStringLiteral("-")});
        // The last page's text must read "Página N de N" for the page count pdfinfo gave, so every
        // page is present in the signed file.
        QVERIFY2(lastPage.contains(QStringLiteral("Página %1 de %1").arg(pages)),
                 qPrintable(lastPage));
    }

    // Content type, message digest, signing certificate v2 and the policy:
    // no signing time (the policy forbids it) and no S/MIME capabilities.
    void signsExactlyFourAttributes()
    {
        const QString attributes = signedAttributes();
        // Captures each dotted identifier in parentheses after "object: "; sorting makes the check
        // independent of attribute order.
        static const QRegularExpression name(QStringLiteral("object: [^(\\n]*\\(([\\d.]+)\\)"));
        QStringList found;
        for (auto it = name.globalMatch(attributes); it.hasNext();)
            found.append(it.next().captured(1));
        found.sort();
        QCOMPARE(found, QStringList({QStringLiteral("1.2.840.113549.1.9.16.2.15"),
                                     QStringLiteral("1.2.840.113549.1.9.16.2.47"),
                                     QStringLiteral("1.2.840.113549.1.9.3"),
                                     QStringLiteral("1.2.840.113549.1.9.4")}));
        const QString printed = openssl("cms -cmsout -print -inform DER -in signature.der").output;
        // The closing parenthesis makes only that exact identifier count.
        QVERIFY(!printed.contains(QStringLiteral("1.2.840.113549.1.9.5)")));
        QVERIFY(printed.contains(QStringLiteral("algorithm: sha256 (2.16.840.1.101.3.4.2.1)")));
        // The signer and the identity's chain.
        QCOMPARE(printed.count(QStringLiteral("d.certificate:")), 3);
    }

    // ICP-Brasil's PAdES AD-RB v1.3: its identifier, the SHA-256 of its file
    // and the address of the file.
    void namesThePolicyAdRbVersion13()
    {
        const QString attributes = signedAttributes();
        // The dump is cut from the policy attribute's identifier to the next "object:", so only
        // that attribute's ASN.1 lines are compared.
        QString policy =
            attributes.mid(attributes.indexOf(QStringLiteral("(1.2.840.113549.1.9.16.2.15)")));
        if (const qsizetype next = policy.indexOf(QStringLiteral("object:")); next > 0)
            policy.truncate(next);
        const QStringList expected = {
            QStringLiteral("0 SEQUENCE"),
            QStringLiteral("1 OBJECT :2.16.76.1.7.1.11.1.3"),
            QStringLiteral("1 SEQUENCE"),
            QStringLiteral("2 SEQUENCE"),
            QStringLiteral("3 OBJECT :sha256"),
            QStringLiteral("2 OCTET STRING [HEX DUMP]:"
                           "23E4BE4B9B362172E4EBB0E72B86A133ECE5AAD843D8651C6E38A0BA3F08FC60"),
            QStringLiteral("1 SEQUENCE"),
            QStringLiteral("2 SEQUENCE"),
            QStringLiteral("3 OBJECT :id-smime-spq-ets-sqt-uri"),
            QStringLiteral(
                "3 IA5STRING :http://politicas.icpbrasil.gov.br/PA_PAdES_AD_RB_v1_3.der"),
        };
        QCOMPARE(asn1Lines(policy), expected);
    }

    // An invisible field, printed and locked, on the first page, with an
    // empty appearance, whose value is the signature made at the given time.
    void fieldIsAnInvisiblePrintedSignature()
    {
        const QJsonObject json = qpdfJson(path(QStringLiteral("signed.pdf")));
        const QJsonObject form = catalog(json)[QStringLiteral("/AcroForm")].toObject();
        // 3 is the SignaturesExist flag (1) plus AppendOnly (2).
        QCOMPARE(form[QStringLiteral("/SigFlags")].toInt(), 3);
        const QJsonArray fields = form[QStringLiteral("/Fields")].toArray();
        QCOMPARE(fields.size(), 1);
        const QJsonObject field = object(json, fields[0]);
        QCOMPARE(field[QStringLiteral("/Type")].toString(), QStringLiteral("/Annot"));
        QCOMPARE(field[QStringLiteral("/Subtype")].toString(), QStringLiteral("/Widget"));
        QCOMPARE(field[QStringLiteral("/FT")].toString(), QStringLiteral("/Sig"));
        // 132 is the Print flag (4) plus the Locked flag (128).
        QCOMPARE(field[QStringLiteral("/F")].toInt(), 132);
        // A zero rectangle keeps the field out of sight on the page.
        QCOMPARE(field[QStringLiteral("/Rect")].toArray(), QJsonArray({0, 0, 0, 0}));
        QCOMPARE(field[QStringLiteral("/P")],
                 json[QStringLiteral("pages")][0][QStringLiteral("object")]);
        // The field must also be listed among the first page's annotations, not only be pointed
        // back to by /P.
        QVERIFY(firstPage(json)[QStringLiteral("/Annots")].toArray().contains(fields[0]));
        const QJsonObject appearances = field[QStringLiteral("/AP")].toObject();
        QCOMPARE(appearances.keys(), QStringList({QStringLiteral("/N")}));
        const QJsonObject appearance = object(json, appearances[QStringLiteral("/N")]);
        QCOMPARE(appearance[QStringLiteral("data")].toString(), QString());
        QCOMPARE(appearance[QStringLiteral("dict")][QStringLiteral("/Subtype")].toString(),
                 QStringLiteral("/Form"));
        const QJsonObject signature = object(json, field[QStringLiteral("/V")]);
        QCOMPARE(signature[QStringLiteral("/Type")].toString(), QStringLiteral("/Sig"));
        QCOMPARE(signature[QStringLiteral("/Filter")].toString(), QStringLiteral("/Adobe.PPKLite"));
        QCOMPARE(signature[QStringLiteral("/SubFilter")].toString(),
                 QStringLiteral("/ETSI.CAdES.detached"));
        // qpdf's JSON writes text strings with a "u:" prefix; the seconds are "00" since the
        // signing time was cut to the minute.
        QCOMPARE(signature[QStringLiteral("/M")].toString(),
                 signingTime_.toString(QStringLiteral("'u:D:'yyyyMMddHHmmss'Z'")));
    }

    // Everything else the catalog and the first page said, they still say.
    void catalogAndPageKeepTheirEntries()
    {
        const QJsonObject before = qpdfJson(path(QStringLiteral("input.pdf")));
        const QJsonObject after = qpdfJson(path(QStringLiteral("signed.pdf")));
        QJsonObject catalogAfter = catalog(after);
        QVERIFY(catalogAfter.contains(QStringLiteral("/AcroForm")));
        // /AcroForm is the one entry the signature adds to the catalog; with it removed, the rest
        // must equal the input's catalog.
        catalogAfter.remove(QStringLiteral("/AcroForm"));
        QCOMPARE(catalogAfter, catalog(before));
        // /OutputIntents must still be present, so the comparison cannot pass on two empty
        // catalogs.
        QVERIFY(catalogAfter.contains(QStringLiteral("/OutputIntents")));
        QJsonObject pageBefore = firstPage(before);
        QJsonObject pageAfter = firstPage(after);
        // /Annots is removed from both pages because signing adds the field to it; the rest of the
        // page must be unchanged.
        pageBefore.remove(QStringLiteral("/Annots"));
        pageAfter.remove(QStringLiteral("/Annots"));
        QCOMPARE(pageAfter, pageBefore);
    }

    void structureIsSound()
    {
        const Run check = run(dir_.path(), QStringLiteral("qpdf"),
                              {QStringLiteral("--check"), path(QStringLiteral("signed.pdf"))});
        QVERIFY2(check.exitCode == 0, qPrintable(check.output));
        QVERIFY2(check.output.contains(QStringLiteral("No syntax or stream encoding errors")),
                 qPrintable(check.output));
        // Any warning fails the test, even with exit code 0.
        QVERIFY2(!check.output.contains(QStringLiteral("WARNING")), qPrintable(check.output));
    }

    // Still an archival file: its identification, its output intent, no
    // transparency, no later PDF version and no new font.
    void staysPdfA1b()
    {
        const QString signedPath = path(QStringLiteral("signed.pdf"));
        const QString qdf = QString::fromLatin1(testing::qdfText(signedPath));
        QVERIFY(qdf.contains(QStringLiteral("<pdfaid:part>1</pdfaid:part>")));
        QVERIFY(qdf.contains(QStringLiteral("<pdfaid:conformance>B</pdfaid:conformance>")));
        QVERIFY(qdf.contains(QStringLiteral("/OutputIntents")));
        QVERIFY(qdf.contains(QStringLiteral("/S /GTS_PDFA1")));
        // A soft mask set to /None is allowed; any other /SMask means transparency.
        static const QRegularExpression softMask(QStringLiteral("/SMask(?!\\s*/None)"));
        QVERIFY(!softMask.match(qdf).hasMatch());
        static const QRegularExpression group(QStringLiteral("/S\\s*/Transparency"));
        QVERIFY(!group.match(qdf).hasMatch());
        static const QRegularExpression alpha(QStringLiteral("/(CA|ca)\\s+([\\d.]+)"));
        // Every stroke and fill alpha found must be exactly 1.0.
        for (auto it = alpha.globalMatch(qdf); it.hasNext();)
            QCOMPARE(it.next().captured(2).toDouble(), 1.0);
        const QString info = testing::runTool(QStringLiteral("pdfinfo"), {signedPath});
        const double version =
            testing::pdfInfoField(info, QStringLiteral("PDF version")).toDouble();
        QVERIFY(version > 0 && version <= 1.4);
        const QString fonts = testing::runTool(QStringLiteral("pdffonts"), {signedPath});
        // At least one font line must say yes, so the comparison that follows is not between two
        // empty listings.
        QVERIFY(fonts.contains(QStringLiteral("yes")));
        QCOMPARE(fonts,
                 testing::runTool(QStringLiteral("pdffonts"), {path(QStringLiteral("input.pdf"))}));
    }

    // Whatever chain comes with the certificate, the CMS carries the signer's
    // certificate and each other one once, and verifies.
    void carriesEachCertificateOnce_data()
    {
        QTest::addColumn<QStringList>("chain");
        QTest::addColumn<int>("certificates");
        // With no chain the CMS holds only the signer's certificate, and authorities.pem supplies
        // both authorities for verification.
        QTest::newRow("no chain") << QStringList() << 1;
        // The signer and the intermediate appear twice in this chain, yet only three distinct
        // certificates must be carried.
        QTest::newRow("chain repeating the signer and the authority")
            << QStringList({QStringLiteral("signer.crt"), QStringLiteral("ac.crt"),
                            QStringLiteral("ca.crt"), QStringLiteral("ac.crt")})
            << 3;
    }

    void carriesEachCertificateOnce()
    {
        QFETCH(QStringList, chain);
        QFETCH(int, certificates);
        const core::Result<QByteArray> signedPdf =
            report::sign::signPdf(input_, *identity(chain), signingTime_);
        QVERIFY2(signedPdf, qPrintable(signedPdf ? QString() : signedPdf.error().description));
        QVERIFY(extractSignature(signedPdf.value(), QStringLiteral("chain")));
        const QString printed = openssl("cms -cmsout -print -inform DER -in chain.der").output;
        QCOMPARE(printed.count(QStringLiteral("d.certificate:")), certificates);
        const Run verified = openssl("cms -verify -inform DER -in chain.der -binary -content "
                                     "chain.bin -CAfile authorities.pem -purpose any "
                                     "-out verified.bin");
        QVERIFY2(verified.exitCode == 0, qPrintable(verified.output));
    }

    // Each refusal is an error that says why; none gives a damaged file.
    void refusesWhatItCannotSign_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<QStringList>("chain");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("reason");
        const QStringList chain = {QStringLiteral("ac.crt"), QStringLiteral("ca.crt")};
        const QString key = QStringLiteral("signer.key");
        // The rows use input_ and signed_, which initTestCase fills before any data function runs.
        QByteArray misplacedTable = input_;
        // The 9 goes ten bytes after the last "startxref", past the keyword and one line-break
        // byte, so "startxref\n1234" becomes "startxref\n91234" and the offset points elsewhere.
        misplacedTable.insert(misplacedTable.lastIndexOf("startxref") + 10, "9");
        QTest::newRow("not a PDF") << QByteArray("Relatório") << chain << key << signingTime_
                                   << QStringLiteral("não é um PDF");
        QTest::newRow("cross-reference table not where it is said to be")
            << misplacedTable << chain << key << signingTime_ << QStringLiteral("não é um PDF");
        QTest::newRow("already signed")
            << signed_ << chain << key << signingTime_ << QStringLiteral("já tem um formulário");
        QTest::newRow("key of another certificate")
            << input_ << chain << QStringLiteral("ac.key") << signingTime_
            << QStringLiteral("não corresponde");
        // signer.pub matches the signer certificate, so the key check passes and only the signing
        // itself can fail.
        QTest::newRow("key that cannot sign")
            << input_ << chain << QStringLiteral("signer.pub") << signingTime_
            << QStringLiteral("A assinatura não pôde ser feita");
        // bulky.crt with its 20000-character comment makes the CMS longer than the kept /Contents
        // room.
        QTest::newRow("chain larger than the room kept for it")
            << input_ << (chain + QStringList(QStringLiteral("bulky.crt"))) << key << signingTime_
            << QStringLiteral("não cabe");
        QTest::newRow("no signing time")
            << input_ << chain << key << QDateTime() << QStringLiteral("hora da assinatura");
    }

    void refusesWhatItCannotSign()
    {
        QFETCH(QByteArray, pdf);
        QFETCH(QStringList, chain);
        QFETCH(QString, key);
        QFETCH(QDateTime, time);
        QFETCH(QString, reason);
        const core::Result<QByteArray> refused =
            report::sign::signPdf(pdf, *identity(chain, key), time);
        QVERIFY(!refused);
        // Every refusal shares one error code; only the description tells the reasons apart.
        QCOMPARE(refused.error().code, int(report::sign::kSigningFailed));
        const QString description = refused.error().description;
        QVERIFY2(description.contains(reason), qPrintable(description));
    }
};

// A GUI application is used, as QPdfWriter and QPainter draw the test's text through Qt's font
// system.
QTEST_MAIN(PdfSignatureTest)
#include "tst_pdf_signature.moc"
