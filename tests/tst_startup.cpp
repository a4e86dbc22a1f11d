// Start-up: the single-instance rule, the opening of the database with its
// "Erro" box, and the main window's menus.
#include "app/HandOver.h"
#include "app/Menu.h"
#include "app/Program.h"
#include "app/SingleInstance.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "support/DatabasePath.h"
#include "support/EnvironmentSetting.h"
#include "support/HandOverClient.h"
#include "support/ModalDriver.h"
#include "support/OpenFiles.h"
#include "support/SmallTmpfs.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A Latin-1 folder name, as an older system or a copied disk may hold it: not
// valid UTF-8.
const QByteArray kLatin1FolderName("Avalia\xe7\xe3o");

// Writes `bytes` to a path given as the system's own bytes, so a name that is not UTF-8 can be
// used. The file is created or truncated; `mode` applies only when it is created. Returns true
// only when one write took every byte and the close succeeded. An empty array writes zero bytes
// and still counts as written, which the empty lock file row relies on.
bool writeNative(const QByteArray &path, const QByteArray &bytes, mode_t mode = 0600)
{
    // O_CLOEXEC keeps this descriptor out of child processes, such as the program copies started
    // through QProcess.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    // A short write counts as a failure; there is no retry. A failed write returns -1, which never
    // equals a size.
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // The close comes first in the condition, so it runs even after a failed write and the
    // descriptor is not left open.
    return ::close(fd) == 0 && written;
}

// A copy of the real program with a fresh file, in a temporary folder or in a
// folder of the given name inside it. Started through a link beside the
// folder, so that the name reaches the program only as the system gives it.
struct ProgramCopy {
    // Owns the temporary folder. It cannot remove entries whose names are not UTF-8, so the
    // destructor removes those first.
    QTemporaryDir dir;
    // The program's folder as raw bytes: either the temporary folder itself or a subfolder whose
    // name was joined byte by byte, never passed through QString.
    QByteArray folder;

    explicit ProgramCopy(const QByteArray &folderName = {})
    {
        // encodeName gives the local 8-bit form of the UTF-8 temporary path. The raw folder name
        // is then appended as bytes, so it keeps exactly the bytes it was given.
        folder = QFile::encodeName(dir.path());
        if (!folderName.isEmpty()) {
            folder += '/' + folderName;
            if (::mkdir(folder.constData(), 0700) != 0)
                qFatal("cannot make the program folder");
        }
        // The built program named by the QUVERA_EXECUTABLE macro is read whole and written into
        // the folder with mode 0700 so it can run. A link named run-quvera sits in the UTF-8
        // temporary folder beside it. Any failed step ends the whole test run through qFatal.
        QFile program(QStringLiteral(QUVERA_EXECUTABLE));
        if (!program.open(QIODevice::ReadOnly) ||
            !writeNative(executable(), program.readAll(), 0700) ||
            ::symlink(executable().constData(), QFile::encodeName(launcher()).constData()) != 0)
            qFatal("cannot copy the program");
        // makeAssessmentFile takes a QString, so the file is first made under a UTF-8 name and
        // then renamed byte-wise into the raw folder. Both paths are inside the same temporary
        // folder, so the rename stays on one file system.
        const QString made = dir.filePath(QStringLiteral("made.mdb"));
        testing::makeAssessmentFile(made);
        if (::rename(QFile::encodeName(made).constData(),
                     store::nativeDatabasePath(folder).constData()) != 0)
            qFatal("cannot place the assessment file");
    }

    // The body runs before the members are destroyed, so the non-UTF-8 entries are gone before
    // QTemporaryDir removes the rest.
    ~ProgramCopy()
    {
        // QTemporaryDir cannot name what is not UTF-8.
        ::unlink(executable().constData());
        ::unlink(store::nativeDatabasePath(folder).constData());
        ::rmdir(folder.constData());
    }

    // The copy sits inside the raw folder. The launcher sits in the UTF-8 temporary folder, so
    // QProcess can name it.
    QByteArray executable() const { return folder + "/quvera"; }
    QString launcher() const { return dir.filePath(QStringLiteral("run-quvera")); }

