// The signed report, from the results window: the signing window, the save
// dialog and the file, checked by tools that share no code with the program
// (pdfsig with a throwaway NSS database, openssl cms, pdftotext, pdfinfo),
// and the refusals, each told in a box with no file written. Tokens are
// softhsm2's, reached as the program reaches every token (p11-kit's proxy)
// through OpenSC's pkcs11-spy, which counts the calls, and the tests' own
// module, which plays a keypad reader and a slow card.
#include "report/sign/SigningThread.h"
#include "results/ResultsWindow.h"
#include "results/SignDialog.h"
#include "support/EnvironmentSetting.h"
#include "support/LaudoSample.h"
#include "support/ModalDriver.h"
#include "support/PdfTools.h"
#include "support/SpiedTokenModule.h"
#include "support/TestCertificates.h"
#include "support/TestFiles.h"
#include "ui/ProgramSettings.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

using testing::AssessmentFixture;
using testing::EnvironmentSetting;
using testing::TestCertificates;

const QByteArray kPassword = QByteArrayLiteral("Ação#2026 çãé!");
// Long enough not to turn up by chance in the signature's hex digits.
const QByteArray kPin = QByteArrayLiteral("pin-quvera-4711");
const QString kTokenLabel = QStringLiteral("Token de Teste");
const QString kWaitingForToken = QStringLiteral("Aguardando o token...");
const QString kPinOnReader = QStringLiteral("Digite o PIN no leitor");

struct NoPrinters final : report::PrinterList {
    QStringList printerNames() const override { return {}; }
    QString defaultPrinterName() const override { return {}; }
};

// What the user does in each window as it comes up, and what each showed:
// the signing window is filled in, the save dialog answered with `target`,
// every box with OK.
class SigningUser {
public:
    QString certificate;
    QByteArray password;
    bool onToken = false;           // a certificate on a token, with `password` as its PIN
    QString holder;                 // on a token, the certificate chosen: the first holding this
    bool typesPin = true;           // false on a keypad reader: the PIN box is left alone
    bool closeWhileWaiting = false; // closes the signing window at its first status
    QString target;                 // chosen in the save dialog; empty cancels it
    int saveDialogMs = 0;           // how long the save dialog stays before it is answered
    // How a question ("Voltar" or "Continuar") is answered.
    QMessageBox::StandardButton question = QMessageBox::Yes;

    QString whoSigns;              // the signing window's "who signs" text
    bool signButtonWaited = false; // disabled until certificate and password were given
    bool signableWithoutPin = false;
    // What the status line said, in order, and how it was heard: its role
    // and name for a screen reader.
    QStringList statuses;
    bool statusIsAnAlert = false;
    // While the status line showed: the window's timers kept running (ticks)
    // and "Assinar e salvar" was never enabled.
    int ticksWhileWaiting = 0;
    bool signButtonEnabledWhileWaiting = false;

    SigningUser()
    {
        answers_.answer(QStringLiteral("frmAssinar"), [this](QWidget *window) {
            signing_ = window;
            fillIn(window);
        });
        answers_.setOnEachLook([this](QWidget *modal) { look(modal); });
        answers_.setGiveUpAfter(60000);
    }

    QStringList windows() const { return answers_.names(); }       // the object names, in order
    QString proposed() const { return seenFileDialog().proposed; } // the save dialog's proposal
    QDateTime saveDialogShown() const { return seenFileDialog().shown; }
    QString boxText() const { return answers_.boxes().value(0).text; } // the first box's
    QString boxTitle() const { return answers_.boxes().value(0).title; }
    // Nothing came to an end in a minute: every window was closed.
    bool stalled() const { return answers_.stalled(); }

private:
    void look(QWidget *modal)
    {
        watchStatus();
        // The target and the time are set once the user is made: every save
        // dialog is answered as they stand when it shows.
        answers_.setChoices({target});
        answers_.setFileDialogTime(saveDialogMs);
        answers_.setQuestionAnswer(question);
        // A refusal keeps the signing window, and so does a question answered
        // "Voltar": leave it once its box is answered and it waits for nothing.
        if (modal != nullptr && modal == signing_ && leftWaiting() && !waiting())
            modal->close();
    }

    // The last window seen is a box that leaves the signing window waiting
    // for the user: any but a question answered "Continuar".
    bool leftWaiting() const
    {
        if (answers_.seen.isEmpty() || !answers_.seen.last().messageBox)
            return false;
        const bool asked = answers_.seen.last().buttons.size() > 1;
        return !asked || question != QMessageBox::Yes;
    }

    // The last save dialog's.
    testing::ModalAnswers::Seen seenFileDialog() const
    {
        testing::ModalAnswers::Seen last;
        for (const testing::ModalAnswers::Seen &seen : answers_.seen) {
            if (seen.fileDialog)
                last = seen;
        }
        return last;
    }

