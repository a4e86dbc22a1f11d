// Names that lead to no ordinary file (a FIFO, a device, a socket), met at
// every way in: refused at once with the "Erro" box, never opened to wait on.
#include "app/FileMenu.h"
#include "app/HandOver.h"
#include "app/Menu.h"
#include "app/Program.h"
#include "app/RecentFiles.h"
#include "store/DatabaseLocation.h"
#include "support/DatabasePath.h"
#include "support/EnvironmentSetting.h"
#include "support/MenuSession.h"
#include "support/TestFiles.h"
#include "ui/ProgramSettings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Each name is made by OddFile and then reached through each Entry, giving the fifteen data rows.
enum class Kind { Fifo, Device, Socket };
enum class Entry { ProgramFolderFile, StartFile, Abrir, RecentList, HandedOver };

// Puts a name of `kind` at `path`; the socket's descriptor is kept open by
// the returned guard's owner.
struct OddFile {
    // Stays -1 unless the kind is Socket; the destructor closes it only when it is zero or more.
    int socket = -1;

    // Any failure to make the name stops the whole run through qFatal, so no row runs without its
    // odd file in place.
    OddFile(Kind kind, const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        switch (kind) {
        case Kind::Fifo:
            if (::mkfifo(name.constData(), 0600) != 0)
                qFatal("mkfifo");
            break;
        case Kind::Device:
            // A symbolic link to /dev/zero makes the name resolve to a character device without
            // needing rights to create device nodes.
            if (::symlink("/dev/zero", name.constData()) != 0)
                qFatal("symlink");
            break;
        case Kind::Socket: {
            // Binding an AF_UNIX socket to the path is what leaves a socket node in the folder;
            // the descriptor is kept until destruction.
            socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The address is zero-initialised and only shorter names are copied, so sun_path
            // always keeps its terminating zero byte.
            if (name.size() >= qsizetype(sizeof address.sun_path))
                qFatal("socket path too long");
            std::copy(name.begin(), name.end(), address.sun_path);
            if (::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
                qFatal("bind");
            break;
        }
        }
    }
    // Closing the descriptor does not remove the socket node; it goes when the QTemporaryDir
    // holding it is removed.
    ~OddFile()
    {
        if (socket >= 0)
            ::close(socket);
    }
};

// The "Erro" box of a file that cannot be opened: four lines, the reason.
void checkErrorBox(const testing::ModalAnswers &answers)
{
    // Only the newest box is checked, so earlier boxes in the same run do not matter.
    QVERIFY(!answers.seen.isEmpty());
    const testing::ModalAnswers::Seen &box = answers.seen.last();
    QCOMPARE(box.title, QStringLiteral("Erro"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    // Splitting on CRLF must give exactly four pieces, so the text has three CRLF line breaks.
    QCOMPARE(box.text.split(QStringLiteral("\r\n")).size(), 4);
    QVERIFY(box.text.startsWith(QStringLiteral("Ocorreu um erro na Abertura de Arquivos.")));
    QVERIFY2(box.text.contains(QStringLiteral("não é um arquivo comum")), qPrintable(box.text));
}

} // namespace

class OddFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { app::usePortugueseLocale(); }

    // Every kind is crossed with every entry: 3 × 5 = 15 rows, named like "FIFO, recent list".
    void refusedAtOnceAtEveryWayIn_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Entry>("entry");
        const std::pair<const char *, Kind> kinds[] = {
            {"FIFO", Kind::Fifo}, {"device", Kind::Device}, {"socket", Kind::Socket}};
        const std::pair<const char *, Entry> entries[] = {
            {"program folder's file", Entry::ProgramFolderFile},
            {"start file", Entry::StartFile},
            {"Abrir avaliação", Entry::Abrir},
            {"recent list", Entry::RecentList},
            {"handed over", Entry::HandedOver}};
        for (const auto &[kindName, kind] : kinds) {
            for (const auto &[entryName, entry] : entries)
                QTest::addRow("%s, %s", kindName, entryName) << kind << entry;
        }
    }