    // The offscreen platform lets the program run without a display. The start is asynchronous:
    // callers wait with waitForStarted and then poll holdsLock.
    void start(QProcess &process) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(launcher(), {});
    }

    // True once `process` holds the single-instance lock.
    bool holdsLock(const QProcess &process) const
    {
        // The lock path is derived from the folder by the same call the program's start-up uses,
        // so both sides look at the same file.
        const core::Result<QByteArray> path = app::SingleInstance::lockPathMakingFolder(folder);
        // The file's inode is needed because /proc/locks names a locked file by device and inode,
        // not by path.
        struct stat lock {};
        if (!path || ::stat(path->constData(), &lock) != 0)
            return false;
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly))
            return false;
        // "1: FLOCK  ADVISORY  WRITE 4242 fd:01:1234 0 EOF"; waiters show "->".
        const QByteArray inode = ':' + QByteArray::number(quint64(lock.st_ino));
        // After simplified and split, the example line gives "1:", "FLOCK", "ADVISORY", "WRITE",
        // "4242", "fd:01:1234". A waiter line has "->" as field 1, so the FLOCK test skips it, and
        // only a granted lock counts.
        for (const QByteArray &line : locks.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 6 && fields.at(1) == "FLOCK" &&
                fields.at(4) == QByteArray::number(process.processId()) &&
                fields.at(5).endsWith(inode))
                return true;
        }
        // False also while the program has not yet taken the lock, which is why callers poll with
        // QTRY_VERIFY_WITH_TIMEOUT.
        return false;
    }
};

using testing::EnvironmentSetting;

using testing::SmallTmpfs;