    QLabel *statusLine() const
    {
        return signing_ ? signing_->findChild<QLabel *>(QStringLiteral("lblEstado")) : nullptr;
    }

    bool waiting() const
    {
        const QLabel *status = statusLine();
        return status != nullptr && status->isVisible() && !status->text().isEmpty();
    }

    void watchStatus()
    {
        if (!waiting())
            return;
        QLabel *status = statusLine();
        ++ticksWhileWaiting;
        if (signing_->findChild<QPushButton *>(QStringLiteral("cmdAssinar"))->isEnabled())
            signButtonEnabledWhileWaiting = true;
        if (statuses.isEmpty() || statuses.last() != status->text()) {
            statuses << status->text();
            const QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(status);
            statusIsAnAlert = heard != nullptr && heard->role() == QAccessible::Notification &&
                              heard->text(QAccessible::Name) == status->text();
        }
        if (closeWhileWaiting && signClicked_ && signing_->isVisible())
            signing_->close();
    }

    void fillIn(QWidget *window)
    {
        auto *sign = window->findChild<QPushButton *>(QStringLiteral("cmdAssinar"));
        if (onToken) {
            window->findChild<QRadioButton *>(QStringLiteral("optA3"))->click();
            // The tokens are listed off the window's thread.
            auto *list = window->findChild<QListWidget *>(QStringLiteral("lstCertificados"));
            QTRY_VERIFY_WITH_TIMEOUT(!waiting() && list->count() > 0, 20000);
            for (int row = 0; row < list->count() && !holder.isEmpty(); ++row) {
                if (list->item(row)->text().startsWith(holder)) {
                    list->setCurrentRow(row);
                    break;
                }
            }
            signButtonWaited = !sign->isEnabled();
            signableWithoutPin = sign->isEnabled();
            if (typesPin)
                window->findChild<QLineEdit *>(QStringLiteral("txtPin"))
                    ->setText(QString::fromUtf8(password));
            whoSigns = window->findChild<QLabel *>(QStringLiteral("lblQuemAssina"))->text();
            clickToSign(sign);
            signClicked_ = true;
            return;
        }
        window->findChild<QRadioButton *>(QStringLiteral("optA1"))->click();
        window->findChild<QLineEdit *>(QStringLiteral("txtCertificado"))->setText(certificate);
        signButtonWaited = !sign->isEnabled();
        window->findChild<QLineEdit *>(QStringLiteral("txtSenha"))
            ->setText(QString::fromUtf8(password));
        // Who signs shows once the file can be read.
        auto *who = window->findChild<QLabel *>(QStringLiteral("lblQuemAssina"));
        QTRY_VERIFY_WITH_TIMEOUT(!who->text().isEmpty() || password != kPassword, 5000);
        whoSigns = who->text();
        clickToSign(sign);
    }

    static void clickToSign(QPushButton *sign)
    {
        QTimer::singleShot(0, sign, [sign] { sign->click(); });
    }

    testing::ModalAnswers answers_;
    QPointer<QWidget> signing_;
    bool signClicked_ = false;
};

// What a token test's token holds and how it answers.
enum class TokenCase {
    RightPin,
    WrongPin,
    TwoIdentities, // another holder's key and certificate, and an encipherment one
    AlwaysAuthenticate,
    PinOnReader,
    SlowToken,
    ClosedWhileWaiting,
    PulledOutAtSigning,
};

enum class Refusal { WrongPassword, Expired, NoSigningUsage, FolderNotWritable };

// The CMS in a signed PDF's /Contents, and the bytes its /ByteRange covers.
struct PdfSignatureParts {
    QByteArray cms;
    QByteArray signedBytes;
};

std::optional<PdfSignatureParts> signatureParts(const QByteArray &pdf)
{
    static const QRegularExpression range(
        QStringLiteral("/ByteRange\\s*\\[\\s*(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s*\\]"));
    const QRegularExpressionMatch found = range.match(QString::fromLatin1(pdf));
    if (!found.hasMatch())
        return {};
    const qsizetype a = found.captured(2).toLongLong();
    const qsizetype b = found.captured(3).toLongLong();
    const qsizetype c = found.captured(4).toLongLong();
    QByteArray der = QByteArray::fromHex(pdf.mid(a + 1, b - a - 2));
    // The DER value without the zeros that pad it.
    if (der.size() < 4 || static_cast<unsigned char>(der[1]) != 0x82)
        return {};
    der.truncate(4 +
                 (static_cast<unsigned char>(der[2]) << 8 | static_cast<unsigned char>(der[3])));
    return PdfSignatureParts{der, pdf.left(a) + pdf.mid(b, c)};
}

} // namespace

class SignedReportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        certificates_ = std::make_unique<TestCertificates>(ca_.path());
        signer_ = certificates_->makeSigner({});
        TestCertificates::SignerOptions other;
        other.name = QStringLiteral("other");
        other.commonName = QStringLiteral("JOAO DE SOUZA:98765432100");
        other.personData = TestCertificates::icpBrasilPersonData("02021982", "98765432100");
        other.ownKey = true;
        other_ = certificates_->makeSigner(other);
        TestCertificates::SignerOptions encipherer;
        encipherer.name = QStringLiteral("encipherer");
        encipherer.keyUsage = QStringLiteral("critical, keyEncipherment");
        encipherer.ownKey = true;
        encipherer_ = certificates_->makeSigner(encipherer);
        spied_ = std::make_unique<testing::SpiedTokenModule>(
            QStringLiteral(QUVERA_FAULTY_TOKEN_MODULE), ca_.filePath(QStringLiteral("pkcs11.log")));
        a1_ = certificates_->makePkcs12(signer_, kPassword,
                                        TestCertificates::Pkcs12Encryption::Legacy,
                                        QStringLiteral("maria"));
    }

    void init() { ui::programSettings()->clear(); }

    void cleanupTestCase() { spied_.reset(); }

    void signedReportIsSavedAndVerifies()
    {
        AssessmentFixture f;
        f.exec("UPDATE Parametro SET nome = 'Metalúrgica Souza/Filhos'");
        QTemporaryDir home;
        EnvironmentSetting homeSetting("HOME", QFile::encodeName(home.path()));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString target = home.path() + QStringLiteral("/Documents/Relatorio-") +
                               QStringLiteral("Metalúrgica Souza_Filhos-") + day +
                               QStringLiteral("-assinado.pdf");

        SigningUser user;
        user.certificate = a1_;
        user.password = kPassword;
        user.target = target;
        // The user takes a while in the save dialog.
        user.saveDialogMs = 1500;
        const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
        saveSignedReport(f);
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(!user.stalled());

        QCOMPARE(user.windows(), QStringList({QStringLiteral("frmAssinar"),
                                              QStringLiteral("SaveSignedReportDialog")}));
        QVERIFY(user.signButtonWaited);
        QCOMPARE(user.proposed(), target);
        QVERIFY2(user.whoSigns.contains(QStringLiteral("MARIA DA SILVA")),
                 qPrintable(user.whoSigns));
        QVERIFY(user.whoSigns.contains(QStringLiteral("AC Intermediaria de Teste")));
        QVERIFY(user.whoSigns.contains(QStringLiteral("***.456.789-**")));
        QVERIFY(!user.whoSigns.contains(QStringLiteral("12345678901")));
        QCOMPARE(
            QDir(home.path() + QStringLiteral("/Documents")).entryList(QDir::Files | QDir::Hidden),
            QStringList{QFileInfo(target).fileName()});

        QVERIFY(verifiedByPdfsig(target));

        // The line under the references says who signed, and when.
        const QString text =
            testing::runTool(QStringLiteral("pdftotext"),
                             {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                              QStringLiteral("1"), target, QStringLiteral("-")});
        const QRegularExpression line(QStringLiteral(
            "Assinado digitalmente por MARIA DA SILVA em (\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d)"));
        const QRegularExpressionMatch found = line.match(text);
        QVERIFY2(found.hasMatch(), qPrintable(text));
        const QDateTime when =
            QDateTime::fromString(found.captured(1), QStringLiteral("dd/MM/yyyy HH:mm"));
        QVERIFY(when >= before && when <= after);
        QVERIFY(!text.contains(QStringLiteral("12345678901")));
        // The file is signed after the save dialog closed, and page 1 tells
        // that time: the signature's own.
        static const QRegularExpression signedAt(QStringLiteral("/M \\(D:(\\d{14})Z\\)"));
        const QRegularExpressionMatch stamp =
            signedAt.match(QString::fromLatin1(testing::fileBytes(target)));
        QVERIFY(stamp.hasMatch());
        QDateTime signingTime =
            QDateTime::fromString(stamp.captured(1), QStringLiteral("yyyyMMddHHmmss"));
        signingTime.setTimeSpec(Qt::UTC);
        QVERIFY2(signingTime.toMSecsSinceEpoch() / 1000 >=
                     (user.saveDialogShown().toMSecsSinceEpoch() + user.saveDialogMs) / 1000,
                 qPrintable(signingTime.toString(Qt::ISODate) + QStringLiteral(" < ") +
                            user.saveDialogShown().toString(Qt::ISODateWithMs)));
        QCOMPARE(found.captured(1),
                 signingTime.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));

        // Still an archival PDF, and no secret in it or in the settings.
        const QString info = testing::runTool(QStringLiteral("pdfinfo"), {target});
        QCOMPARE(testing::pdfInfoField(info, QStringLiteral("PDF version")), QStringLiteral("1.4"));
        QCOMPARE(testing::pdfPageCount(info), 2);
        QVERIFY(!testing::fileBytes(target).contains(kPassword));
        QVERIFY(!testing::fileBytes(ui::programSettings()->fileName()).contains(kPassword));
        // The choice and the file are remembered, for the next time.
        QCOMPARE(ui::programSettings()->value(QStringLiteral("Assinatura/certificado")).toString(),
                 a1_);
        QCOMPARE(ui::programSettings()->value(QStringLiteral("Assinatura/tipo")).toString(),
                 QStringLiteral("A1"));
    }

    void refusalIsToldAndNothingIsWritten_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("says");
        QTest::newRow("wrong password") << Refusal::WrongPassword << QStringLiteral("senha");
        QTest::newRow("expired certificate") << Refusal::Expired << QStringLiteral("expirou");
        QTest::newRow("not for signing") << Refusal::NoSigningUsage << QStringLiteral("assin");
        QTest::newRow("folder that cannot be written")
            << Refusal::FolderNotWritable << QStringLiteral("não foi salvo");
    }

    void refusalIsToldAndNothingIsWritten()
    {
        QFETCH(Refusal, refusal);
        QFETCH(QString, says);
        AssessmentFixture f;
        QTemporaryDir out;
        SigningUser user;
        user.certificate = a1_;
        user.password = kPassword;
        user.target = out.filePath(QStringLiteral("r-assinado.pdf"));
        switch (refusal) {
        case Refusal::WrongPassword:
            user.password = QByteArrayLiteral("Acao#2026");
            break;
        case Refusal::Expired: {
            TestCertificates::SignerOptions expired;
            expired.name = QStringLiteral("expired");
            expired.notBefore = QDateTime::currentDateTimeUtc().addYears(-2);
            expired.notAfter = QDateTime::currentDateTimeUtc().addDays(-3);
            user.certificate = certificates_->makePkcs12(
                certificates_->makeSigner(expired), kPassword,
                TestCertificates::Pkcs12Encryption::Aes, QStringLiteral("expired"));
            break;
        }
        case Refusal::NoSigningUsage: {
            TestCertificates::SignerOptions encipher;
            encipher.name = QStringLiteral("encipher");
            encipher.keyUsage = QStringLiteral("critical, keyEncipherment");
            user.certificate = certificates_->makePkcs12(
                certificates_->makeSigner(encipher), kPassword,
                TestCertificates::Pkcs12Encryption::Aes, QStringLiteral("encipher"));
            break;
        }
        case Refusal::FolderNotWritable: {
            // A folder in the way of the file: nothing can be made there.
            QFile blocker(out.filePath(QStringLiteral("bloqueio")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            user.target = out.filePath(QStringLiteral("bloqueio/r-assinado.pdf"));
            break;
        }
        }
        const QStringList before = QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden);
        saveSignedReport(f);
        QVERIFY(!user.stalled());
        QVERIFY2(user.boxText().contains(says, Qt::CaseInsensitive), qPrintable(user.boxText()));
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        QVERIFY(!QFile::exists(user.target));
    }

    // A3 tokens, reached as every configured token is, through p11-kit: the
    // file verifies, its CMS carries the signer's chain and nothing else, the
    // key signs once, and every refusal writes nothing.
    void tokenSignsTheReport_data()
    {
        QTest::addColumn<TokenCase>("arranged");
        QTest::addColumn<QString>("refusal"); // in the box; empty when it saves
        QTest::newRow("right PIN") << TokenCase::RightPin << QString();
        QTest::newRow("wrong PIN") << TokenCase::WrongPin << QStringLiteral("PIN");
        QTest::newRow("two identities on the token") << TokenCase::TwoIdentities << QString();
        QTest::newRow("key that wants the PIN before each use")
            << TokenCase::AlwaysAuthenticate << QString();
        QTest::newRow("reader with its own keypad") << TokenCase::PinOnReader << QString();
        QTest::newRow("slow token") << TokenCase::SlowToken << QString();
        QTest::newRow("window closed while the token works")
            << TokenCase::ClosedWhileWaiting << QString();
        QTest::newRow("token pulled out at the signature")
            << TokenCase::PulledOutAtSigning << QStringLiteral("removido");
    }

    void tokenSignsTheReport()
    {
        QFETCH(TokenCase, arranged);
        QFETCH(QString, refusal);
        QTemporaryDir tokenFolder;
        testing::SoftTokens tokens(tokenFolder.path());
        tokens.addToken(kTokenLabel, kPin);
        tokens.importKey(kTokenLabel, kPin, signer_.key, "\x01", QStringLiteral("Maria"),
                         arranged == TokenCase::AlwaysAuthenticate);
        tokens.importCertificate(kTokenLabel, kPin, signer_.certificate, "\x01",
                                 QStringLiteral("Maria"));
        tokens.importCertificate(kTokenLabel, kPin, certificates_->intermediateCertificate(),
                                 "\x11", QStringLiteral("AC"));
        tokens.importCertificate(kTokenLabel, kPin, certificates_->rootCertificate(), "\x10",
                                 QStringLiteral("AC Raiz"));
        if (arranged == TokenCase::TwoIdentities) {
            tokens.importKey(kTokenLabel, kPin, other_.key, "\x02", QStringLiteral("Joao"));
            tokens.importCertificate(kTokenLabel, kPin, other_.certificate, "\x02",
                                     QStringLiteral("Joao"));
            tokens.importCertificate(kTokenLabel, kPin, encipherer_.certificate, "\x03",
                                     QStringLiteral("Cifra"));
        }
        if (!spied_->registered())
            QSKIP("the test's token module cannot be registered with p11-kit (not root)");
        // The spy reads where it logs once, when first loaded: one log for
        // every case, counted from here.
        const int signInitsBefore = spied_->calls(QStringLiteral("C_SignInit"));
        const int signsBefore = spied_->calls(QStringLiteral("C_Sign"));
        const qsizetype contextLoginsBefore =
            spied_->log().count(QStringLiteral("CKU_CONTEXT_SPECIFIC"));
        const bool slow =
            arranged == TokenCase::SlowToken || arranged == TokenCase::ClosedWhileWaiting;
        EnvironmentSetting delay("QUVERA_TOKEN_DELAY_MS", "1500", slow);
        EnvironmentSetting fault("QUVERA_TOKEN_FAULT",
                                 arranged == TokenCase::PinOnReader          ? "protected-path"
                                 : arranged == TokenCase::PulledOutAtSigning ? "removed-at-signing"
                                                                             : "");
        EnvironmentSetting readerPin("QUVERA_TOKEN_READER_PIN", kPin);

        AssessmentFixture f;
        QTemporaryDir out;
        SigningUser user;
        user.onToken = true;
        user.holder = QStringLiteral("MARIA DA SILVA");
        user.password = arranged == TokenCase::WrongPin ? QByteArrayLiteral("0000") : kPin;
        user.typesPin = arranged != TokenCase::PinOnReader;
        user.closeWhileWaiting = arranged == TokenCase::ClosedWhileWaiting;
        user.target = out.filePath(QStringLiteral("r-assinado.pdf"));
        saveSignedReport(f);
        QVERIFY(!user.stalled());
        // The module is let go on the signing thread: the next case starts
        // on a fresh one.
        QVERIFY(signingThreadDrained());

        QVERIFY2(user.whoSigns.contains(QStringLiteral("***.456.789-**")),
                 qPrintable(user.whoSigns));
        QVERIFY(user.statusIsAnAlert);
        QVERIFY(!user.signButtonEnabledWhileWaiting);
        QCOMPARE(user.signableWithoutPin, arranged == TokenCase::PinOnReader);
        QCOMPARE(user.statuses.contains(kPinOnReader), arranged == TokenCase::PinOnReader);
        if (slow)
            QVERIFY2(user.statuses.contains(kWaitingForToken),
                     qPrintable(user.statuses.join(QLatin1Char('|'))));
        if (arranged == TokenCase::SlowToken) {
            // The window's timers ran while the token worked.
            QVERIFY2(user.ticksWhileWaiting > 10,
                     qPrintable(QString::number(user.ticksWhileWaiting)));
        }
        const QStringList written =
            QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        if (!refusal.isEmpty() || arranged == TokenCase::ClosedWhileWaiting) {
            QVERIFY2(user.boxText().contains(refusal), qPrintable(user.boxText()));
            QVERIFY2(written.isEmpty(), qPrintable(written.join(QLatin1Char(' '))));
            return;
        }
        QVERIFY2(user.boxText().isEmpty(), qPrintable(user.boxText()));
        QVERIFY(verifiedByPdfsig(user.target));
        QCOMPARE(certificatesInSignature(user.target),
                 QStringList({QStringLiteral("AC Intermediaria de Teste"),
                              QStringLiteral("AC Raiz de Teste"),
                              QStringLiteral("MARIA DA SILVA:12345678901")}));
        // One use of the key: one signature by the token.
        QCOMPARE(spied_->calls(QStringLiteral("C_SignInit")) - signInitsBefore, 1);
        QCOMPARE(spied_->calls(QStringLiteral("C_Sign")) - signsBefore, 1);
        // The key that wants it got its context-specific login, once.
        QCOMPARE(spied_->log().count(QStringLiteral("CKU_CONTEXT_SPECIFIC")) - contextLoginsBefore,
                 arranged == TokenCase::AlwaysAuthenticate ? 1 : 0);
        QCOMPARE(ui::programSettings()->value(QStringLiteral("Assinatura/tipo")).toString(),
                 QStringLiteral("A3"));
        QVERIFY(!testing::fileBytes(user.target).contains(kPin));
    }

    // A report with laudo pages signed with the certificate of someone other
    // than the laudo's professional, by name or by CPF, is told once the
    // certificate is opened, before the save dialog: "Voltar" keeps the
    // signing window and writes nothing, "Continuar" signs as before. The
    // same person written with other case, accents and blanks is not told,
    // nor anyone without a laudo. An incomplete laudo is told first, before
    // the signing window.
    void otherHolderIsToldBeforeSigning_data()
    {
        QTest::addColumn<bool>("withLaudo");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("windows");
        QTest::addColumn<QString>("told");
        const QString signing = QStringLiteral("frmAssinar");
        const QString box = QStringLiteral("MessageBox");
        const QString save = QStringLiteral("SaveSignedReportDialog");
        const QString maria = QStringLiteral("Maria da Silva");
        const QString mariaCpf = QStringLiteral("123.456.789-01"); // the certificate's
        QTest::newRow("another name, Voltar")
            << true << QStringLiteral("José da Conceição") << mariaCpf << QMessageBox::No
            << QStringList({signing, box})
            << QStringLiteral("O certificado escolhido não parece ser do responsável técnico do "
                              "laudo.\r\n\r\nTitular do certificado: MARIA DA SILVA\r\n"
                              "Responsável técnico do laudo: José da Conceição\r\n\r\n"
                              "Assinar assim mesmo?");
        const QString otherCpf =
            QStringLiteral("O certificado escolhido não parece ser do responsável técnico do "
                           "laudo.\r\n\r\nO CPF do certificado (***.456.789-**) não é o do "
                           "responsável técnico.\r\n\r\nAssinar assim mesmo?");
        QTest::newRow("another CPF, Voltar")
            << true << maria << QStringLiteral("529.982.247-25") << QMessageBox::No
            << QStringList({signing, box}) << otherCpf;
        QTest::newRow("another CPF, Continuar")
            << true << maria << QStringLiteral("529.982.247-25") << QMessageBox::Yes
            << QStringList({signing, box, save}) << otherCpf;
        QTest::newRow("the same person, other case and accents")
            << true << QStringLiteral(" MÁRIA  da silva ") << mariaCpf << QMessageBox::No
            << QStringList({signing, save}) << QString();
        QTest::newRow("no laudo") << false << QString() << QString() << QMessageBox::No
                                  << QStringList({signing, save}) << QString();
        QTest::newRow("an incomplete laudo, Voltar")
            << true << QString() << mariaCpf << QMessageBox::No << QStringList({box})
            << QStringLiteral("Falta informar no laudo:\r\n\r\nNome do responsável "
                              "técnico\r\n\r\nContinuar assim mesmo?");
    }

    void otherHolderIsToldBeforeSigning()
    {
        QFETCH(bool, withLaudo);
        QFETCH(QString, name);
        QFETCH(QString, cpf);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QStringList, windows);
        QFETCH(QString, told);
        store::LaudoRecord laudo;
        if (withLaudo) {
            laudo = testing::filledLaudo();
            laudo.professional.name = name;
            laudo.professional.cpf = cpf;
        }
        AssessmentFixture f;
        QTemporaryDir out;
        SigningUser user;
        user.certificate = a1_;
        user.password = kPassword;
        user.question = answer;
        user.target = out.filePath(QStringLiteral("r-assinado.pdf"));
        saveSignedReport(f, laudo);
        QVERIFY(!user.stalled());
        QCOMPARE(user.windows().join(QStringLiteral(", ")), windows.join(QStringLiteral(", ")));
        QCOMPARE(user.boxText(), told);
        if (!told.isEmpty())
            QCOMPARE(user.boxTitle(), windows.first() == QStringLiteral("MessageBox")
                                          ? QStringLiteral("Laudo incompleto")
                                          : QStringLiteral("Assinar relatório"));
        QCOMPARE(QFile::exists(user.target),
                 windows.endsWith(QStringLiteral("SaveSignedReportDialog")));
    }

    // A certificate chosen on a token is compared as a file's is: João's
    // laudo signed with Maria's certificate is told, by name and by CPF, and
    // "Voltar" signs nothing; João's own certificate signs without a word.
    void tokenCertificateOfAnotherHolderIsTold_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("told");
        QTest::newRow("another holder")
            << QStringLiteral("MARIA DA SILVA")
            << QStringLiteral("O certificado escolhido não parece ser do responsável técnico do "
                              "laudo.\r\n\r\nTitular do certificado: MARIA DA SILVA\r\n"
                              "Responsável técnico do laudo: João de Souza\r\nO CPF do "
                              "certificado (***.456.789-**) não é o do responsável técnico."
                              "\r\n\r\nAssinar assim mesmo?");
        QTest::newRow("the professional's own") << QStringLiteral("JOAO DE SOUZA") << QString();
    }

    void tokenCertificateOfAnotherHolderIsTold()
    {
        QFETCH(QString, holder);
        QFETCH(QString, told);
        QTemporaryDir tokenFolder;
        testing::SoftTokens tokens(tokenFolder.path());
        tokens.addToken(kTokenLabel, kPin);
        tokens.importKey(kTokenLabel, kPin, signer_.key, "\x01", QStringLiteral("Maria"));
        tokens.importCertificate(kTokenLabel, kPin, signer_.certificate, "\x01",
                                 QStringLiteral("Maria"));
        tokens.importKey(kTokenLabel, kPin, other_.key, "\x02", QStringLiteral("Joao"));
        tokens.importCertificate(kTokenLabel, kPin, other_.certificate, "\x02",
                                 QStringLiteral("Joao"));
        if (!spied_->registered())
            QSKIP("the test's token module cannot be registered with p11-kit (not root)");
        store::LaudoRecord laudo = testing::filledLaudo();
        laudo.professional.name = QStringLiteral("João de Souza");
        laudo.professional.cpf = QStringLiteral("987.654.321-00"); // João's certificate's
        const int signsBefore = spied_->calls(QStringLiteral("C_Sign"));

        AssessmentFixture f;
        QTemporaryDir out;
        SigningUser user;
        user.onToken = true;
        user.holder = holder;
        user.password = kPin;
        user.question = QMessageBox::No;
        user.target = out.filePath(QStringLiteral("r-assinado.pdf"));
        saveSignedReport(f, laudo);
        QVERIFY(!user.stalled());
        QVERIFY(signingThreadDrained());

        QCOMPARE(user.boxText(), told);
        QCOMPARE(QFile::exists(user.target), told.isEmpty());
        QCOMPARE(spied_->calls(QStringLiteral("C_Sign")) - signsBefore, told.isEmpty() ? 1 : 0);
    }

    // "Salvar em PDF" proposes the folder the last report was saved in, as
    // the signed report does.
    void plainReportProposesTheLastReportsFolder()
    {
        AssessmentFixture f;
        QTemporaryDir home;
        EnvironmentSetting homeSetting("HOME", QFile::encodeName(home.path()));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        QTemporaryDir out;
        {
            SigningUser user;
            user.certificate = a1_;
            user.password = kPassword;
            user.target = out.filePath(QStringLiteral("r-assinado.pdf"));
            saveSignedReport(f);
            QVERIFY(QFile::exists(user.target));
        }
        SigningUser user; // cancels the save dialog
        report::CurrentPrinter current;
        NoPrinters printers;
        results::frmResultados window(f.database(), printers, current, {});
        QVERIFY(window.Form_Load());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QAbstractButton *>(QStringLiteral("cmdSalvarPdf"))->click();
        QCOMPARE(user.windows(), QStringList{QStringLiteral("SaveReportDialog")});
        QCOMPARE(QFileInfo(user.proposed()).absolutePath(),
                 QFileInfo(out.path()).absoluteFilePath());
    }

    // The tokens are reached through the module named in the environment or
    // in the user's settings, the environment's first; with none named, as
    // every configured token is, through p11-kit.
    void tokensAreReachedThroughTheNamedModule_data()
    {
        const QString environment = QStringLiteral("/nonexistent/from-environment.so");
        const QString settings = QStringLiteral("/nonexistent/from-settings.so");
        QTest::addColumn<QString>("inEnvironment");
        QTest::addColumn<QString>("inSettings");
        QTest::addColumn<QString>("reached");
        QTest::newRow("named in the environment") << environment << QString() << environment;
        QTest::newRow("named in the settings") << QString() << settings << settings;
        QTest::newRow("named in both") << environment << settings << environment;
        QTest::newRow("named nowhere") << QString() << QString() << QString();
    }

    void tokensAreReachedThroughTheNamedModule()
    {
        QFETCH(QString, inEnvironment);
        QFETCH(QString, inSettings);
        QFETCH(QString, reached);
        EnvironmentSetting module("QUVERA_PKCS11_MODULE", QFile::encodeName(inEnvironment),
                                  !inEnvironment.isEmpty());
        if (!inSettings.isEmpty())
            ui::programSettings()->setValue(QStringLiteral("Assinatura/modulo"), inSettings);
        results::frmAssinar window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QRadioButton *>(QStringLiteral("optA3"))->click();
        // The tokens are listed off the window's thread.
        auto *list = window.findChild<QListWidget *>(QStringLiteral("lstCertificados"));
        QTRY_VERIFY_WITH_TIMEOUT(list->count() > 0, 20000);
        const QString listed = list->item(0)->text();
        if (reached.isEmpty())
            QVERIFY2(!listed.contains(QStringLiteral("O módulo de tokens")), qPrintable(listed));
        else
            QVERIFY2(listed.contains(QStringLiteral("O módulo de tokens ") + reached),
                     qPrintable(listed));
    }

