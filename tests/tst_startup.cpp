// Start-up: the single-instance rule, the opening of the database with its
// "Erro" box, and the main window's menus.
#include "app/Menu.h"
#include "app/Program.h"
#include "app/SingleInstance.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// A copy of the real program in a folder of its own, with a fresh file.
struct ProgramCopy {
    QTemporaryDir dir;
    QString executable;

    ProgramCopy()
    {
        executable = dir.filePath(QStringLiteral("quvera"));
        QFile::copy(QStringLiteral(QUVERA_EXECUTABLE), executable);
        QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        testing::makeAssessmentFile(store::databasePath(dir.path()));
    }

    void start(QProcess &process) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(executable, {});
    }

    // True once `process` holds the single-instance lock.
    bool holdsLock(const QProcess &process) const
    {
        QLockFile lock(app::SingleInstance::lockPath(dir.path()));
        qint64 pid = 0;
        QString host, name;
        return lock.getLockInfo(&pid, &host, &name) && pid == process.processId();
    }
};

QStringList topLevelTexts(QMenuBar *bar)
{
    QStringList texts;
    for (QAction *action : bar->actions())
        texts << action->text();
    return texts;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { app::usePortugueseLocale(); }

    void errorBoxTextIsFourLinesWithoutTrailingBreak()
    {
        const QString text =
            app::Menu::openingErrorText({14, QStringLiteral("unable to open database file")});
        QCOMPARE(text, QStringLiteral("Ocorreu um erro na Abertura de Arquivos.\r\n"
                                      "Como referência, anote o seguinte número: \r\n"
                                      "Número de Erro => 14\r\n"
                                      "Ref.: unable to open database file"));
    }

    void missingFileShowsErrorAndGoesOnWithoutDatabase()
    {
        QTemporaryDir dir;
        app::ProgramState state{dir.path(), {}, 0};
        app::Menu menu(state);
        testing::MessageBoxAnswerer message;
        QVERIFY(menu.Form_Load());
        QVERIFY(message.shown);
        QCOMPARE(message.icon, QMessageBox::Critical);
        QCOMPARE(message.title, QStringLiteral("Erro"));
        QCOMPARE(message.text,
                 app::Menu::openingErrorText({14, QStringLiteral("unable to open database file")}));
        QVERIFY(!state.BancoDados);
        QVERIFY(!QFile::exists(store::databasePath(dir.path())));
    }

    void deliveredFileOpensWithoutMessage()
    {
        QTemporaryDir dir;
        testing::makeAssessmentFile(store::databasePath(dir.path()));
        app::ProgramState state{dir.path(), {}, 0};
        app::Menu menu(state);
        testing::MessageBoxAnswerer message;
        QVERIFY(menu.Form_Load());
        QTest::qWait(50);
        QVERIFY(!message.shown);
        QVERIFY(state.BancoDados);
    }

    // The program's own start-up: the window is built while the file opens,
    // and a failed opening is told before the window is shown.
    void startReportsAFailedOpeningBeforeTheWindowShows()
    {
        QTemporaryDir dir;
        app::ProgramState state{dir.path(), {}, 0};
        testing::MessageBoxAnswerer message;
        const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
        QVERIFY(menu);
        QVERIFY(!menu->isVisible());
        QVERIFY(message.shown);
        QCOMPARE(message.title, QStringLiteral("Erro"));
        QCOMPARE(message.text,
                 app::Menu::openingErrorText({14, QStringLiteral("unable to open database file")}));
        QVERIFY(!state.BancoDados);
        QVERIFY(!QFile::exists(store::databasePath(dir.path())));
    }

    void startOpensTheDeliveredFile()
    {
        QTemporaryDir dir;
        testing::makeAssessmentFile(store::databasePath(dir.path()));
        app::ProgramState state{dir.path(), {}, 0};
        testing::MessageBoxAnswerer message;
        const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
        QVERIFY(menu);
        QTest::qWait(50);
        QVERIFY(!message.shown);
        QVERIFY(state.BancoDados);
        QCOMPARE(menu->findChild<QWidget *>(QStringLiteral("Image1"))->size(), QSize(575, 288));
    }

    // The first copy is the real program in a process of its own; this test
    // process is the second copy.
    void secondCopyIsRefusedAndFirstKeepsRunning()
    {
        ProgramCopy copy;
        QProcess first;
        copy.start(first);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(copy.holdsLock(first), 10000);

        app::ProgramState state{copy.dir.path(), {}, 0};
        app::Menu second(state);
        testing::MessageBoxAnswerer message;
        QVERIFY(!second.Form_Load());
        QVERIFY(message.shown);
        QCOMPARE(message.icon, QMessageBox::Warning);
        QCOMPARE(message.title, QStringLiteral("Programa Paralizado!"));
        QCOMPARE(message.text, QStringLiteral("Programa ativo pela segunda vez, será fechado!"));
        QVERIFY(!state.BancoDados);
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(copy.holdsLock(first));

        first.kill();
        QVERIFY(first.waitForFinished());
    }

    // A killed copy leaves its lock behind; the next start takes it over.
    void killedCopyDoesNotBlockTheNextStart()
    {
        ProgramCopy copy;
        QProcess first;
        copy.start(first);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(copy.holdsLock(first), 10000);
        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished());
        QVERIFY(QFile::exists(app::SingleInstance::lockPath(copy.dir.path())));

        app::ProgramState state{copy.dir.path(), {}, 0};
        app::Menu next(state);
        testing::MessageBoxAnswerer message;
        QVERIFY(next.Form_Load());
        QTest::qWait(50);
        QVERIFY(!message.shown);
        QVERIFY(state.BancoDados);
    }

    void mainWindowShowsTitleMenusAndStatusBar()
    {
        QTemporaryDir dir;
        app::ProgramState state{dir.path(), {}, 0};
        app::Menu menu(state);
        QCOMPARE(menu.objectName(), QStringLiteral("Menu"));
        QCOMPARE(menu.windowTitle(), QStringLiteral("Software Quvera"));
        QVERIFY(!menu.windowIcon().isNull());
        QCOMPARE(topLevelTexts(menu.menuBar()),
                 QStringList({QStringLiteral("&Cadastro"), QStringLiteral("&Questionário"),
                              QStringLiteral("&Informações"), QStringLiteral("&Sair")}));
        auto *util = menu.findChild<QMenu *>(QStringLiteral("mnuUtil"));
        QVERIFY(util);
        QStringList items;
        for (QAction *action : util->actions())
            items << action->objectName() + QLatin1Char('=') + action->text();
        QCOMPARE(items, QStringList({QStringLiteral("mnuCompactar=&Compactar Banco de Dados"),
                                     QStringLiteral("mnuSuporte=&Suporte")}));
        for (const char *name :
             {"mnuCadastro", "mnuAnalise", "mnuCompactar", "mnuSuporte", "mnuSair"})
            QVERIFY2(menu.findChild<QAction *>(QString::fromLatin1(name)), name);
        QVERIFY(!menu.findChild<QAction *>(QStringLiteral("mnuCompactar"))->isEnabled());

        auto *title = menu.findChild<QLabel *>(QStringLiteral("Label1"));
        QCOMPARE(title->text(), QStringLiteral("Lumbrana"));
        QVERIFY(title->font().bold());
        QVERIFY(menu.findChild<QWidget *>(QStringLiteral("Image1")));
        QVERIFY(menu.findChild<QWidget *>(QStringLiteral("Image2")));
        QVERIFY(menu.findChild<QWidget *>(QStringLiteral("Label2")));
        QStringList panels;
        for (const char *name : {"Panel1", "Panel2", "Panel3"})
            panels << menu.statusBar()->findChild<QLabel *>(QString::fromLatin1(name))->text();
        QCOMPARE(panels.first(), QStringLiteral("Lumbrana"));
        QCOMPARE(panels.last(), QStringLiteral("Version: 19.06.20"));
        QVERIFY(!panels.at(1).isEmpty());
    }

    void questionarioOpensTheScreeningForm()
    {
        QTemporaryDir dir;
        testing::makeAssessmentFile(store::databasePath(dir.path()));
        app::ProgramState state{dir.path(), {}, 0};
        app::Menu menu(state);
        QVERIFY(menu.Form_Load());
        menu.show();
        QString opened;
        testing::ModalWatcher watcher([&](QWidget *window) {
            opened = window->objectName();
            window->close();
        });
        menu.findChild<QAction *>(QStringLiteral("mnuAnalise"))->trigger();
        QCOMPARE(opened, QStringLiteral("frmAnalise"));
        QVERIFY(testing::noModalOpen());
    }

    // "Cadastro" leads on to the screening form only when the company form
    // was left by its "Questionário" button.
    void cadastroHandsOverToTheScreeningForm_data()
    {
        QTest::addColumn<QString>("leaveBy");
        QTest::addColumn<QStringList>("windows");
        QTest::newRow("Questionário")
            << QStringLiteral("cmdMenu")
            << QStringList({QStringLiteral("frmCadastro"), QStringLiteral("frmAnalise")});
        QTest::newRow("close box") << QString() << QStringList({QStringLiteral("frmCadastro")});
        QTest::newRow("Salvar e Voltar")
            << QStringLiteral("cmdSair") << QStringList({QStringLiteral("frmCadastro")});
    }

    void cadastroHandsOverToTheScreeningForm()
    {
        QFETCH(QString, leaveBy);
        QFETCH(QStringList, windows);
        QTemporaryDir dir;
        testing::makeAssessmentFile(store::databasePath(dir.path()));
        app::ProgramState state{dir.path(), {}, 1}; // as left by an earlier visit
        app::Menu menu(state);
        QVERIFY(menu.Form_Load());
        menu.show();
        QStringList opened;
        std::function<void(QWidget *)> handle;
        std::unique_ptr<testing::ModalWatcher> watcher;
        handle = [&](QWidget *window) {
            opened << window->objectName();
            if (window->objectName() == QStringLiteral("frmCadastro")) {
                watcher = std::make_unique<testing::ModalWatcher>(handle);
                if (leaveBy.isEmpty()) {
                    window->close();
                } else {
                    window->findChild<QLineEdit *>(QStringLiteral("txtNome"))
                        ->setText(QStringLiteral("ACME"));
                    QTest::mouseClick(window->findChild<QPushButton *>(leaveBy), Qt::LeftButton);
                }
            } else {
                window->close();
            }
        };
        watcher = std::make_unique<testing::ModalWatcher>(handle);
        menu.findChild<QAction *>(QStringLiteral("mnuCadastro"))->trigger();
        QCOMPARE(opened, windows);
        QCOMPARE(state.OpcaoCadastro, qint16(windows.size() == 2 ? 1 : 0));
        QVERIFY(testing::noModalOpen());
    }

    void suporteOpensTheSupportWindow()
    {
        QTemporaryDir dir;
        app::ProgramState state{dir.path(), {}, 0};
        app::Menu menu(state);
        menu.show();
        QString opened;
        testing::ModalWatcher watcher([&](QWidget *window) {
            opened = window->objectName();
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdVOLTAR")),
                              Qt::LeftButton);
        });
        menu.findChild<QAction *>(QStringLiteral("mnuSuporte"))->trigger();
        QCOMPARE(opened, QStringLiteral("frmInformacoes"));
        QVERIFY(testing::noModalOpen());
    }

    void withoutDatabaseTheWindowsSaySo()
    {
        QTemporaryDir dir;
        app::ProgramState state{dir.path(), {}, 0};
        app::Menu menu(state);
        {
            testing::MessageBoxAnswerer startupError;
            QVERIFY(menu.Form_Load());
        }
        testing::MessageBoxAnswerer message;
        menu.findChild<QAction *>(QStringLiteral("mnuAnalise"))->trigger();
        QVERIFY(message.shown);
        QCOMPARE(message.icon, QMessageBox::Critical);
        QVERIFY(message.text.contains(QStringLiteral("não está disponível")));
    }

    void sairClosesTheMainWindowWithoutQuestion()
    {
        QTemporaryDir dir;
        app::ProgramState state{dir.path(), {}, 0};
        app::Menu menu(state);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        menu.findChild<QAction *>(QStringLiteral("mnuSair"))->trigger();
        QTRY_VERIFY(!menu.isVisible());
        QVERIFY(testing::noModalOpen());
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
