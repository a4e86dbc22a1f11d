// One whole assessment through the real windows: the company, the screening
// answers, a filled questionnaire, the results with their colours, the report
// on a CUPS printer, and a second start that finds every stored answer.
#include "app/Menu.h"
#include "app/Program.h"
#include "catalogue/HazardCatalogue.h"
#include "store/DatabaseLocation.h"
#include "support/CupsServer.h"
#include "support/DatabasePath.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kPrinter = QStringLiteral("QuveraE2E");

template <typename T = QAbstractButton>
T *child(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (found == nullptr)
        qFatal("%s has no %s", qPrintable(window->objectName()), qPrintable(name));
    return found;
}

void click(QWidget *window, const QString &name)
{
    QTest::mouseClick(child(window, name), Qt::LeftButton);
}

QLabel *resultBox(QWidget *window, int hazard)
{
    for (auto *box : window->findChildren<QLabel *>(QStringLiteral("lblResult"))) {
        if (box->property("Index").toInt() == hazard)
            return box;
    }
    qFatal("no result box %d", hazard);
}

// Runs `handler` on the next modal window; kept alive until it has run.
struct Expect {
    std::unique_ptr<testing::ModalWatcher> watcher;
    QString seen;
    Expect(const QString &name, std::function<void(QWidget *)> handler)
        : watcher(std::make_unique<testing::ModalWatcher>([this, name, handler](QWidget *window) {
              seen = window->objectName();
              if (seen != name) {
                  qWarning("expected %s, got %s", qPrintable(name), qPrintable(seen));
                  window->close();
                  return;
              }
              handler(window);
          }))
    {
    }
};

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::CupsServer> cups_;

