// Two running copies and the files they work on: one writer per file,
// whatever either copy's environment; a start with a file hands it to the
// copy already running on the same display, from that copy's first moment,
// by the name's bytes, and whatever else a client sends leaves that copy
// going; a refused start file leaves the program going without a database.
#include "app/HandOver.h"
#include "app/Menu.h"
#include "app/Program.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/FileLock.h"
#include "support/DatabasePath.h"
#include "support/EnvironmentSetting.h"
#include "support/HandOverClient.h"
#include "support/ModalDriver.h"
#include "support/MountedMedia.h"
#include "support/OpenFiles.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing::EnvironmentSetting;
using testing::handOverMessage;
using Outcome = testing::HandOverOutcome;

// A display name of this test's own: copies that other tests run at the same
// time are on other displays, so no file is handed to them.
QByteArray displayOfThisTest(const char *which)
{
    return ":two-copies-" + QByteArray::number(::getpid()) + '-' + which;
}

// A program folder with the real program and its delivered file.
struct ProgramFolder {
    QTemporaryDir dir;

    ProgramFolder()
    {
        const QString program = dir.filePath(QStringLiteral("quvera"));
        if (!QFile::copy(QStringLiteral(QUVERA_EXECUTABLE), program) ||
            !QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qFatal("cannot copy the program");
        testing::makeAssessmentFile(dataFile());
    }
    QString dataFile() const { return testing::databasePath(dir.path()); }

    // Starts the program in `folder` with `arguments`, on `display`, with
    // private and temporary folders of its own.
    void start(QProcess &process, const QStringList &arguments, const QByteArray &display,
               const QString &folder = {}) const
    {
        prepare(process, display, folder);
        process.start(program(), arguments);
    }

    // The same with one argument of bytes that need not be UTF-8, which
    // QProcess would pass re-encoded: the shell's printf writes them, and the
    // shell becomes the program.
    void startNaming(QProcess &process, const QByteArray &argument, const QByteArray &display,
                     const QString &folder) const
    {
        QString escaped;
        for (const char byte : argument)
            escaped += QStringLiteral("\\%1").arg(uint(uchar(byte)), 3, 8, QLatin1Char('0'));
        prepare(process, display, folder);
        process.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("exec \"$0\" \"$(printf '%1')\"").arg(escaped), program()});
    }

    QString madePrivateFolder() const
    {
        const QString folder = dir.filePath(QStringLiteral("first-copy-env"));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return folder;
    }

private:
    QString program() const { return dir.filePath(QStringLiteral("quvera")); }

    void prepare(QProcess &process, const QByteArray &display, const QString &folder) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), madePrivateFolder());
        env.insert(QStringLiteral("TMPDIR"), madePrivateFolder());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), madePrivateFolder());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder.isEmpty() ? dir.path() : folder);
    }
};

// Whether a copy listens for hand-overs on the channel `name`.
bool listens(const QString &name)
{
    const int probe = testing::connectToHandOverChannel(name);
    if (probe < 0)
        return false;
    ::close(probe);
    return true;
}

// What a test client sends the running copy.
enum class Sent {
    WholePath,
    Nothing,
    HalfAPath,
    LengthBeyondAnyPath,
    EmptyPath,
    RelativePath,
    PathWithNul,
    TwoPaths,
};

} // namespace

class TwoCopiesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { app::usePortugueseLocale(); }

    // Copies started with other private and temporary folders (after su, over
    // ssh, from a terminal and from the desktop) still never share a file.
    void oneWriterPerFileWhateverTheEnvironment_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("the program folder's file") << false;
        QTest::newRow("a file named at start") << true;
    }

    void oneWriterPerFileWhateverTheEnvironment()
    {
        QFETCH(bool, named);
        ProgramFolder folder;
        const QString file =
            named ? folder.dir.filePath(QStringLiteral("Cliente A.quvera")) : folder.dataFile();
        if (named)
            testing::makeAssessmentFile(file);
        QProcess first;
        folder.start(first, named ? QStringList{file} : QStringList{}, displayOfThisTest("a"));
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(testing::hasOpen(first.processId(), file), 10000);
        const QByteArray before = testing::fileBytes(file);

        QTemporaryDir otherEnvironment;
        EnvironmentSetting runtime("XDG_RUNTIME_DIR", QFile::encodeName(otherEnvironment.path()));
        EnvironmentSetting temporary("TMPDIR", QFile::encodeName(otherEnvironment.path()));
        EnvironmentSetting display("DISPLAY", displayOfThisTest("b"));
        auto startSecond = [&](app::ProgramState &state) {
            if (named)
                state.startFile = QFile::encodeName(file);
            return app::Menu::start(state);
        };
        {
            app::ProgramState state(QFile::encodeName(folder.dir.path()));
            testing::ModalAnswers log;
            QVERIFY(!startSecond(state));
            QCOMPARE(log.boxes().size(), 1);
            QCOMPARE(log.boxes().first().icon, QMessageBox::Warning);
            QCOMPARE(log.boxes().first().title, QStringLiteral("Arquivo em uso"));
            QVERIFY(log.boxes().first().text.contains(file));
            QVERIFY(log.boxes().first().text.contains(QStringLiteral("aberto em outra janela")));
            QVERIFY(!state.BancoDados);
        }
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(testing::fileBytes(file), before);

        // A killed copy's lock never blocks.
        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished());
        app::ProgramState state(QFile::encodeName(folder.dir.path()));
        testing::ModalAnswers log;
        const std::unique_ptr<app::Menu> menu = startSecond(state);
        QVERIFY(menu);
        QVERIFY(log.boxes().isEmpty());
        QVERIFY(state.BancoDados);
    }

    // `quvera FILE` while a copy runs: the running copy opens FILE (named
    // relative to the folder the start was made from), and the start ends at
    // once with nothing shown.
    void startWithAFileHandsItToTheRunningCopy()
    {
        ProgramFolder folder;
        QTemporaryDir clients;
        const QString a = clients.filePath(QStringLiteral("Cliente A.quvera"));
        const QString b = clients.filePath(QStringLiteral("Cliente B.quvera"));
        testing::makeAssessmentFile(a);
        testing::makeAssessmentFile(b);
        const QByteArray display = displayOfThisTest("hand-over");

        QProcess first;
        folder.start(first, {QStringLiteral("Cliente A.quvera")}, display, clients.path());
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(testing::hasOpen(first.processId(), a), 10000);
        {
            EnvironmentSetting sameDisplay("DISPLAY", display);
            QTRY_VERIFY_WITH_TIMEOUT(listens(app::handOverName()), 10000);
        }

        QProcess second;
        folder.start(second, {QStringLiteral("Cliente B.quvera")}, display, clients.path());
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        QTRY_VERIFY_WITH_TIMEOUT(testing::hasOpen(first.processId(), b), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!testing::hasOpen(first.processId(), a), 5000);
        QVERIFY(!store::FileLock::isHeld(QFile::encodeName(a)));
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        QVERIFY(first.waitForFinished());
    }

    // The running copy answers from its first moment: a file handed over
    // while its own file is still opening waits for it, and is opened after.
    void fileHandedOverWhileTheOwnFileOpensWaitsForIt()
    {
        // The own file is on a USB stick whose driver the test holds still,
        // as a slow stick holds the opening; the handed file is not.
        testing::MountedMedia stick(testing::MountedMedia::Kind::ExFat, 16);
        if (!stick.whyNot().isEmpty())
            QSKIP(qPrintable(stick.whyNot()));
        ProgramFolder folder;
        QTemporaryDir clients;
        const QString own = stick.path() + QStringLiteral("/Cliente A.quvera");
        const QString handed = clients.filePath(QStringLiteral("Cliente B.quvera"));
        testing::makeAssessmentFile(own);
        testing::makeAssessmentFile(handed);
        const QByteArray display = displayOfThisTest("while-opening");

        stick.holdStill();
        QProcess first;
        folder.start(first, {own}, display, clients.path());
        QVERIFY(first.waitForStarted());
        EnvironmentSetting sameDisplay("DISPLAY", display);
        QTRY_VERIFY_WITH_TIMEOUT(listens(app::handOverName()), 10000);

        QProcess second;
        folder.start(second, {handed}, display, clients.path());
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // Time for a copy that opened it at once to show it.
        QTest::qWait(300);
        QVERIFY(!testing::hasOpen(first.processId(), handed));

        stick.letGo();
        QTRY_VERIFY_WITH_TIMEOUT(testing::hasOpen(first.processId(), handed), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!testing::hasOpen(first.processId(), own), 5000);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        QVERIFY(first.waitForFinished());
    }

    // Two files opened at once from the file manager: whichever start took
    // the channel first stays, the other hands its file over and ends, and
    // that file is the one left open. A few rounds, as the race goes either way.
    void twoStartsWithFilesAtOnceEndInOneWindow()
    {
        ProgramFolder folder;
        QTemporaryDir clients;
        const QStringList files = {clients.filePath(QStringLiteral("Cliente A.quvera")),
                                   clients.filePath(QStringLiteral("Cliente B.quvera"))};
        for (const QString &file : files)
            testing::makeAssessmentFile(file);
        for (int round = 0; round < 3; ++round) {
            const QByteArray display =
                displayOfThisTest(("at-once-" + QByteArray::number(round)).constData());
            QProcess starts[2];
            folder.start(starts[0], {files[0]}, display, clients.path());
            folder.start(starts[1], {files[1]}, display, clients.path());
            QTRY_VERIFY_WITH_TIMEOUT(starts[0].state() == QProcess::NotRunning ||
                                         starts[1].state() == QProcess::NotRunning,
                                     15000);
            const int ended = starts[0].state() == QProcess::NotRunning ? 0 : 1;
            QCOMPARE(starts[ended].exitStatus(), QProcess::NormalExit);
            QCOMPARE(starts[ended].exitCode(), 0);
            QProcess &running = starts[1 - ended];
            QTRY_VERIFY_WITH_TIMEOUT(testing::hasOpen(running.processId(), files[ended]), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!testing::hasOpen(running.processId(), files[1 - ended]),
                                     5000);
            QCOMPARE(running.state(), QProcess::Running);
            running.kill();
            QVERIFY(running.waitForFinished());
        }
    }

    // A copy whose own file is open in another window ends, unless a file was
    // handed to it meanwhile: it goes on with that file. This process is that
    // copy, started as the program starts; the other window and the start
    // that hands the file over are the real program.
    void copyWhoseFileIsInUseGoesOnWithTheFileHandedToIt()
    {
        ProgramFolder folder;
        QTemporaryDir clients;
        const QString own = clients.filePath(QStringLiteral("Cliente A.quvera"));
        const QString handed = clients.filePath(QStringLiteral("Cliente B.quvera"));
        testing::makeAssessmentFile(own);
        testing::makeAssessmentFile(handed);
        QProcess other;
        folder.start(other, {own}, displayOfThisTest("in-use-elsewhere"), clients.path());
        QVERIFY(other.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(testing::hasOpen(other.processId(), own), 10000);

        const QByteArray display = displayOfThisTest("in-use-here");
        EnvironmentSetting sameDisplay("DISPLAY", display);
        app::ProgramState state(QFile::encodeName(folder.dir.path()));
        state.startFile = QFile::encodeName(own);
        QProcess later;
        QString boxTitle;
        testing::ModalWatcher watcher([&](QWidget *modal) {
            boxTitle = modal->windowTitle();
            folder.start(later, {handed}, display, clients.path());
            (void)QTest::qWaitFor([&] { return later.state() == QProcess::NotRunning; }, 15000);
            testing::clickOk(qobject_cast<QMessageBox *>(modal));
        });
        const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
        QCOMPARE(boxTitle, QStringLiteral("Arquivo em uso"));
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);
        QVERIFY(menu);
        QVERIFY(state.BancoDados);
        QCOMPARE(state.openFile, QFile::encodeName(handed));
        QVERIFY(testing::hasOpen(other.processId(), own));
        other.kill();
        QVERIFY(other.waitForFinished());
    }

    // A file whose name is not UTF-8 (Latin-1, as an older system or a copied
    // disk holds it) reaches the running copy as the system names it.
    void fileNamedInAnotherEncodingIsHandedOver()
    {
        ProgramFolder folder;
        QTemporaryDir clients;
        const QString own = clients.filePath(QStringLiteral("Cliente A.quvera"));
        testing::makeAssessmentFile(own);
        const QByteArray name("Cliente Fran\xe7"
                              "a.quvera");
        const QByteArray handed = QFile::encodeName(clients.path()) + '/' + name;
        const QString made = clients.filePath(QStringLiteral("made.quvera"));
        testing::makeAssessmentFile(made);
        QCOMPARE(::rename(QFile::encodeName(made).constData(), handed.constData()), 0);
        // QTemporaryDir cannot name what is not UTF-8.
        const auto remove = qScopeGuard([&] { ::unlink(handed.constData()); });
        const QByteArray display = displayOfThisTest("latin-1");

        QProcess first;
        folder.start(first, {own}, display, clients.path());
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(testing::hasOpen(first.processId(), own), 10000);

        QProcess second;
        folder.startNaming(second, name, display, clients.path());
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(testing::hasOpen(first.processId(), handed), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!testing::hasOpen(first.processId(), own), 5000);
        first.kill();
        QVERIFY(first.waitForFinished());
    }

    // Whatever a client sends, the running copy answers or drops it within a
    // few seconds and goes on taking hand-overs; a path is taken only when it
    // came whole, alone and absolute, even from a client that closed its
    // sending side once done.
    void whatAClientSendsIsTakenOrRefused_data()
    {
        QTest::addColumn<Sent>("sent");
        QTest::addColumn<bool>("closeSendingSide");
        QTest::addColumn<Outcome>("expected");
        QTest::newRow("a path, then the sending side closed")
            << Sent::WholePath << true << Outcome::Taken;
        QTest::newRow("nothing") << Sent::Nothing << false << Outcome::Dropped;
        QTest::newRow("half a path, then silence") << Sent::HalfAPath << false << Outcome::Dropped;
        QTest::newRow("half a path, then the sending side closed")
            << Sent::HalfAPath << true << Outcome::Dropped;
        QTest::newRow("a length beyond any path")
            << Sent::LengthBeyondAnyPath << false << Outcome::Refused;
        QTest::newRow("a length of zero") << Sent::EmptyPath << true << Outcome::Refused;
        QTest::newRow("a relative path") << Sent::RelativePath << false << Outcome::Refused;
        QTest::newRow("a path cut by a NUL") << Sent::PathWithNul << false << Outcome::Refused;
        QTest::newRow("two paths") << Sent::TwoPaths << false << Outcome::Refused;
    }

    void whatAClientSendsIsTakenOrRefused()
    {
        QFETCH(Sent, sent);
        QFETCH(bool, closeSendingSide);
        QFETCH(Outcome, expected);
        ProgramFolder folder;
        // In the running copy's own folder, where a relative path would land.
        const QByteArray file = QFile::encodeName(folder.dir.filePath(QStringLiteral("X.quvera")));
        const QString later = folder.dir.filePath(QStringLiteral("Y.quvera"));
        testing::makeAssessmentFile(QFile::decodeName(file));
        testing::makeAssessmentFile(later);
        const QByteArray display = displayOfThisTest("what-a-client-sends");
        QProcess first;
        folder.start(first, {}, display);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(testing::hasOpen(first.processId(), folder.dataFile()), 10000);
        EnvironmentSetting sameDisplay("DISPLAY", display);
        QTRY_VERIFY_WITH_TIMEOUT(listens(app::handOverName()), 10000);

        const QByteArray whole = handOverMessage(file);
        const QByteArray bytes = [&] {
            switch (sent) {
            case Sent::WholePath:
                return whole;
            case Sent::Nothing:
                return QByteArray();
            case Sent::HalfAPath:
                return whole.left(whole.size() / 2);
            case Sent::LengthBeyondAnyPath:
                return handOverMessage(QByteArray(PATH_MAX + 1, '/'));
            case Sent::EmptyPath:
                return handOverMessage({});
            case Sent::RelativePath:
                return handOverMessage(QFileInfo(QFile::decodeName(file)).fileName().toUtf8());
            case Sent::PathWithNul:
                return handOverMessage(file + QByteArray("\0.old", 5));
            case Sent::TwoPaths:
                return whole + whole;
            }
            return QByteArray();
        }();
        QCOMPARE(testing::sendToHandOverChannel(app::handOverName(), bytes, closeSendingSide),
                 expected);

        if (expected == Outcome::Taken) {
            QTRY_VERIFY_WITH_TIMEOUT(testing::hasOpen(first.processId(), file), 10000);
        } else {
            QCOMPARE(testing::sendToHandOverChannel(
                         app::handOverName(), handOverMessage(QFile::encodeName(later)), false),
                     Outcome::Taken);
            QTRY_VERIFY_WITH_TIMEOUT(testing::hasOpen(first.processId(), later), 10000);
            QVERIFY(!testing::hasOpen(first.processId(), file));
        }
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        QVERIFY(first.waitForFinished());
    }

    // A start that gave up waiting for the answer opens its file itself: the
    // running copy, held up until then, does not open it too.
    void pathOfAStartThatGaveUpIsNotTaken()
    {
        ProgramFolder folder;
        const QString file = folder.dir.filePath(QStringLiteral("X.quvera"));
        const QString later = folder.dir.filePath(QStringLiteral("Y.quvera"));
        testing::makeAssessmentFile(file);
        testing::makeAssessmentFile(later);
        const QByteArray display = displayOfThisTest("gave-up");
        QProcess first;
        folder.start(first, {}, display);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(testing::hasOpen(first.processId(), folder.dataFile()), 10000);
        EnvironmentSetting sameDisplay("DISPLAY", display);
        QTRY_VERIFY_WITH_TIMEOUT(listens(app::handOverName()), 10000);

        const auto pid = static_cast<pid_t>(first.processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        const auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
        const int socket = testing::connectToHandOverChannel(app::handOverName());
        QVERIFY(socket >= 0);
        const QByteArray message = handOverMessage(QFile::encodeName(file));
        const ssize_t sent = ::send(socket, message.constData(), size_t(message.size()), 0);
        ::close(socket);
        QCOMPARE(sent, ssize_t(message.size()));
        QCOMPARE(::kill(pid, SIGCONT), 0);

        // Time for a copy that took it to open it.
        QTest::qWait(1000);
        QVERIFY(!testing::hasOpen(first.processId(), file));
        QCOMPARE(testing::sendToHandOverChannel(app::handOverName(),
                                                handOverMessage(QFile::encodeName(later)), false),
                 Outcome::Taken);
        QTRY_VERIFY_WITH_TIMEOUT(testing::hasOpen(first.processId(), later), 10000);
        first.kill();
        QVERIFY(first.waitForFinished());
    }

    // The running copy takes no path from another user, who may connect to
    // its channel by name.
    void handOverTakesNoPathFromAnotherUser()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to run a part of the test as another user");
        ProgramFolder folder;
        const QString other = folder.dir.filePath(QStringLiteral("outro.quvera"));
        testing::makeAssessmentFile(other);
        const QByteArray display = displayOfThisTest("from-another-user");
        QProcess first;
        folder.start(first, {}, display);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(testing::hasOpen(first.processId(), folder.dataFile()), 10000);

        EnvironmentSetting sameDisplay("DISPLAY", display);
        const QString name = app::handOverName();
        QTRY_VERIFY_WITH_TIMEOUT(listens(name), 10000);
        const int answered = testing::runUnprivileged([&] {
            QLocalSocket socket;
            socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
            socket.connectToServer(name);
            if (!socket.waitForConnected(2000))
                return 2;
            socket.write(handOverMessage(QFile::encodeName(other)));
            socket.waitForBytesWritten(2000);
            socket.waitForReadyRead(2000);
            return socket.bytesAvailable() > 0 ? 1 : 0;
        });
        QCOMPARE(answered, 0);
        QTest::qWait(300);
        QVERIFY(testing::hasOpen(first.processId(), folder.dataFile()));
        QVERIFY(!testing::hasOpen(first.processId(), other));
        first.kill();
        QVERIFY(first.waitForFinished());
    }

    // Another user who took the channel's name first gets no path from a start.
    void handOverGivesNoPathToAnotherUser()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to run a part of the test as another user");
        EnvironmentSetting display("DISPLAY", displayOfThisTest("to-another-user"));
        const QString name = app::handOverName();
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(100);
            QLocalServer squatter;
            squatter.setSocketOptions(QLocalServer::AbstractNamespaceOption);
            if (!squatter.listen(name))
                ::_exit(101);
            (void)!::write(ready[1], "r", 1);
            if (!squatter.waitForNewConnection(5000))
                ::_exit(102);
            QLocalSocket *socket = squatter.nextPendingConnection();
            socket->waitForReadyRead(1500);
            ::_exit(socket->bytesAvailable() > 0 ? 1 : 0);
        }
        ::close(ready[1]);
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        ::close(ready[0]);
        QVERIFY(!app::handOverToRunningCopy(QByteArrayLiteral("/tmp/Cliente secreto.quvera")));
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    // A start file that cannot be opened: the "Erro" box, and the program goes
    // on without a database; neither file is touched.
    void refusedStartFileLeavesTheProgramWithoutDatabase()
    {
        ProgramFolder folder;
        const QString file = folder.dir.filePath(QStringLiteral("notas.quvera"));
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray("Empresa: Padaria Pão Quente\n").repeated(50));
        text.close();
        const QByteArray before = testing::fileBytes(file);

        EnvironmentSetting display("DISPLAY", displayOfThisTest("refused"));
        app::ProgramState state(QFile::encodeName(folder.dir.path()));
        state.startFile = QFile::encodeName(file);
        testing::ModalAnswers log;
        const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
        QVERIFY(menu);
        QCOMPARE(log.boxes().size(), 1);
        QCOMPARE(log.boxes().first().title, QStringLiteral("Erro"));
        QCOMPARE(log.boxes().first().text.split(QStringLiteral("\r\n")).size(), 4);
        QVERIFY(!state.BancoDados);
        QCOMPARE(menu->windowTitle(), QStringLiteral("Software Quvera"));
        QCOMPARE(testing::fileBytes(file), before);
        QVERIFY(!store::FileLock::isHeld(QFile::encodeName(folder.dataFile())));
    }
};

QTEST_MAIN(TwoCopiesTest)

#include "tst_two_copies.moc"
