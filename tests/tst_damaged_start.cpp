// Start-up with a damaged, foreign, protected or locked assessment file: the
// program does not crash, shows the "Erro" box with the engine's number and
// description, goes on without a database, and leaves the folder exactly as it
// found it: the file byte for byte, and no file added. What the store answers
// for each kind of file on its own is tested in tst_openfile; this is the same
// kind of file met by the whole start-up.
#include "app/Menu.h"
#include "app/Program.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/sqlcipher.h"
#include "support/DatabasePath.h"
#include "support/EnvironmentSetting.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

enum class Damage {
    Truncated0,
    Truncated100,
    Truncated1024,
    Truncated2048,
    LastPageCut,
    FlippedSalt,
    FlippedHeader,
    FlippedDataPage,
    FlippedPageCheck,
    PlainSqlite,
    WrongPassword,
    Folder,
    Unreadable,
    ReadOnly,
    FolderNotWritable,
    Locked,
};

constexpr qsizetype kPageSize = 1024;

// What start-up did, as far as a user sees it; 0 when it did what it must.
enum Failure {
    Passed = 0,
    Ended,            // the start-up ended the program
    NoBox,            // no message box came
    NotTheErrorBox,   // another title or icon
    OtherText,        // not the opening error text with the engine's number
    NotFourLines,     // the text is not the four lines of the box
    NoDescription,    // the engine's description is empty
    OtherDescription, // another description than the engine's
    DatabaseKept,     // BancoDados is set although the file was refused
};

const char *failureText(int failure)
{
    switch (failure) {
    case Passed:
        return "passed";
    case Ended:
        return "the start-up ended the program";
    case NoBox:
        return "no message box was shown";
    case NotTheErrorBox:
        return "the box is not the \"Erro\" box";
    case OtherText:
        return "the box's text is not the opening error text with the expected number";
    case NotFourLines:
        return "the box's text is not four lines";
    case NoDescription:
        return "the box gives no description of the engine's error";
    case OtherDescription:
        return "the box gives another description than the engine's";
    case DatabaseKept:
        return "the program kept a database after the error";
    default:
        return "the unprivileged start-up could not be run";
    }
}

// Starts the program's main window on `folder` and answers the box it shows.
int startUp(const QString &folder, int code, const QString &says)
{
    app::ProgramState state{QFile::encodeName(folder), {}, 0};
    testing::MessageBoxAnswerer message;
    const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
    if (!menu)
        return Ended;
    if (!message.shown)
        return NoBox;
    if (message.title != QStringLiteral("Erro") || message.icon != QMessageBox::Critical)
        return NotTheErrorBox;
    if (state.BancoDados)
        return DatabaseKept;
    const QString withoutDescription =
        app::Menu::openingErrorText({core::Domain::Database, code, QString()});
    if (!message.text.startsWith(withoutDescription)) {
        qWarning("the box says: %s", qPrintable(message.text));
        return OtherText;
    }
    const QStringList lines = message.text.split(QStringLiteral("\r\n"));
    if (lines.size() != 4 || message.text.count(QLatin1Char('\n')) != 3 ||
        message.text.count(QLatin1Char('\r')) != 3) {
        qWarning("the box says: %s", qPrintable(message.text));
        return NotFourLines;
    }
    const QString description = message.text.mid(withoutDescription.size());
    if (description.trimmed().isEmpty())
        return NoDescription;
    if (description != says) {
        qWarning("the engine's description: %s", qPrintable(description));
        return OtherDescription;
    }
    return Passed;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void flip(QByteArray &bytes, qsizetype at)
{
    bytes[at] = static_cast<char>(bytes.at(at) ^ 0x10);
}

using testing::EnvironmentSetting;

} // namespace

class DamagedStartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { app::usePortugueseLocale(); }

    void startUpReportsTheFileAndLeavesItAlone_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        const QString notADatabase = QStringLiteral("file is encrypted or is not a database");
        const QString malformed = QStringLiteral("database disk image is malformed");
        QTest::newRow("cut to 0 bytes")
            << Damage::Truncated0 << SQLITE_ERROR << QStringLiteral("no such table: Analise");
        QTest::newRow("cut to 100 bytes") << Damage::Truncated100 << SQLITE_NOTADB << notADatabase;
        QTest::newRow("cut to 1024 bytes") << Damage::Truncated1024 << SQLITE_CORRUPT << malformed;
        QTest::newRow("cut to 2048 bytes") << Damage::Truncated2048 << SQLITE_CORRUPT << malformed;
        QTest::newRow("last page cut in half")
            << Damage::LastPageCut << SQLITE_CORRUPT << malformed;
        QTest::newRow("flipped byte of the salt")
            << Damage::FlippedSalt << SQLITE_NOTADB << notADatabase;
        QTest::newRow("flipped byte of the header")
            << Damage::FlippedHeader << SQLITE_NOTADB << notADatabase;
        QTest::newRow("flipped byte of the last data page")
            << Damage::FlippedDataPage << SQLITE_CORRUPT << malformed;
        QTest::newRow("flipped byte of a page's check code")
            << Damage::FlippedPageCheck << SQLITE_CORRUPT << malformed;
        QTest::newRow("plain SQLite file") << Damage::PlainSqlite << SQLITE_NOTADB << notADatabase;
        QTest::newRow("wrong password") << Damage::WrongPassword << SQLITE_NOTADB << notADatabase;
        QTest::newRow("folder of that name")
            << Damage::Folder << SQLITE_CANTOPEN << QStringLiteral("unable to open database file");
        QTest::newRow("no read permission") << Damage::Unreadable << SQLITE_CANTOPEN
                                            << QStringLiteral("unable to open database file");
        QTest::newRow("no write permission")
            << Damage::ReadOnly << SQLITE_READONLY
            << QStringLiteral("attempt to write a readonly database");
        // The file may be written, but the engine could not add its journal
        // beside it: every save would fail.
        QTest::newRow("folder not writable")
            << Damage::FolderNotWritable << SQLITE_READONLY
            << QStringLiteral("attempt to write a readonly database");
        QTest::newRow("locked by another process")
            << Damage::Locked << SQLITE_BUSY << QStringLiteral("database is locked");
    }

    void startUpReportsTheFileAndLeavesItAlone()
    {
        QFETCH(Damage, damage);
        QFETCH(int, code);
        QFETCH(QString, says);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = testing::databasePath(dir.path());
        if (damage == Damage::Folder) {
            QVERIFY(QDir().mkdir(path));
        } else if (damage == Damage::PlainSqlite) {
            QProcess shell;
            shell.start(QStringLiteral("sqlite3"),
                        {path, QStringLiteral(
                                   "CREATE TABLE Analise (Chave INTEGER NOT NULL PRIMARY KEY, "
                                   "Valor SMALLINT); INSERT INTO Analise VALUES (1, 0); "
                                   "CREATE TABLE Parametro (Codigo INTEGER NOT NULL PRIMARY KEY, "
                                   "Data TEXT, nome TEXT, Ramo TEXT);")});
            QVERIFY(shell.waitForFinished());
            QCOMPARE(shell.exitCode(), 0);
        } else {
            testing::makeAssessmentFile(path);
        }

        QByteArray bytes = testing::fileBytes(path);
        switch (damage) {
        case Damage::Truncated0:
            writeBytes(path, {});
            break;
        case Damage::Truncated100:
            writeBytes(path, bytes.left(100));
            break;
        case Damage::Truncated1024:
            writeBytes(path, bytes.left(kPageSize));
            break;
        case Damage::Truncated2048:
            writeBytes(path, bytes.left(2 * kPageSize));
            break;
        case Damage::LastPageCut:
            writeBytes(path, bytes.left(bytes.size() - kPageSize / 2));
            break;
        case Damage::FlippedSalt:
            flip(bytes, 5);
            writeBytes(path, bytes);
            break;
        case Damage::FlippedHeader:
            flip(bytes, 40);
            writeBytes(path, bytes);
            break;
        case Damage::FlippedDataPage:
            flip(bytes, bytes.size() - kPageSize + 100);
            writeBytes(path, bytes);
            break;
        case Damage::FlippedPageCheck:
            // The last bytes of every page hold its IV and HMAC.
            flip(bytes, 2 * kPageSize - 30);
            writeBytes(path, bytes);
            break;
        default:
            break;
        }
        QVERIFY(QFileInfo::exists(path));
        const QByteArray before = testing::fileBytes(path);
        const QStringList listing = entries(dir.path());

        int failure = Passed;
        if (damage == Damage::Unreadable || damage == Damage::ReadOnly ||
            damage == Damage::FolderNotWritable) {
            // Root may read and write anything: the start-up runs as nobody,
            // in a folder where it could add files, so that none appearing
            // means something; or, for the folder's own case, may read and
            // write the file but add nothing beside it.
            const QFileDevice::Permissions others =
                damage == Damage::FolderNotWritable
                    ? QFile::ReadOther | QFile::ExeOther
                    : QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ExeOwner | others));
            QVERIFY(QFile::setPermissions(path, damage == Damage::ReadOnly
                                                    ? QFile::ReadOwner | QFile::ReadOther
                                                : damage == Damage::FolderNotWritable
                                                    ? QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ReadOther | QFile::WriteOther
                                                    : QFileDevice::Permissions()));
            // The single-instance lock goes to a temporary folder of the
            // test's own, open to nobody as /tmp is.
            QTemporaryDir temporary;
            QVERIFY(QFile::setPermissions(
                temporary.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
            EnvironmentSetting temporaryFolder("TMPDIR", QFile::encodeName(temporary.path()));
            failure = testing::runUnprivileged([&] { return startUp(dir.path(), code, says); });
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        } else if (damage == Damage::Locked) {
            QProcess holder;
            holder.start(QStringLiteral(QUVERA_LOCK_HOLDER), {path});
            QVERIFY(holder.waitForStarted());
            QVERIFY(holder.waitForReadyRead(10000));
            QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
            const QStringList whileHeld = entries(dir.path());
            failure = startUp(dir.path(), code, says);
            QCOMPARE(entries(dir.path()), whileHeld);
            holder.closeWriteChannel();
            QVERIFY(holder.waitForFinished());
            QCOMPARE(holder.exitCode(), 0);
        } else if (damage == Damage::WrongPassword) {
            EnvironmentSetting wrong(store::kPasswordVariable, QByteArrayLiteral("Vlek2975"));
            failure = startUp(dir.path(), code, says);
        } else {
            failure = startUp(dir.path(), code, says);
        }
        QVERIFY2(failure == Passed, failureText(failure));

        QCOMPARE(testing::fileBytes(path), before);
        QCOMPARE(entries(dir.path()), listing);
        if (damage == Damage::Folder) {
            QVERIFY(QFileInfo(path).isDir());
            QVERIFY(entries(path).isEmpty());
        }
    }
};

QTEST_MAIN(DamagedStartTest)
#include "tst_damaged_start.moc"