    void refusedAtOnceAtEveryWayIn()
    {
        QFETCH(Kind, kind);
        QFETCH(Entry, entry);
        // A display of this test's own: no running copy is handed the file.
        testing::EnvironmentSetting display("DISPLAY",
                                            ":odd-files-" + QByteArray::number(getpid()));
        // HOME and XDG_CONFIG_HOME point into a fresh folder, so the recent list and settings
        // written here start empty and never touch the user's own.
        QTemporaryDir home;
        testing::EnvironmentSetting homeSetting("HOME", QFile::encodeName(home.path()));
        testing::EnvironmentSetting config(
            "XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
        QTemporaryDir folder;
        // The program-folder row gives the odd file the name looked for in the program's folder;
        // every other row uses an ordinary assessment name.
        const QString odd =
            folder.filePath(entry == Entry::ProgramFolderFile ? QStringLiteral("QuveraData.mdb")
                                                              : QStringLiteral("Cliente.quvera"));
        OddFile made(kind, odd);

        // These two rows are met while the menu starts, so they build their own ProgramState
        // instead of using a running session.
        if (entry == Entry::ProgramFolderFile || entry == Entry::StartFile) {
            QTemporaryDir program;
            // For a start file the program folder holds a working assessment, so only the handed
            // start file is odd.
            if (entry == Entry::StartFile)
                testing::makeAssessmentFile(testing::databasePath(program.path()));
            app::ProgramState state(QFile::encodeName(
                entry == Entry::ProgramFolderFile ? folder.path() : program.path()));
            if (entry == Entry::StartFile)
                state.startFile = QFile::encodeName(odd);
            testing::ModalAnswers answers;
            // The menu must still come up, with the error shown and no database open.
            const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
            QVERIFY(menu);
            checkErrorBox(answers);
            QVERIFY(!state.BancoDados);
            return;
        }

        if (entry == Entry::HandedOver) {
            // Handed to the running copy, here this process's main window, by
            // a start on another thread.
            QTemporaryDir program;
            testing::makeAssessmentFile(testing::databasePath(program.path()));
            app::ProgramState state(QFile::encodeName(program.path()));
            // A working database is opened first, so the check at the end shows the handed-over
            // name did not replace it.
            const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
            QVERIFY(menu && state.BancoDados);
            const store::Database *open = state.BancoDados.get();
            testing::ModalAnswers answers;
            bool taken = false;
            // The hand-over runs on its own thread so that this thread's event loop, spun by
            // QTRY_VERIFY, can receive it and show the box.
            std::thread start(
                [&taken, &odd] { taken = app::handOverToRunningCopy(QFile::encodeName(odd)); });
            QTRY_VERIFY(!answers.seen.isEmpty() && !answers.seen.last().text.isEmpty());
            // taken is read only after join, once the thread has finished writing it.
            start.join();
            QVERIFY(taken);
            checkErrorBox(answers);
            QCOMPARE(state.BancoDados.get(), open);
            return;
        }

        testing::MenuSession s;
        const store::Database *open = s.state.BancoDados.get();
        // For Abrir the modal answers give the odd name as the file picked in the dialog; the
        // recent-list row needs no answer.
        testing::ModalAnswers answers(entry == Entry::Abrir ? QStringList{odd} : QStringList{});
        if (entry == Entry::Abrir) {
            testing::trigger(*s.menu, "mnuAbrir");
        } else {
            // The odd name is put into the recent list in the settings the menu reads.
            app::RecentFiles(*ui::programSettings()).add(odd, QStringLiteral("Cliente"));
            auto *recentes = s.menu->findChild<QMenu *>(QStringLiteral("mnuRecentes"));
            QVERIFY(recentes);
            // The list's actions are filled when aboutToShow is emitted, so it is emitted by hand
            // before the first action is triggered.
            Q_EMIT recentes->aboutToShow();
            const QList<QAction *> actions = recentes->actions();
            QVERIFY(!actions.isEmpty());
            actions.first()->trigger();
        }
        QTRY_VERIFY(!answers.seen.isEmpty() && !answers.seen.last().text.isEmpty());
        checkErrorBox(answers);
        // The database open before the attempt must still be the open one.
        QCOMPARE(s.state.BancoDados.get(), open);
    }
};

// A widget application is needed because the menus, windows and message boxes are real widgets.
QTEST_MAIN(OddFilesTest)

#include "tst_odd_files.moc"
