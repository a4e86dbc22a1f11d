// The signed report, from the results window: the signing window, the save
// dialog and the file, checked by tools that share no code with the program
// (pdfsig with a throwaway NSS database, pdftotext, pdfinfo), and the
// refusals, each told in a box with no file written.
#include "results/ResultsWindow.h"
#include "support/EnvironmentSetting.h"
#include "support/ModalDriver.h"
#include "support/PdfTools.h"
#include "support/TestCertificates.h"
#include "support/TestFiles.h"
#include "ui/ProgramSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using testing::AssessmentFixture;
using testing::EnvironmentSetting;
using testing::TestCertificates;

const QByteArray kPassword = QByteArrayLiteral("Ação#2026 çãé!");

struct NoPrinters final : results::PrinterList {
    QStringList printerNames() const override { return {}; }
    QString defaultPrinterName() const override { return {}; }
};

// What the user does in each window as it comes up, and what each showed.
class SigningUser {
public:
    QString certificate;
    QByteArray password;
    bool onToken = false; // a certificate on a token, with `password` as its PIN
    QString target;       // chosen in the save dialog; empty cancels it

    QStringList windows;          // the object names, in order
    QString whoSigns;             // the signing window's "who signs" text
    QString proposed;             // the save dialog's proposed path
    QString boxTitle;             // the first message box's
    QString boxText;
    bool signButtonWaited = false; // disabled until certificate and password were given

    SigningUser()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { poll(); });
        timer_.start();
    }

private:
    void poll()
    {
        handled_.removeIf([](const QPointer<QWidget> &w) { return w.isNull(); });
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || handled_.contains(modal))
            return;
        handled_.append(modal);
        windows << modal->objectName();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (boxTitle.isEmpty()) {
                boxTitle = box->windowTitle();
                boxText = box->text();
            }
            QTimer::singleShot(0, box, [box] { testing::clickOk(box); });
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            proposed = dialog->selectedFiles().value(0);
            if (!target.isEmpty())
                dialog->selectFile(target);
            QTimer::singleShot(0, dialog, [dialog, chosen = target] {
                if (chosen.isEmpty())
                    dialog->reject();
                else
                    static_cast<QDialog *>(dialog)->accept();
            });
        } else if (modal->objectName() == QStringLiteral("frmAssinar")) {
            fillIn(modal);
        } else {
            modal->close();
        }
    }

    void fillIn(QWidget *window)
    {
        auto *sign = window->findChild<QPushButton *>(QStringLiteral("cmdAssinar"));
        if (onToken) {
            window->findChild<QRadioButton *>(QStringLiteral("optA3"))->click();
            signButtonWaited = !sign->isEnabled();
            window->findChild<QLineEdit *>(QStringLiteral("txtPin"))
                ->setText(QString::fromUtf8(password));
            whoSigns = window->findChild<QLabel *>(QStringLiteral("lblQuemAssina"))->text();
            clickToSign(window, sign);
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
        clickToSign(window, sign);
    }

    static void clickToSign(QWidget *window, QPushButton *sign)
    {
        QTimer::singleShot(0, sign, [sign, window] {
            sign->click();
            // A refusal keeps the window: leave it once its box is answered.
            QTimer::singleShot(200, window, [window] {
                if (window->isVisible())
                    window->close();
            });
        });
    }

    QTimer timer_;
    QList<QPointer<QWidget>> handled_;
};

enum class Refusal { WrongPassword, Expired, NoSigningUsage, FolderNotWritable };

} // namespace

class SignedReportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        certificates_ = std::make_unique<TestCertificates>(ca_.path());
        signer_ = certificates_->makeSigner({});
        a1_ = certificates_->makePkcs12(signer_, kPassword,
                                        TestCertificates::Pkcs12Encryption::Legacy,
                                        QStringLiteral("maria"));
    }

    void init() { ui::programSettings()->clear(); }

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
        const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
        saveSignedReport(f);
        const QDateTime after = QDateTime::currentDateTime();

        QCOMPARE(user.windows, QStringList({QStringLiteral("frmAssinar"),
                                            QStringLiteral("SaveSignedReportDialog")}));
        QVERIFY(user.signButtonWaited);
        QCOMPARE(user.proposed, target);
        QVERIFY2(user.whoSigns.contains(QStringLiteral("MARIA DA SILVA")), qPrintable(user.whoSigns));
        QVERIFY(user.whoSigns.contains(QStringLiteral("AC Intermediaria de Teste")));
        QVERIFY(user.whoSigns.contains(QStringLiteral("***.456.789-**")));
        QVERIFY(!user.whoSigns.contains(QStringLiteral("12345678901")));
        QCOMPARE(QDir(home.path() + QStringLiteral("/Documents")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(target).fileName()});

        QVERIFY(verifiedByPdfsig(target));

        // The line under the references says who signed, and when.
        const QString text = testing::runTool(
            QStringLiteral("pdftotext"),
            {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
             target, QStringLiteral("-")});
        const QRegularExpression line(QStringLiteral(
            "Assinado digitalmente por MARIA DA SILVA em (\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d)"));
        const QRegularExpressionMatch found = line.match(text);
        QVERIFY2(found.hasMatch(), qPrintable(text));
        const QDateTime when =
            QDateTime::fromString(found.captured(1), QStringLiteral("dd/MM/yyyy HH:mm"));
        QVERIFY(when >= before && when <= after);
        QVERIFY(!text.contains(QStringLiteral("12345678901")));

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
        QVERIFY2(user.boxText.contains(says, Qt::CaseInsensitive), qPrintable(user.boxText));
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        QVERIFY(!QFile::exists(user.target));
    }

    // An A3 token, reached as every configured token is, through p11-kit.
    void tokenSignsTheReport_data()
    {
        QTest::addColumn<bool>("rightPin");
        QTest::newRow("right PIN") << true;
        QTest::newRow("wrong PIN") << false;
    }

    void tokenSignsTheReport()
    {
        QFETCH(bool, rightPin);
        QTemporaryDir tokenFolder;
        testing::SoftTokens tokens(tokenFolder.path());
        // Long enough not to turn up by chance in the signature's hex digits.
        const QByteArray pin = QByteArrayLiteral("pin-quvera-4711");
        const QString label = QStringLiteral("Token de Teste");
        tokens.addToken(label, pin);
        tokens.importKey(label, pin, signer_.key, "\x01", QStringLiteral("Maria"));
        tokens.importCertificate(label, pin, signer_.certificate, "\x01", QStringLiteral("Maria"));
        tokens.importCertificate(label, pin, certificates_->intermediateCertificate(), "\x11",
                                 QStringLiteral("AC"));

        AssessmentFixture f;
        QTemporaryDir out;
        SigningUser user;
        user.onToken = true;
        user.password = rightPin ? pin : QByteArrayLiteral("0000");
        user.target = out.filePath(QStringLiteral("r-assinado.pdf"));
        saveSignedReport(f);

        QVERIFY(user.signButtonWaited);
        QVERIFY2(user.whoSigns.contains(QStringLiteral("***.456.789-**")), qPrintable(user.whoSigns));
        if (!rightPin) {
            QVERIFY2(user.boxText.contains(QStringLiteral("PIN")), qPrintable(user.boxText));
            QVERIFY(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
            return;
        }
        QVERIFY2(user.boxText.isEmpty(), qPrintable(user.boxText));
        QVERIFY(verifiedByPdfsig(user.target));
        QCOMPARE(ui::programSettings()->value(QStringLiteral("Assinatura/tipo")).toString(),
                 QStringLiteral("A3"));
        QVERIFY(!testing::fileBytes(user.target).contains(pin));
    }

private:
    // pdfsig, with the test's root CA trusted, finds the whole file signed.
    bool verifiedByPdfsig(const QString &pdf)
    {
        QTemporaryDir nss;
        const QString db = QStringLiteral("sql:") + nss.path();
        if (QProcess::execute(QStringLiteral("certutil"), {QStringLiteral("-N"), QStringLiteral("-d"),
                                                            db, QStringLiteral("--empty-password")}) != 0 ||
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

    void saveSignedReport(const AssessmentFixture &f)
    {
        results::CurrentPrinter current;
        NoPrinters printers;
        results::frmResultados window(f.database(), printers, current, {});
        QVERIFY(window.Form_Load());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QAbstractButton *>(QStringLiteral("cmdSalvarPdfAssinado"))->click();
    }

    QTemporaryDir ca_;
    std::unique_ptr<TestCertificates> certificates_;
    TestCertificates::Signer signer_;
    QString a1_;
};

QTEST_MAIN(SignedReportTest)

#include "tst_signed_report.moc"