private Q_SLOTS:
    void initTestCase()
    {
        app::usePortugueseLocale();
        const QString reason = testing::CupsServer::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        cups_ = std::make_unique<testing::CupsServer>();
        QString why;
        QVERIFY2(cups_->start(&why), qPrintable(why));
        qputenv("CUPS_SERVER", cups_->address().toLocal8Bit());
        QVERIFY2(cups_->addPdfPrinter(kPrinter, &why), qPrintable(why));
    }

    void cleanupTestCase() { cups_.reset(); }

    void wholeAssessment()
    {
        QTemporaryDir folder;
        testing::makeAssessmentFile(testing::databasePath(folder.path()));

        {
            app::ProgramState state(QFile::encodeName(folder.path()));
            const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
            QVERIFY(menu);
            menu->show();
            QVERIFY(QTest::qWaitForWindowExposed(menu.get()));

            bool printed = false;
            std::unique_ptr<Expect> screening;
            // The company, then straight on to the screening form.
            Expect company(QStringLiteral("frmCadastro"), [&](QWidget *form) {
                QTest::keyClicks(child<QLineEdit>(form, QStringLiteral("txtNome")),
                                 QStringLiteral("Metalurgica Exemplo Ltda"));
                QTest::keyClicks(child<QLineEdit>(form, QStringLiteral("txtRamo")),
                                 QStringLiteral("Metalurgia"));
                // Watched from here: the screening form opens once this one has closed.
                screening =
                    std::make_unique<Expect>(QStringLiteral("frmAnalise"), [&](QWidget *analise) {
                        // "Sim" on noise: its questionnaire opens and is filled.
                        Expect noise(QStringLiteral("frmTela1"), [](QWidget *tela) {
                            click(tela, QStringLiteral("opt1N")); // no measurement: 8
                            click(tela, QStringLiteral("opt2S")); // above the limit: 5
                            click(tela, QStringLiteral("opt4N")); // protection not used: 10
                            click(tela, QStringLiteral("opt5S"));
                            click(tela, QStringLiteral("opt7NS")); // "Nem sempre": 8
                            click(tela, QStringLiteral("cmdSair"));
                        });
                        click(analise, QStringLiteral("opt1S"));
                        QVERIFY(!noise.seen.isEmpty());
                        QCOMPARE(child<QLabel>(analise, QStringLiteral("Label1"))
                                     ->palette()
                                     .color(QPalette::WindowText),
                                 QColor(255, 0, 0));
                        for (int n = 2; n <= 15; ++n)
                            click(analise, QStringLiteral("opt%1N").arg(n));
                        QVERIFY(child(analise, QStringLiteral("cmdAnalise"))->isVisible());

                        // The results, printed on the CUPS printer.
                        Expect results(QStringLiteral("frmResultados"), [&](QWidget *window) {
                            QCOMPARE(resultBox(window, 1)->text(), QStringLiteral("10"));
                            QCOMPARE(resultBox(window, 1)->palette().color(QPalette::Window),
                                     QColor(255, 0, 0));
                            for (int n = 2; n <= 15; ++n) {
                                QCOMPARE(resultBox(window, n)->text(), QStringLiteral("0"));
                                QCOMPARE(resultBox(window, n)->palette().color(QPalette::Window),
                                         QColor(0, 255, 0));
                            }
                            auto *combo = child<QComboBox>(window, QStringLiteral("Combo1"));
                            QVERIFY(combo->findText(kPrinter) >= 0);
                            combo->setEditText(kPrinter);
                            testing::MessageBoxAnswerer noMessage;
                            click(window, QStringLiteral("cmdPrinter"));
                            QVERIFY2(!noMessage.shown, qPrintable(noMessage.text));
                            printed = true;
                            click(window, QStringLiteral("cmdSair"));
                        });
                        click(analise, QStringLiteral("cmdAnalise"));
                        QVERIFY(!results.seen.isEmpty());
                        click(analise, QStringLiteral("cmdSair"));
                    });
                click(form, QStringLiteral("cmdMenu"));
            });
            menu->findChild<QAction *>(QStringLiteral("mnuCadastro"))->trigger();
            QCOMPARE(company.seen, QStringLiteral("frmCadastro"));
            QVERIFY(screening);
            QCOMPARE(screening->seen, QStringLiteral("frmAnalise"));
            QVERIFY(printed);

            QString why;
            QVERIFY2(cups_->waitUntilJobsDone(60000, &why), qPrintable(why));
            QCOMPARE(cups_->completedJobs().size(), 1);
            QCOMPARE(cups_->jobDocuments().size(), 1);
            QProcess pdftotext;
            pdftotext.start(QStringLiteral("pdftotext"),
                            {cups_->jobDocuments().first(), QStringLiteral("-")});
            QVERIFY(pdftotext.waitForFinished(30000));
            const QString printedText = QString::fromUtf8(pdftotext.readAllStandardOutput());
            for (const QString &expected :
                 {QStringLiteral("Possui equipamentos que geram ruído?"),
                  QStringLiteral("Muito Grave - Alta gravidade para Insalubridade"),
                  QStringLiteral("Sem Risco - Não foram detectadas atividades ou operações com "
                                 "potencial de gerar adicional de periculosidade"),
                  QStringLiteral("Data: ") +
                      QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)})
                QVERIFY2(printedText.contains(expected), qPrintable(expected));

            menu->findChild<QAction *>(QStringLiteral("mnuSair"))->trigger();
            QVERIFY(!menu->isVisible());
        }

        // A second start finds every stored answer.
        app::ProgramState state(QFile::encodeName(folder.path()));
        std::unique_ptr<app::Menu> menu;
        {
            testing::MessageBoxAnswerer noMessage;
            menu = app::Menu::start(state);
            QVERIFY(menu);
            QVERIFY(!noMessage.shown);
        }
        menu->show();
        Expect restored(QStringLiteral("frmAnalise"), [](QWidget *analise) {
            QVERIFY(child<QRadioButton>(analise, QStringLiteral("opt1S"))->isChecked());
            for (int n = 2; n <= 15; ++n)
                QVERIFY(child<QRadioButton>(analise, QStringLiteral("opt%1N").arg(n))->isChecked());
            QVERIFY(child(analise, QStringLiteral("cmdAnalise"))->isVisible());
            analise->close();
        });
        menu->findChild<QAction *>(QStringLiteral("mnuAnalise"))->trigger();
        QCOMPARE(restored.seen, QStringLiteral("frmAnalise"));

        auto cursor = state.BancoDados->OpenRecordset(u"Analise");
        QVERIFY(cursor);
        const std::pair<int, int> scores[] = {{21, 8},  {22, 5}, {23, 0},
                                              {24, 10}, {25, 0}, {27, 8}};
        for (auto [key, score] : scores) {
            QVERIFY(cursor.value()->Seek(u"=", static_cast<qint16>(key)));
            QCOMPARE(cursor.value()->Field(u"Valor")->toInt(), score);
        }
        auto company = state.BancoDados->OpenRecordset(u"Parametro");
        QVERIFY(company);
        QCOMPARE(company.value()->Field(u"nome")->toString(),
                 QStringLiteral("Metalurgica Exemplo Ltda"));
        QCOMPARE(company.value()->Field(u"Ramo")->toString(), QStringLiteral("Metalurgia"));
    }
};

QTEST_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
