// Two running copies and the files they work on: one writer per file,
// whatever either copy's environment; a start with a file hands it to the
// copy already running on the same display; a refused start file leaves the
// program going without a database.
#include "app/HandOver.h"
#include "app/Menu.h"
#include "app/Program.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/FileLock.h"
#include "support/DatabasePath.h"
#include "support/EnvironmentSetting.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QFile>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <csignal>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing::EnvironmentSetting;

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
            !QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ExeOwner))
            qFatal("cannot copy the program");
        testing::makeAssessmentFile(dataFile());
    }
    QString dataFile() const { return testing::databasePath(dir.path()); }

    // Starts the program in `folder` with `arguments`, on `display`, with
    // private and temporary folders of its own.
    void start(QProcess &process, const QStringList &arguments, const QByteArray &display,
               const QString &folder = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), privateFolder());
        env.insert(QStringLiteral("TMPDIR"), privateFolder());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), privateFolder());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder.isEmpty() ? dir.path() : folder);
        process.start(dir.filePath(QStringLiteral("quvera")), arguments);
    }

    QString privateFolder() const
    {
        const QString folder = dir.filePath(QStringLiteral("first-copy-env"));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return folder;
    }
};

// Whether a copy listens for hand-overs on the channel `name`; a copy does
// once its file is open.
bool listens(const QString &name)
{
    QLocalSocket probe;
    probe.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    probe.connectToServer(name);
    return probe.waitForConnected(100);
}

// Whether the process has a descriptor of the file at `path`.
bool hasOpen(const QProcess &process, const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(process.processId()));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == real)
            return true;
    }
    return false;
}

// The message boxes shown while it lives, each answered with OK.
class BoxLog {
public:
    struct Box {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };
    QList<Box> boxes;

    BoxLog()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            handled_.removeIf([](const QPointer<QWidget> &w) { return w.isNull(); });
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || handled_.contains(box))
                return;
            handled_.append(box);
            boxes.append({box->icon(), box->windowTitle(), box->text()});
            QTimer::singleShot(0, box, [box] { testing::clickOk(box); });
        });
        timer_.start();
    }

private:
    QTimer timer_;
    QList<QPointer<QWidget>> handled_;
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
        const QString file = named ? folder.dir.filePath(QStringLiteral("Cliente A.quvera"))
                                   : folder.dataFile();
        if (named)
            testing::makeAssessmentFile(file);
        QProcess first;
        folder.start(first, named ? QStringList{file} : QStringList{}, displayOfThisTest("a"));
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(hasOpen(first, file), 10000);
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
            BoxLog log;
            QVERIFY(!startSecond(state));
            QCOMPARE(log.boxes.size(), 1);
            QCOMPARE(log.boxes.first().icon, QMessageBox::Warning);
            QCOMPARE(log.boxes.first().title, QStringLiteral("Arquivo em uso"));
            QVERIFY(log.boxes.first().text.contains(file));
            QVERIFY(log.boxes.first().text.contains(QStringLiteral("aberto em outra janela")));
            QVERIFY(!state.BancoDados);
        }
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(testing::fileBytes(file), before);

        // A killed copy's lock never blocks.
        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished());
        app::ProgramState state(QFile::encodeName(folder.dir.path()));
        BoxLog log;
        const std::unique_ptr<app::Menu> menu = startSecond(state);
        QVERIFY(menu);
        QVERIFY(log.boxes.isEmpty());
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
        QTRY_VERIFY_WITH_TIMEOUT(hasOpen(first, a), 10000);
        {
            EnvironmentSetting sameDisplay("DISPLAY", display);
            QTRY_VERIFY_WITH_TIMEOUT(listens(app::handOverName()), 10000);
        }

        QProcess second;
        folder.start(second, {QStringLiteral("Cliente B.quvera")}, display, clients.path());
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        QTRY_VERIFY_WITH_TIMEOUT(hasOpen(first, b), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!hasOpen(first, a), 5000);
        QVERIFY(!store::FileLock::isHeld(QFile::encodeName(a)));
        QCOMPARE(first.state(), QProcess::Running);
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
        QTRY_VERIFY_WITH_TIMEOUT(hasOpen(first, folder.dataFile()), 10000);

        EnvironmentSetting sameDisplay("DISPLAY", display);
        const QString name = app::handOverName();
        QTRY_VERIFY_WITH_TIMEOUT(listens(name), 10000);
        const int answered = testing::runUnprivileged([&] {
            QLocalSocket socket;
            socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
            socket.connectToServer(name);
            if (!socket.waitForConnected(2000))
                return 2;
            const QByteArray path = other.toUtf8();
            QByteArray message(4, '\0');
            qToBigEndian(static_cast<qint32>(path.size()), message.data());
            socket.write(message + path);
            socket.waitForBytesWritten(2000);
            socket.waitForReadyRead(2000);
            return socket.bytesAvailable() > 0 ? 1 : 0;
        });
        QCOMPARE(answered, 0);
        QTest::qWait(300);
        QVERIFY(hasOpen(first, folder.dataFile()));
        QVERIFY(!hasOpen(first, other));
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
        QVERIFY(!app::handOverToRunningCopy(QStringLiteral("/tmp/Cliente secreto.quvera")));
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
        BoxLog log;
        const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
        QVERIFY(menu);
        QCOMPARE(log.boxes.size(), 1);
        QCOMPARE(log.boxes.first().title, QStringLiteral("Erro"));
        QCOMPARE(log.boxes.first().text.split(QStringLiteral("\r\n")).size(), 4);
        QVERIFY(!state.BancoDados);
        QCOMPARE(menu->windowTitle(), QStringLiteral("Software Quvera"));
        QCOMPARE(testing::fileBytes(file), before);
        QVERIFY(!store::FileLock::isHeld(QFile::encodeName(folder.dataFile())));
    }
};

QTEST_MAIN(TwoCopiesTest)

#include "tst_two_copies.moc"
