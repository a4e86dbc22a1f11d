// The menu "Arquivo": every assessment a file of its own, made, copied,
// opened and found again in the recent list, driven through the main window
// and its dialogs as a user would.
#include "app/FileMenu.h"
#include "app/Menu.h"
#include "app/Program.h"
#include "app/ProgramState.h"
#include "app/RecentFiles.h"
#include "store/AssessmentFile.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/FileLock.h"
#include "store/sqlcipher.h"
#include "support/DatabasePath.h"
#include "support/EnvironmentSetting.h"
#include "support/MenuSession.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"
#include "ui/ProgramSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

namespace {

using testing::answersOf;
using testing::holdsDescriptorOf;
using testing::MenuSession;
using testing::ModalAnswers;
using testing::recentPaths;
using testing::trigger;
using Session = MenuSession;

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// The open dialog itself refuses a missing file; the recent list reaches one.
enum class Bad { WrongPassword, Pdf, Empty, Text, OtherShape, HeldByAnotherCopy };

} // namespace

class FilesMenuTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { app::usePortugueseLocale(); }

    void novaMakesAFileAndOpensTheCompanyFormOnIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("proposed") << QString();
        QTest::newRow("accents and spaces")
            << QStringLiteral("Metalúrgica Souza & Filhos — 2027.quvera");
        QTest::newRow("200 characters") << QString(200, QLatin1Char('x'));
    }

    void novaMakesAFileAndOpensTheCompanyFormOnIt()
    {
        QFETCH(QString, name);
        Session s;
        s.setAnswer(21, 10);
        const QString proposed =
            s.documents() + QStringLiteral("/Avaliacao-") + today() + QStringLiteral(".quvera");
        QString target = name.isEmpty() ? proposed : s.documents() + QLatin1Char('/') + name;
        ModalAnswers answers({target});
        trigger(*s.menu, "mnuNova");
        if (!target.endsWith(QStringLiteral(".quvera")))
            target += QStringLiteral(".quvera"); // the dialog's default suffix

        QCOMPARE(answers.names(), QStringList({QStringLiteral("NewAssessmentDialog"),
                                               QStringLiteral("frmCadastro")}));
        QCOMPARE(answers.seen.first().title, QStringLiteral("Nova avaliação"));
        QCOMPARE(answers.seen.first().proposed, proposed);
        QCOMPARE(s.openFile(), target);
        QCOMPARE(s.menu->windowTitle(),
                 QStringLiteral("Software Quvera - ") + QFileInfo(target).fileName());
        QCOMPARE(answersOf(target), QList<int>(82, 0));
        // The program folder's file was let go of, with its answers kept.
        QVERIFY(!store::FileLock::isHeld(QFile::encodeName(s.programFile())));
        QVERIFY(!holdsDescriptorOf(s.programFile()));
        QCOMPARE(answersOf(s.programFile()).at(15), 10);
        QCOMPARE(recentPaths().value(0), target);
        QCOMPARE(QDir(s.documents()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(target).fileName()});
    }

    void copiaProposesTheCompanyAndOpensTheCopy_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("proposedName");
        QTest::newRow("company") << QStringLiteral("Metalúrgica Souza/Filhos")
                                 << QStringLiteral("Metalúrgica Souza_Filhos-%1.quvera");
        QTest::newRow("no company") << QString() << QStringLiteral("Avaliacao-%1.quvera");
    }

    void copiaProposesTheCompanyAndOpensTheCopy()
    {
        QFETCH(QString, company);
        QFETCH(QString, proposedName);
        Session s;
        s.setCompany(company);
        s.setAnswer(1, 1);
        s.setAnswer(21, 8);
        const QList<int> answers = answersOf(s.programFile());
        const QString target = s.program.filePath(QStringLiteral("Copia 2027.quvera"));
        ModalAnswers seen({target});
        trigger(*s.menu, "mnuCopia");

        QCOMPARE(seen.names(), QStringList{QStringLiteral("CopyAssessmentDialog")});
        QCOMPARE(seen.seen.first().proposed, s.program.filePath(proposedName.arg(today())));
        QCOMPARE(s.openFile(), target);
        QCOMPARE(answersOf(target), answers);
        QCOMPARE(s.menu->windowTitle(), QStringLiteral("Software Quvera - Copia 2027.quvera"));
        QVERIFY(!store::FileLock::isHeld(QFile::encodeName(s.programFile())));
        QCOMPARE(recentPaths(), QStringList({target, s.programFile()}));

        // Next year's answers go to the copy; this year's file stays as it was.
        const QByteArray thisYear = testing::fileBytes(s.programFile());
        s.setAnswer(21, 3);
        QCOMPARE(testing::fileBytes(s.programFile()), thisYear);
        QCOMPARE(answersOf(target).at(15), 3);
    }

    void copiaOntoTheOpenFileIsRefused()
    {
        Session s;
        const QByteArray before = testing::fileBytes(s.programFile());
        const store::Database *open = s.state.BancoDados.get();
        ModalAnswers seen({s.programFile()});
        trigger(*s.menu, "mnuCopia");
        // The dialog asks whether to replace the file; yes is refused.
        QCOMPARE(seen.names().size(), 3);
        QCOMPARE(seen.seen.at(2).icon, QMessageBox::Warning);
        QCOMPARE(seen.seen.at(2).title, QStringLiteral("Salvar cópia como"));
        QCOMPARE(s.state.BancoDados.get(), open);
        QCOMPARE(testing::fileBytes(s.programFile()), before);
        QCOMPARE(QDir(s.program.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("QuveraData.mdb")});
    }

    void abrirRefusesABadFileAndKeepsTheOpenOne_data()
    {
        QTest::addColumn<Bad>("bad");
        QTest::newRow("another password") << Bad::WrongPassword;
        QTest::newRow("a PDF") << Bad::Pdf;
        QTest::newRow("an empty file") << Bad::Empty;
        QTest::newRow("a text file") << Bad::Text;
        QTest::newRow("a database of another shape") << Bad::OtherShape;
        QTest::newRow("a file another copy has open") << Bad::HeldByAnotherCopy;
    }

    void abrirRefusesABadFileAndKeepsTheOpenOne()
    {
        QFETCH(Bad, bad);
        Session s;
        QTemporaryDir elsewhere;
        const QString path = elsewhere.filePath(QStringLiteral("Cliente.quvera"));
        std::unique_ptr<store::FileLock> otherCopy;
        auto write = [&](const QByteArray &bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        switch (bad) {
        case Bad::WrongPassword: {
            const int keys[] = {1, 2, 3};
            QVERIFY(store::createAssessmentFile(path, QByteArrayLiteral("outra"), keys));
            break;
        }
        case Bad::Pdf:
            write(QByteArray("%PDF-1.4\n").leftJustified(2048, '%') + "\n%%EOF\n");
            break;
        case Bad::Empty:
            write({});
            break;
        case Bad::Text:
            write(QByteArray("Empresa: Metalúrgica Souza\n").repeated(100));
            break;
        case Bad::OtherShape: {
            const int keys[] = {1, 2, 3};
            QVERIFY(store::createAssessmentFile(path, testing::testPassword(), keys));
            auto opened = store::Database::OpenDatabase(path, testing::testPassword());
            QVERIFY(opened);
            QCOMPARE(sqlite3_exec(opened.value()->handle(), "ALTER TABLE Analise RENAME TO A",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            break;
        }
        case Bad::HeldByAnotherCopy: {
            testing::makeAssessmentFile(path);
            auto lock = store::FileLock::acquire(QFile::encodeName(path));
            QVERIFY(lock);
            otherCopy = std::move(lock).value();
            break;
        }
        }
        const QByteArray before = testing::fileBytes(path);
        const QStringList files = QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden);
        const store::Database *open = s.state.BancoDados.get();
        const QString title = s.menu->windowTitle();

        ModalAnswers seen({path});
        trigger(*s.menu, "mnuAbrir");

        QCOMPARE(seen.names().size(), 2);
        QCOMPARE(seen.seen.first().name, QStringLiteral("OpenAssessmentDialog"));
        QCOMPARE(seen.seen.first().filters,
                 QStringList({QStringLiteral("Avaliações (*.quvera *.mdb)"),
                              QStringLiteral("Todos os arquivos (*)")}));
        const ModalAnswers::Seen &box = seen.seen.at(1);
        if (bad == Bad::HeldByAnotherCopy) {
            QCOMPARE(box.title, QStringLiteral("Arquivo em uso"));
            QCOMPARE(box.icon, QMessageBox::Warning);
            QVERIFY(box.text.contains(path));
            QVERIFY(box.text.contains(QStringLiteral("aberto em outra janela")));
        } else {
            QCOMPARE(box.title, QStringLiteral("Erro"));
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.text.split(QStringLiteral("\r\n")).size(), 4);
            QVERIFY(
                box.text.startsWith(QStringLiteral("Ocorreu um erro na Abertura de Arquivos.")));
        }
        QCOMPARE(testing::fileBytes(path), before);
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), files);
        QCOMPARE(s.state.BancoDados.get(), open);
        QCOMPARE(s.menu->windowTitle(), title);
        QVERIFY(!recentPaths().contains(path));
    }

    void recentListKeepsTheLastTenNewestFirst()
    {
        Session s;
        QTemporaryDir clients;
        QStringList paths;
        for (int i = 0; i < 12; ++i) {
            paths << clients.filePath(QStringLiteral("cliente-%1.quvera").arg(i));
            testing::makeAssessmentFile(paths.last());
            QVERIFY(s.menu->fileMenu()->openAssessment(paths.last()));
            if (i == 3)
                s.setCompany(QStringLiteral("Metalúrgica Souza/Filhos & Cia"));
            s.menu->fileMenu()->noteOpenFile();
        }
        QStringList newestFirst(paths.rbegin(), paths.rbegin() + 10);
        QCOMPARE(recentPaths(), newestFirst);

        auto *recentes = s.menu->findChild<QMenu *>(QStringLiteral("mnuRecentes"));
        QVERIFY(recentes);
        Q_EMIT recentes->aboutToShow();
        QList<QAction *> entries = recentes->actions();
        QCOMPARE(entries.size(), 10);
        QCOMPARE(entries.at(8)->text(),
                 QStringLiteral("Metalúrgica Souza/Filhos && Cia — cliente-3.quvera"));
        QCOMPARE(entries.at(0)->text(), QStringLiteral("cliente-11.quvera"));

        // Choosing an entry opens its file and puts it at the top.
        entries.at(8)->trigger();
        QTRY_COMPARE(s.openFile(), paths.at(3));
        QCOMPARE(recentPaths().first(), paths.at(3));
        QCOMPARE(s.menu->windowTitle(), QStringLiteral("Software Quvera - cliente-3.quvera"));

        // A listed file that no longer opens is refused and dropped.
        QVERIFY(QFile::remove(paths.at(5)));
        Q_EMIT recentes->aboutToShow();
        ModalAnswers seen;
        for (QAction *entry : recentes->actions()) {
            if (entry->data().toString() == paths.at(5))
                entry->trigger();
        }
        QTRY_COMPARE(seen.names().size(), 1);
        QCOMPARE(seen.seen.first().title, QStringLiteral("Erro"));
        QCOMPARE(s.openFile(), paths.at(3));
        QVERIFY(!recentPaths().contains(paths.at(5)));

        // The settings hold paths and names only.
        QFile settings(Session::settings()->fileName());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray stored = settings.readAll();
        QVERIFY(!stored.contains(testing::testPassword()));
        for (const QByteArray &line : stored.split('\n')) {
            if (line.contains('='))
                QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\\\(path|company)=|^size="))
                             .match(QString::fromUtf8(line))
                             .hasMatch(),
                         line.constData());
        }
    }

    // An entry leaves the list only when its file is gone from a folder that
    // is there or is no assessment; a stick not plugged in keeps its clients.
    void recentEntryStaysUnlessItsFileIsGoneOrForeign_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<bool>("kept");
        QTest::newRow("its folder is absent (a stick not plugged in)") << "folder absent" << true;
        QTest::newRow("a damaged file") << "damaged" << true;
        QTest::newRow("a file another copy has open") << "held" << true;
        QTest::newRow("the file is gone from its folder") << "file gone" << false;
        QTest::newRow("another password") << "another password" << false;
    }

    void recentEntryStaysUnlessItsFileIsGoneOrForeign()
    {
        QFETCH(QString, why);
        QFETCH(bool, kept);
        Session s;
        QTemporaryDir media;
        const QString stick = media.filePath(QStringLiteral("PENDRIVE"));
        const QString away = media.filePath(QStringLiteral("away"));
        QVERIFY(QDir().mkpath(stick));
        const QString path = stick + QStringLiteral("/Padaria.quvera");
        testing::makeAssessmentFile(path);
        QVERIFY(s.menu->fileMenu()->openAssessment(path));
        s.setCompany(QStringLiteral("Padaria Pão Quente"));
        s.menu->fileMenu()->noteOpenFile();
        QVERIFY(s.menu->fileMenu()->openAssessment(s.programFile()));

        std::unique_ptr<store::FileLock> otherCopy;
        if (why == QLatin1StringView("folder absent")) {
            QVERIFY(QDir().rename(stick, away));
        } else if (why == QLatin1StringView("damaged")) {
            QByteArray bytes = testing::fileBytes(path);
            bytes[1024 + 300] = static_cast<char>(bytes.at(1024 + 300) ^ 0x01);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        } else if (why == QLatin1StringView("held")) {
            auto lock = store::FileLock::acquire(QFile::encodeName(path));
            QVERIFY(lock);
            otherCopy = std::move(lock).value();
        } else if (why == QLatin1StringView("file gone")) {
            QVERIFY(QFile::remove(path));
        } else {
            QVERIFY(QFile::remove(path));
            const int keys[] = {1, 2, 3};
            QVERIFY(store::createAssessmentFile(path, QByteArrayLiteral("outra"), keys));
        }

        auto *recentes = s.menu->findChild<QMenu *>(QStringLiteral("mnuRecentes"));
        QVERIFY(recentes);
        const auto entryOf = [&]() -> QAction * {
            Q_EMIT recentes->aboutToShow();
            for (QAction *entry : recentes->actions()) {
                if (entry->data().toString() == path)
                    return entry;
            }
            return nullptr;
        };
        QAction *entry = entryOf();
        QVERIFY(entry);
        if (why == QLatin1StringView("folder absent")) {
            QVERIFY(!entry->isEnabled());
            QCOMPARE(entry->text(),
                     QStringLiteral("Padaria Pão Quente — Padaria.quvera (indisponível)"));
            // The stick is back.
            QVERIFY(QDir().rename(away, stick));
            entry = entryOf();
            QVERIFY(entry);
            QVERIFY(entry->isEnabled());
            QCOMPARE(entry->text(), QStringLiteral("Padaria Pão Quente — Padaria.quvera"));
            entry->trigger();
            QTRY_COMPARE(s.openFile(), path);
            QCOMPARE(recentPaths().first(), path);
            return;
        }
        QVERIFY(entry->isEnabled());
        ModalAnswers seen;
        entry->trigger();
        QTRY_COMPARE(seen.names().size(), 1);
        QCOMPARE(s.openFile(), s.programFile());
        QCOMPARE(recentPaths().contains(path), kept);
    }

    // A file whose name is not UTF-8 (a Latin-1 "ç"), handed over or opened,
    // is listed by its bytes and opens again from the list.
    void nameInAnotherEncodingOpensAgainFromTheList()
    {
        Session s;
        QTemporaryDir clients;
        const QByteArray latin1 = QFile::encodeName(clients.path()) + "/Cliente Fran\xe7" "a.quvera";
        testing::makeAssessmentFile(QStringLiteral("%1/made.quvera").arg(clients.path()));
        QCOMPARE(
            ::rename(QFile::encodeName(clients.filePath(QStringLiteral("made.quvera"))).constData(),
                     latin1.constData()),
            0);
        QVERIFY(s.menu->fileMenu()->openAssessment(latin1));
        QVERIFY(s.menu->fileMenu()->openAssessment(s.programFile()));
        auto *recentes = s.menu->findChild<QMenu *>(QStringLiteral("mnuRecentes"));
        Q_EMIT recentes->aboutToShow();
        QAction *entry = recentes->actions().value(1);
        QVERIFY(entry);
        QVERIFY(entry->isEnabled());
        ModalAnswers seen;
        entry->trigger();
        QTRY_COMPARE(s.state.openFileBytes(), latin1);
        QVERIFY(seen.seen.isEmpty());
        QCOMPARE(app::RecentFiles(*Session::settings()).entries().first().native, latin1);
    }

    // The program folder's file is named by the title alone.
    void titleNamesAnyFileButTheProgramFoldersOwn()
    {
        Session s;
        QCOMPARE(s.menu->windowTitle(), QStringLiteral("Software Quvera"));
        QTemporaryDir clients;
        const QString other = clients.filePath(QStringLiteral("Padaria Pão Quente.quvera"));
        testing::makeAssessmentFile(other);
        QVERIFY(s.menu->fileMenu()->openAssessment(other));
        QCOMPARE(s.menu->windowTitle(),
                 QStringLiteral("Software Quvera - Padaria Pão Quente.quvera"));
        QVERIFY(s.menu->fileMenu()->openAssessment(s.programFile()));
        QCOMPARE(s.menu->windowTitle(), QStringLiteral("Software Quvera"));
        QVERIFY(!holdsDescriptorOf(other));
    }
};

QTEST_MAIN(FilesMenuTest)

#include "tst_files_menu.moc"