// Writes into `folder` until the system says it is full.
void fill(const QByteArray &folder)
{
    // There is no O_TRUNC and no size limit. 4096-byte blocks are written until write returns 0 or
    // fails, usually with ENOSPC. If the open fails, the loop does not run at all.
    const int fd = ::open((folder + "/filler").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const QByteArray block(4096, 'x');
    while (fd >= 0 && ::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    ::close(fd);
}

// Each value names one condition that startUpGoesOnUnlessACopyRuns prepares before calling
// startUp. The _data rows pair each with the box text expected, if any.
enum class Arrange {
    EmptyLockFile,
    GarbageLockFile,
    DeadCopysLockFile,
    AnotherUsersLockFile,
    TemporaryFolderFull,
    NoRoomForAFolder,
    TemporaryFolderReadOnly,
    TemporaryFolderMissing,
    TemporaryFolderIsAFile,
    PrivateFolderOfAnotherUser,
    PrivateFolderOpenToOthers,
    Latin1ProgramFolder,
};

// What the start-up did, as a user sees it; 0 when it did what it must.
enum Failure {
    Passed = 0,
    Refused,       // told "Programa Paralizado!" and ended
    UnexpectedBox, // a box came where none should
    NoBox,         // the "Erro" box did not come
    OtherBox,      // another box, text or more than one box
    NoDatabase,    // the program went on without its file
};

// Maps a startUp result to the message QVERIFY2 prints. Any number outside the enum falls to the
// default text.
const char *failureText(int failure)
{
    switch (failure) {
    case Passed:
        return "passed";
    case Refused:
        return "the program was refused as a second copy";
    case UnexpectedBox:
        return "a message box was shown";
    case NoBox:
        return "no \"Erro\" box was shown";
    case OtherBox:
        return "not the one \"Erro\" box with the system's number and text";
    case NoDatabase:
        return "the program did not open its file";
    default:
        return "the unprivileged start-up could not be run";
    }
}

// The program's own start-up on `folder`; `expected` is the "Erro" box's
// text, or empty when no box may come. The program must go on and open its
// file either way.
int startUp(const QByteArray &folder, const QString &expected)
{
    // Runs Menu::start in this test process, exactly as the tests below do, and turns what a user
    // would see into one Failure value.
    app::ProgramState state{folder, {}, 0};
    // Set up before Menu::start, because the boxes read just after the call come from it.
    testing::ModalAnswers log;
    const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
    const QList<testing::ModalAnswers::Seen> boxes = log.boxes();
    // The cases are checked in this order, so a refusal outranks everything. With no box expected,
    // any box fails before the database is looked at. With a box expected, there must be exactly
    // one: Critical, titled "Erro", with exactly the expected text. Only then does an unopened
    // database give NoDatabase. Two boxes whose first one matches still give OtherBox.
    const int failure = [&] {
        if (!menu)
            return Refused;
        if (expected.isEmpty())
            return boxes.isEmpty() ? (state.BancoDados ? Passed : NoDatabase) : UnexpectedBox;
        if (boxes.isEmpty())
            return NoBox;
        const testing::ModalAnswers::Seen &box = boxes.first();
        if (boxes.size() != 1 || box.title != QStringLiteral("Erro") ||
            box.icon != QMessageBox::Critical || box.text != expected)
            return OtherBox;
        return state.BancoDados ? Passed : NoDatabase;
    }();
    // On failure, every box seen is printed so the log shows what appeared instead.
    if (failure != Passed) {
        for (const testing::ModalAnswers::Seen &box : boxes)
            qWarning("box \"%s\": %s", qPrintable(box.title), qPrintable(box.text));
    }
    return failure;
}

// Builds the expected box text with the program's own formatter in the Lock domain. strerror's
// message is decoded from the local 8-bit encoding, so the rows match whatever wording the C
// library uses.
QString systemErrorText(int code)
{
    return app::Menu::openingErrorText(
        {core::Domain::Lock, code, QString::fromLocal8Bit(std::strerror(code))});
}

// The top-level menu texts in bar order, mnemonic ampersands included, as the comparison below
// expects.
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
    // Runs once before the first test. Every text compared below is Portuguese.
    void initTestCase() { app::usePortugueseLocale(); }

    // Four lines joined by CR LF, with no break after the last. The second line keeps a space
    // before its break.
    void errorBoxTextIsFourLinesWithoutTrailingBreak()
    {
        const QString text = app::Menu::openingErrorText(
            {core::Domain::Database, 14, QStringLiteral("unable to open database file")});
        QCOMPARE(text, QStringLiteral("Ocorreu um erro na Abertura de Arquivos.\r\n"
                                      "Como referência, anote o seguinte número: \r\n"
                                      "Número de Erro => 14\r\n"
                                      "Ref.: unable to open database file"));
        // A description of several lines, as some reports are, stays on the
        // fourth line.
        QCOMPARE(app::Menu::openingErrorText(
                     {core::Domain::Database, 11, QStringLiteral("malformed\r\nPage 3\nPage 4")})
                     .split(QStringLiteral("\r\n"))
                     .last(),
                 QStringLiteral("Ref.: malformed Page 3 Page 4"));
    }

    // In an empty folder the opening fails with the Database domain's code 14. Start-up still
    // returns a window and leaves BancoDados unset.
    void missingFileShowsErrorAndGoesOnWithoutDatabase()
    {
        QTemporaryDir dir;
        app::ProgramState state{QFile::encodeName(dir.path()), {}, 0};
        testing::MessageBoxAnswerer message;
        QVERIFY(app::Menu::start(state));
        QVERIFY(message.shown);
        QCOMPARE(message.icon, QMessageBox::Critical);
        QCOMPARE(message.title, QStringLiteral("Erro"));
        QCOMPARE(message.text,
                 app::Menu::openingErrorText(
                     {core::Domain::Database, 14, QStringLiteral("unable to open database file")}));
        QVERIFY(!state.BancoDados);
        // The failed opening must not leave a new, empty database file behind.
        QVERIFY(!QFile::exists(testing::databasePath(dir.path())));
    }

    void deliveredFileOpensWithoutMessage()
    {
        QTemporaryDir dir;
        testing::makeAssessmentFile(testing::databasePath(dir.path()));
        app::ProgramState state{QFile::encodeName(dir.path()), {}, 0};
        testing::MessageBoxAnswerer message;
        const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
        QVERIFY(menu);
        // Lets queued events run, so a box shown after start returns would also be caught before
        // the check.
        QTest::qWait(50);
        QVERIFY(!message.shown);
        QVERIFY(state.BancoDados);
    }

    // The program's own start-up: the window is built while the file opens,
    // and a failed opening is told before the window is shown.
    void startReportsAFailedOpeningBeforeTheWindowShows()
    {
        QTemporaryDir dir;
        app::ProgramState state{QFile::encodeName(dir.path()), {}, 0};
        testing::MessageBoxAnswerer message;
        const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
        QVERIFY(menu);
        // start returns the window still hidden; the error box has already come and gone by then.
        QVERIFY(!menu->isVisible());
        QVERIFY(message.shown);
        QCOMPARE(message.title, QStringLiteral("Erro"));
        QCOMPARE(message.text,
                 app::Menu::openingErrorText(
                     {core::Domain::Database, 14, QStringLiteral("unable to open database file")}));
        QVERIFY(!state.BancoDados);
        QVERIFY(!QFile::exists(testing::databasePath(dir.path())));
    }

    void startOpensTheDeliveredFile()
    {
        QTemporaryDir dir;
        testing::makeAssessmentFile(testing::databasePath(dir.path()));
        app::ProgramState state{QFile::encodeName(dir.path()), {}, 0};
        testing::MessageBoxAnswerer message;
        const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
        QVERIFY(menu);
        QTest::qWait(50);
        QVERIFY(!message.shown);
        QVERIFY(state.BancoDados);
        // The title image gets its fixed size once start has returned.
        QCOMPARE(menu->findChild<QWidget *>(QStringLiteral("Image1"))->size(), QSize(575, 288));
    }

    // The first copy is the real program in a process of its own; this test
    // process is the second copy, started as the program starts.
    void secondCopyIsRefusedAndFirstKeepsRunning()
    {
        // The first copy is a separate process on its own folder. The test waits up to ten seconds
        // for its flock to appear in /proc/locks.
        ProgramCopy copy;
        QProcess first;
        copy.start(first);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(copy.holdsLock(first), 10000);

        // This process uses the same folder, so it must be refused: no window, a Warning box, and
        // no database opened.
        app::ProgramState state{copy.folder, {}, 0};
        testing::MessageBoxAnswerer message;
        QVERIFY(!app::Menu::start(state));
        QVERIFY(message.shown);
        QCOMPARE(message.icon, QMessageBox::Warning);
        QCOMPARE(message.title, QStringLiteral("Programa Paralizado!"));
        QCOMPARE(message.text, QStringLiteral("Programa ativo pela segunda vez, será fechado!"));
        QVERIFY(!state.BancoDados);
        // Refusing the second copy must neither end the first nor take its lock.
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(copy.holdsLock(first));

        // A copy in another folder is another program.
        ProgramCopy other;
        // `other` is never started; only its folder is used. A different folder gives a different
        // lock path, so start-up passes with no box.
        QCOMPARE(startUp(other.folder, QString()), int(Passed));

        // Killed and waited for, so the program does not outlive the test and its files can be
        // removed.
        first.kill();
        QVERIFY(first.waitForFinished());
    }

    // A copy refused as the second of its folder takes no file from other
    // starts while its box is up: it ends, and the file would go with it.
    void refusedSecondCopyTakesNoHandOver()
    {
        ProgramCopy copy;
        QProcess first;
        copy.start(first);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(copy.holdsLock(first), 10000);

        // A desktop of its own: the first copy listens on the test's.
        EnvironmentSetting display("DISPLAY", ":startup-refused-" + QByteArray::number(::getpid()));
        app::ProgramState state{copy.folder, {}, 0};
        bool boxShown = false;
        bool listened = false;
        // Runs while the refusal box is modal. It tries the hand-over channel by name and counts
        // any connection as listening. The probe is closed so no descriptor is left, and the box
        // is closed so Menu::start can return.
        testing::ModalWatcher watcher([&](QWidget *modal) {
            boxShown = true;
            const int probe = testing::connectToHandOverChannel(app::handOverName());
            listened = probe >= 0;
            if (listened)
                ::close(probe);
            modal->close();
        });
        QVERIFY(!app::Menu::start(state));
        QVERIFY(boxShown);
        // A connection would have meant this refused copy was taking files during its box.
        QVERIFY(!listened);
        first.kill();
        QVERIFY(first.waitForFinished());
    }

    // A killed copy leaves its lock file behind; the next start takes it.
    void killedCopyDoesNotBlockTheNextStart()
    {
        ProgramCopy copy;
        QProcess first;
        copy.start(first);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(copy.holdsLock(first), 10000);
        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished());
        QVERIFY(QFile::exists(
            QFile::decodeName(*app::SingleInstance::lockPathMakingFolder(copy.folder))));

        // The leftover file is reused, so the next start passes with no box.
        QCOMPARE(startUp(copy.folder, QString()), int(Passed));
    }

    // The folder's name reaches the engine as the system gives it, not as a
    // UTF-8 reading of it.
    void programInALatin1FolderOpensItsFile()
    {
        ProgramCopy copy(kLatin1FolderName);
        QProcess program;
        copy.start(program);
        QVERIFY(program.waitForStarted());
        // Polls until the program has its database open by the raw native path, then checks it has
        // not ended.
        QTRY_VERIFY_WITH_TIMEOUT(
            testing::hasOpen(program.processId(), store::nativeDatabasePath(copy.folder)), 10000);
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        QVERIFY(program.waitForFinished());
    }

    // Only a running copy of the same folder stops the start-up. Whatever a
    // lock file holds, and whatever keeps the lock from being tried, the
    // program goes on and opens its file; a failure to try is told.
    void startUpGoesOnUnlessACopyRuns_data()
    {
        // An empty `expected` means no box may come. A non-empty one is the exact "Erro" text,
        // built from the errno the row expects.
        QTest::addColumn<Arrange>("arrange");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty lock file") << Arrange::EmptyLockFile << QString();
        QTest::newRow("garbage in the lock file") << Arrange::GarbageLockFile << QString();
        QTest::newRow("lock file of a dead copy") << Arrange::DeadCopysLockFile << QString();
        QTest::newRow("lock file of another user") << Arrange::AnotherUsersLockFile << QString();
        // Only data space is used up here, and no box is expected. The next row also runs out of
        // inodes and expects ENOSPC.
        QTest::newRow("temporary folder full") << Arrange::TemporaryFolderFull << QString();
        QTest::newRow("no room for a folder in the temporary folder")
            << Arrange::NoRoomForAFolder << systemErrorText(ENOSPC);
        // Root may write anywhere but on a read-only file system.
        QTest::newRow("temporary folder read-only")
            << Arrange::TemporaryFolderReadOnly
            << systemErrorText(::geteuid() == 0 ? EROFS : EACCES);
        QTest::newRow("temporary folder missing")
            << Arrange::TemporaryFolderMissing << systemErrorText(ENOENT);
        QTest::newRow("temporary folder is a file")
            << Arrange::TemporaryFolderIsAFile << systemErrorText(ENOTDIR);
        // Both private-folder rows expect EPERM: one for a folder owned by someone else, one for a
        // folder others may write.
        QTest::newRow("private folder taken by another user")
            << Arrange::PrivateFolderOfAnotherUser << systemErrorText(EPERM);
        QTest::newRow("private folder open to others")
            << Arrange::PrivateFolderOpenToOthers << systemErrorText(EPERM);
        QTest::newRow("program folder named in Latin-1")
            << Arrange::Latin1ProgramFolder << QString();
    }

    void startUpGoesOnUnlessACopyRuns()
    {
        QFETCH(Arrange, arrange);
        QFETCH(QString, expected);
        // Rows that need root skip themselves when this is false.
        const bool root = ::geteuid() == 0;
        const uid_t nobody = 65534;

        QTemporaryDir programDir;
        // The Latin-1 row puts the program one folder deeper, under a raw byte name.
        QByteArray folder = QFile::encodeName(programDir.path());
        if (arrange == Arrange::Latin1ProgramFolder) {
            folder += '/' + kLatin1FolderName;
            QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        }
        const QString made = programDir.filePath(QStringLiteral("made.mdb"));
        testing::makeAssessmentFile(made);
        // The database path in the system's bytes, which the rename and the guard below use.
        const QByteArray file = store::nativeDatabasePath(folder);
        // QTemporaryDir cannot name what is not UTF-8.
        const auto remove = qScopeGuard([&] {
            ::unlink(file.constData());
            if (arrange == Arrange::Latin1ProgramFolder)
                ::rmdir(folder.constData());
        });
        QCOMPARE(::rename(QFile::encodeName(made).constData(), file.constData()), 0);

        // The lock's folder is made in a temporary folder of the test's own.
        QTemporaryDir temporaryDir;
        QByteArray temporary = QFile::encodeName(temporaryDir.path());
        // Sticky and writable by all, like a shared temporary folder, so the private-folder rows
        // test the program's checks and not the parent's mode.
        QCOMPARE(::chmod(temporary.constData(), 01777), 0);
        EnvironmentSetting noRuntimeFolder("XDG_RUNTIME_DIR", {}, false);
        std::unique_ptr<SmallTmpfs> tmpfs;
        // The small tmpfs is mounted over the test's temporary folder. The NoRoomForAFolder
        // variant also sets nr_inodes=1. Mounting needs rights the run may lack, so the row is
        // skipped rather than failed.
        if (arrange == Arrange::TemporaryFolderFull || arrange == Arrange::NoRoomForAFolder) {
            tmpfs = std::make_unique<SmallTmpfs>(temporary, arrange == Arrange::NoRoomForAFolder
                                                                ? "size=64k,nr_inodes=1,mode=1777"
                                                                : "size=64k,mode=1777");
            if (!tmpfs->mounted)
                QSKIP("a small tmpfs cannot be mounted here");
            fill(temporary);
        } else if (arrange == Arrange::TemporaryFolderMissing) {
            // A path inside the temporary folder that is never created, so ENOENT is expected.
            temporary += "/missing";
        } else if (arrange == Arrange::TemporaryFolderIsAFile) {
            // TMPDIR will name a regular file, so any folder under it gets ENOTDIR.
            temporary += "/a-file";
            QVERIFY(writeNative(temporary, "not a folder"));
        } else if (arrange == Arrange::TemporaryFolderReadOnly) {
            if (root) {
                tmpfs = std::make_unique<SmallTmpfs>(temporary, "size=64k,mode=1777");
                if (!tmpfs->mounted || ::mount(nullptr, temporary.constData(), nullptr,
                                               MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                    QSKIP("a read-only tmpfs cannot be mounted here");
            } else {
                QCOMPARE(::chmod(temporary.constData(), 0555), 0);
            }
        }
        // Set after the arrangement and before the lock path is computed below, so both the test
        // and the program resolve the lock under this folder.
        EnvironmentSetting temporaryFolder("TMPDIR", temporary);

        // The per-user folder name these rows arrange. For euid 1000 it is
        // <temporary>/quvera-1000.
        const QByteArray privateFolder = temporary + "/quvera-" + QByteArray::number(::geteuid());
        switch (arrange) {
        case Arrange::EmptyLockFile:
        case Arrange::GarbageLockFile:
        case Arrange::DeadCopysLockFile:
        case Arrange::AnotherUsersLockFile: {
            // For the lock-file rows, the lock path is resolved and its file written with the
            // row's content before start-up runs.
            const core::Result<QByteArray> lock = app::SingleInstance::lockPathMakingFolder(folder);
            QVERIFY(lock);
            const QByteArray content = arrange == Arrange::EmptyLockFile ? QByteArray()
                                       : arrange == Arrange::GarbageLockFile
                                           ? QByteArray("\x01\xff garbage\n\n\x7f", 14)
                                           : QByteArray("2147483646\nhost\nquvera\n");
            QVERIFY(writeNative(*lock, content, 0600));
            // Only root can chown; other users skip this row after the file has been written.
            if (arrange == Arrange::AnotherUsersLockFile) {
                if (!root)
                    QSKIP("only root can give a file to another user");
                QCOMPARE(::chown(lock->constData(), nobody, nobody), 0);
            }
            break;
        }
        case Arrange::PrivateFolderOfAnotherUser:
            if (!root)
                QSKIP("only root can give a folder to another user");
            QCOMPARE(::mkdir(privateFolder.constData(), 0700), 0);
            QCOMPARE(::chown(privateFolder.constData(), nobody, nobody), 0);
            break;
        case Arrange::PrivateFolderOpenToOthers:
            // Made 0700 and then chmod'ed, because the umask would mask 0777 given to mkdir. chmod
            // sets the mode exactly.
            QCOMPARE(::mkdir(privateFolder.constData(), 0700), 0);
            QCOMPARE(::chmod(privateFolder.constData(), 0777), 0);
            break;
        default:
            break;
        }

        const int failure = startUp(folder, expected);
        // failureText turns the number into a readable reason in the test log.
        QVERIFY2(failure == Passed, failureText(failure));
    }

    void mainWindowShowsTitleMenusAndStatusBar()
    {
        QTemporaryDir dir;
        testing::makeAssessmentFile(testing::databasePath(dir.path()));
        app::ProgramState state{QFile::encodeName(dir.path()), {}, 0};
        const std::unique_ptr<app::Menu> started = app::Menu::start(state);
        QVERIFY(started);
        app::Menu &menu = *started;
        QCOMPARE(menu.objectName(), QStringLiteral("Menu"));
        QCOMPARE(menu.windowTitle(), QStringLiteral("Software Quvera"));
        QVERIFY(!menu.windowIcon().isNull());
        // The order of the top-level menus counts, not just their presence.
        QCOMPARE(topLevelTexts(menu.menuBar()),
                 QStringList({QStringLiteral("&Arquivo"), QStringLiteral("&Cadastro"),
                              QStringLiteral("&Questionário"), QStringLiteral("&Laudo"),
                              QStringLiteral("&Informações"), QStringLiteral("&Sair")}));
        auto *arquivo = menu.findChild<QMenu *>(QStringLiteral("mnuArquivo"));
        QVERIFY(arquivo);
        QStringList files;
        // Separators are skipped. Each item is "text=shortcut", and an item without a shortcut
        // ends in "=".
        for (QAction *action : arquivo->actions()) {
            if (!action->isSeparator())
                files << action->text() + QLatin1Char('=') + action->shortcut().toString();
        }
        QCOMPARE(files, QStringList({QStringLiteral("&Nova avaliação...=Ctrl+N"),
                                     QStringLiteral("&Abrir avaliação...=Ctrl+O"),
                                     QStringLiteral("Salvar &cópia como...=Ctrl+Shift+S"),
                                     QStringLiteral("Avaliações &recentes=")}));
        // The last entry, "Avaliações recentes", carries a submenu.
        QVERIFY(arquivo->actions().constLast()->menu());
        auto *util = menu.findChild<QMenu *>(QStringLiteral("mnuUtil"));
        QVERIFY(util);
        QStringList items;
        // Each item is checked by object name and text, in order.
        for (QAction *action : util->actions())
            items << action->objectName() + QLatin1Char('=') + action->text();
        QCOMPARE(items, QStringList({QStringLiteral("mnuCompactar=&Compactar Banco de Dados"),
                                     QStringLiteral("mnuSuporte=&Suporte")}));
        for (const char *name :
             {"mnuCadastro", "mnuAnalise", "mnuLaudo", "mnuCompactar", "mnuSuporte", "mnuSair"})
            QVERIFY2(menu.findChild<QAction *>(QString::fromLatin1(name)), name);
        // Compaction starts disabled, even though the database opened.
        QVERIFY(!menu.findChild<QAction *>(QStringLiteral("mnuCompactar"))->isEnabled());

        auto *title = menu.findChild<QLabel *>(QStringLiteral("Label1"));
        QCOMPARE(title->text(), QStringLiteral("Lumbrana"));
        QVERIFY(title->font().bold());
        QVERIFY(menu.findChild<QWidget *>(QStringLiteral("Image1")));
        QVERIFY(menu.findChild<QWidget *>(QStringLiteral("Image2")));
        QVERIFY(menu.findChild<QWidget *>(QStringLiteral("Label2")));
        // The first and last status panels have fixed texts. The middle one is only required to be
        // non-empty.
        QStringList panels;
        for (const char *name : {"Panel1", "Panel2", "Panel3"})
            panels << menu.statusBar()->findChild<QLabel *>(QString::fromLatin1(name))->text();
        QCOMPARE(panels.first(), QStringLiteral("Lumbrana"));
        QCOMPARE(panels.last(), QStringLiteral("Version: 19.06.20"));
        QVERIFY(!panels.at(1).isEmpty());

        // A fixed title screen: its size cannot be changed.
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // Equal minimum and maximum sizes fix the window. The resize attempt below must leave its
        // size as shown.
        QCOMPARE(menu.minimumSize(), menu.maximumSize());
        const QSize shown = menu.size();
        menu.resize(shown + QSize(200, 150));
        QCOMPARE(menu.size(), shown);
    }

    void questionarioOpensTheScreeningForm()
    {
        QTemporaryDir dir;
        testing::makeAssessmentFile(testing::databasePath(dir.path()));
        app::ProgramState state{QFile::encodeName(dir.path()), {}, 0};
        const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
        QVERIFY(menu);
        menu->show();
        testing::SeenWindow opened;
        // The watcher gets each modal window as it opens. It records the window and then closes
        // it, so trigger can return.
        testing::ModalWatcher watcher([&](QWidget *window) {
            opened = testing::seeWindow(window);
            window->close();
        });
        menu->findChild<QAction *>(QStringLiteral("mnuAnalise"))->trigger();
        QCOMPARE(opened.name, QStringLiteral("frmAnalise"));
        // Checked on the record taken when the window appeared.
        QVERIFY(opened.shownModallyThenUnloaded());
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
        testing::makeAssessmentFile(testing::databasePath(dir.path()));
        app::ProgramState state{
            QFile::encodeName(dir.path()), {}, 1}; // as left by an earlier visit
        const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
        QVERIFY(menu);
        menu->show();
        QStringList opened;
        QList<testing::SeenWindow> seen;
        std::function<void(QWidget *)> handle;
        std::unique_ptr<testing::ModalWatcher> watcher;
        // Calls itself through a std::function. When frmCadastro comes up, a new watcher is armed
        // before the form is left, so a screening form opened next is caught too.
        handle = [&](QWidget *window) {
            opened << window->objectName();
            seen << testing::seeWindow(window);
            if (window->objectName() == QStringLiteral("frmCadastro")) {
                watcher = std::make_unique<testing::ModalWatcher>(handle);
                if (leaveBy.isEmpty()) {
                    window->close();
                } else {
                    // A name is typed before the chosen button is clicked.
                    window->findChild<QLineEdit *>(QStringLiteral("txtNome"))
                        ->setText(QStringLiteral("ACME"));
                    QTest::mouseClick(window->findChild<QPushButton *>(leaveBy), Qt::LeftButton);
                }
            } else {
                window->close();
            }
        };
        watcher = std::make_unique<testing::ModalWatcher>(handle);
        menu->findChild<QAction *>(QStringLiteral("mnuCadastro"))->trigger();
        QCOMPARE(opened, windows);
        // 1 only when the screening form followed the company form, otherwise 0.
        QCOMPARE(state.OpcaoCadastro, qint16(windows.size() == 2 ? 1 : 0));
        for (const testing::SeenWindow &window : seen)
            QVERIFY2(window.shownModallyThenUnloaded(), qPrintable(window.name));
    }

    void suporteOpensTheSupportWindow()
    {
        QTemporaryDir dir;
        testing::makeAssessmentFile(testing::databasePath(dir.path()));
        app::ProgramState state{QFile::encodeName(dir.path()), {}, 0};
        const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
        QVERIFY(menu);
        menu->show();
        testing::SeenWindow opened;
        testing::ModalWatcher watcher([&](QWidget *window) {
            opened = testing::seeWindow(window);
            // The form is left by its own back button rather than closed from outside.
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdVOLTAR")),
                              Qt::LeftButton);
        });
        menu->findChild<QAction *>(QStringLiteral("mnuSuporte"))->trigger();
        QCOMPARE(opened.name, QStringLiteral("frmInformacoes"));
        QVERIFY(opened.shownModallyThenUnloaded());
    }

    void withoutDatabaseTheWindowsSaySo()
    {
        QTemporaryDir dir;
        app::ProgramState state{QFile::encodeName(dir.path()), {}, 0};
        std::unique_ptr<app::Menu> menu;
        {
            testing::MessageBoxAnswerer startupError;
            menu = app::Menu::start(state);
            QVERIFY(menu);
        }
        testing::MessageBoxAnswerer message;
        menu->findChild<QAction *>(QStringLiteral("mnuAnalise"))->trigger();
        QVERIFY(message.shown);
        QCOMPARE(message.icon, QMessageBox::Critical);
        // Without a database, the screening form's item reports that the file is unavailable
        // instead of opening the form.
        QVERIFY(message.text.contains(QStringLiteral("não está disponível")));
    }

    void sairClosesTheMainWindowWithoutQuestion()
    {
        QTemporaryDir dir;
        testing::makeAssessmentFile(testing::databasePath(dir.path()));
        app::ProgramState state{QFile::encodeName(dir.path()), {}, 0};
        const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
        QVERIFY(menu);
        menu->show();
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
        // No question asked on the way out: no modal window shows.
        testing::ModalWatcher question([](QWidget *window) { window->close(); });
        menu->findChild<QAction *>(QStringLiteral("mnuSair"))->trigger();
        // Waits for the window to hide, then gives queued events 50 ms in which a late question
        // could still come.
        QTRY_VERIFY(!menu->isVisible());
        QTest::qWait(50);
        QVERIFY(!question.fired());
    }
};

// Creates the application object and runs every private slot above in order, with initTestCase
// first.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