private:
    // pdfsig, with the test's root CA trusted, finds the whole file signed.
    bool verifiedByPdfsig(const QString &pdf)
    {
        QTemporaryDir nss;
        const QString db = QStringLiteral("sql:") + nss.path();
        if (QProcess::execute(QStringLiteral("certutil"),
                              {QStringLiteral("-N"), QStringLiteral("-d"), db,
                               QStringLiteral("--empty-password")}) != 0 ||
            QProcess::execute(QStringLiteral("certutil"),
                              {QStringLiteral("-A"), QStringLiteral("-n"), QStringLiteral("ca"),
                               QStringLiteral("-t"), QStringLiteral("CT,C,C"), QStringLiteral("-i"),
                               certificates_->rootCertificate(), QStringLiteral("-d"), db}) != 0)
            return false;
        const QString verdict =
            testing::runTool(QStringLiteral("pdfsig"), {QStringLiteral("-nssdir"), db, pdf});
        if (!verdict.contains(QStringLiteral("Signature is Valid.")) ||
            !verdict.contains(QStringLiteral("Certificate is Trusted.")) ||
            !verdict.contains(QStringLiteral("Total document signed"))) {
            qWarning("%s", qPrintable(verdict));
            return false;
        }
        return true;
    }

    // The common names of the certificates the file's CMS carries, sorted;
    // empty unless openssl verifies the CMS over the bytes the file says it
    // signs, with the test's root trusted.
    QStringList certificatesInSignature(const QString &pdf)
    {
        const std::optional<PdfSignatureParts> parts = signatureParts(testing::fileBytes(pdf));
        QTemporaryDir dir;
        const QString cms = dir.filePath(QStringLiteral("cms.der"));
        const QString content = dir.filePath(QStringLiteral("content.bin"));
        QFile cmsFile(cms);
        QFile contentFile(content);
        if (!parts || !cmsFile.open(QIODevice::WriteOnly) || cmsFile.write(parts->cms) < 0 ||
            !contentFile.open(QIODevice::WriteOnly) || contentFile.write(parts->signedBytes) < 0)
            return {};
        cmsFile.close();
        contentFile.close();
        QProcess verify;
        verify.start(QStringLiteral("openssl"),
                     {QStringLiteral("cms"), QStringLiteral("-verify"), QStringLiteral("-inform"),
                      QStringLiteral("DER"), QStringLiteral("-in"), cms, QStringLiteral("-binary"),
                      QStringLiteral("-content"), content, QStringLiteral("-CAfile"),
                      certificates_->rootCertificate(), QStringLiteral("-purpose"),
                      QStringLiteral("any"), QStringLiteral("-out"), QStringLiteral("/dev/null")});
        if (!verify.waitForFinished(30000) || verify.exitCode() != 0) {
            qWarning("%s", verify.readAllStandardError().constData());
            return {};
        }
        const QString printed = testing::runTool(
            QStringLiteral("openssl"),
            {QStringLiteral("pkcs7"), QStringLiteral("-inform"), QStringLiteral("DER"),
             QStringLiteral("-in"), cms, QStringLiteral("-print_certs"), QStringLiteral("-noout")});
        static const QRegularExpression subject(QStringLiteral("^subject=.*CN = ([^,\n]+)$"),
                                                QRegularExpression::MultilineOption);
        QStringList names;
        for (auto it = subject.globalMatch(printed); it.hasNext();)
            names << it.next().captured(1).trimmed();
        names.sort();
        return names;
    }

    // Waits, boundedly, for the jobs queued on the signing thread to end.
    bool signingThreadDrained()
    {
        bool drained = false;
        QObject receiver;
        report::sign::runOnSigningThread(
            &receiver, [] { return true; }, [&drained](bool) { drained = true; });
        return QTest::qWaitFor([&drained] { return drained; }, 20000);
    }

    void saveSignedReport(const AssessmentFixture &f, const store::LaudoRecord &laudo = {})
    {
        report::CurrentPrinter current;
        NoPrinters printers;
        results::frmResultados window(f.database(), printers, current, {});
        QVERIFY(window.Form_Load());
        window.setLaudo(laudo, QStringLiteral("Metalúrgica Souza"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QAbstractButton *>(QStringLiteral("cmdSalvarPdfAssinado"))->click();
    }

    QTemporaryDir ca_;
    std::unique_ptr<TestCertificates> certificates_;
    TestCertificates::Signer signer_;
    TestCertificates::Signer other_;      // another holder, with a key of its own
    TestCertificates::Signer encipherer_; // an encipherment certificate
    std::unique_ptr<testing::SpiedTokenModule> spied_;
    QString a1_;
};

QTEST_MAIN(SignedReportTest)

#include "tst_signed_report.moc"
