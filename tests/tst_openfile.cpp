// Opening a file that is missing, damaged, foreign, wrongly keyed, protected or
// locked: always a clear error with the engine's number, never a crash, and the
// file exactly as it was.
#include "store/AssessmentFile.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/FileLock.h"
#include "store/sqlcipher.h"
#include "support/DatabasePath.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each value names one way to make the file at the test's path fail to open; the data function
// pairs each with the engine's expected result code.
enum class Damage {
    Missing,
    ZeroBytes,
    RandomBytes,
    Truncated,
    FlippedHeader,
    FlippedData,
    PlainSqlite,
    Pdf,
    Text,
    OtherShape,
    WrongPassword,
    Folder,
    ReadOnly,
    Unreadable,
    FolderNotWritable,
};

using Opener = core::Result<std::shared_ptr<store::Database>> (*)(const QByteArray &,
                                                                  const QByteArray &);
// The opening of a file only read (tools, tests) and of the file the program
// works on, which it also locks.
constexpr Opener kOpeners[] = {&store::Database::OpenDatabase, &store::Database::OpenAssessment};

// Truncate makes the new bytes replace the old content fully; a failed open fails the calling
// test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class OpenFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every row is checked against both openers, so each expected code must hold for the read-only
    // opening and for the locking one alike.
    void badFileIsRefusedAndLeftAsItWas_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<int>("code");
        QTest::newRow("missing") << Damage::Missing << SQLITE_CANTOPEN;
        QTest::newRow("zero bytes") << Damage::ZeroBytes << SQLITE_ERROR;
        QTest::newRow("random bytes") << Damage::RandomBytes << SQLITE_NOTADB;
        QTest::newRow("truncated") << Damage::Truncated << SQLITE_NOTADB;
        QTest::newRow("flipped header byte") << Damage::FlippedHeader << SQLITE_NOTADB;
        QTest::newRow("flipped data page byte") << Damage::FlippedData << SQLITE_CORRUPT;
        QTest::newRow("plain sqlite file") << Damage::PlainSqlite << SQLITE_NOTADB;
        QTest::newRow("PDF file") << Damage::Pdf << SQLITE_NOTADB;
        QTest::newRow("text file") << Damage::Text << SQLITE_NOTADB;
        // Keyed with the password, but not an assessment.
        QTest::newRow("database of another shape") << Damage::OtherShape << SQLITE_ERROR;
        QTest::newRow("wrong password") << Damage::WrongPassword << SQLITE_NOTADB;
        QTest::newRow("folder") << Damage::Folder << SQLITE_CANTOPEN;
        QTest::newRow("read-only file") << Damage::ReadOnly << SQLITE_READONLY;
        // An unreadable file gives CANTOPEN, not READONLY, because the engine cannot open it at
        // all.
        QTest::newRow("unreadable file") << Damage::Unreadable << SQLITE_CANTOPEN;
        // The engine could not add its journal beside the file.
        QTest::newRow("folder not writable") << Damage::FolderNotWritable << SQLITE_READONLY;
    }

    void badFileIsRefusedAndLeftAsItWas()
    {
        QFETCH(Damage, damage);
        QFETCH(int, code);
        QTemporaryDir dir;
        const QString path = testing::databasePath(dir.path());
        QByteArray password = testing::testPassword();

        // Missing and Folder must not have a real file at the path; every other row starts from a
        // working assessment and changes it.
        if (damage != Damage::Missing && damage != Damage::Folder)
            testing::makeAssessmentFile(path);
        // The clean file's bytes are kept so the truncation and byte flips below work on a copy of
        // them.
        QByteArray bytes = testing::fileBytes(path);
        switch (damage) {
        case Damage::Missing:
        case Damage::ReadOnly:
        case Damage::Unreadable:
        case Damage::FolderNotWritable:
            break;
        case Damage::ZeroBytes:
            writeBytes(path, {});
            break;
        case Damage::RandomBytes: {
            QByteArray noise(4096, '\0');
            // A fixed seed gives the same 4096 bytes every run, so the expected code does not vary
            // between runs.
            QRandomGenerator gen(7);
            for (char &c : noise)
                c = static_cast<char>(gen.bounded(256));
            writeBytes(path, noise);
            break;
        }
        case Damage::Truncated:
            writeBytes(path, bytes.left(1000));
            break;
        case Damage::FlippedHeader:
            // XOR with 0x40 flips one bit of byte 20 and leaves the file's length as it was.
            bytes[20] = static_cast<char>(bytes[20] ^ 0x40);
            writeBytes(path, bytes);
            break;
        case Damage::FlippedData:
            bytes[1024 + 300] = static_cast<char>(bytes[1024 + 300] ^ 0x01);
            writeBytes(path, bytes);
            break;
        // The sqlite3 command line writes a real database with no key, so the engine sees a valid
        // file that was never keyed with the password.
        case Damage::PlainSqlite: {
            QFile::remove(path);
            QProcess shell;
            shell.start(
                QStringLiteral("sqlite3"),
                {path, QStringLiteral("CREATE TABLE Analise (Chave INTEGER PRIMARY KEY, "
                                      "Valor SMALLINT); INSERT INTO Analise VALUES (1, 0);")});
            QVERIFY(shell.waitForFinished());
            QCOMPARE(shell.exitCode(), 0);
            break;
        }
        case Damage::Pdf: {
            QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj << /Type /Catalog >> endobj\n");
            // The PDF text is padded with blanks to 3000 bytes before its end marker, making a
            // file of ordinary size that starts as a PDF.
            writeBytes(path, pdf.leftJustified(3000, ' ') + "\n%%EOF\n");
            break;
        }
        case Damage::Text:
            // Forty copies of a two-line semicolon table give a plain text file of a few
            // kilobytes.
            writeBytes(path,
                       QByteArray("Empresa;Ramo\nMetalúrgica Souza;Metalurgia\n").repeated(40));
            break;
        case Damage::OtherShape: {
            auto opened = store::Database::OpenDatabase(path, password);
            QVERIFY(opened);
            QCOMPARE(sqlite3_exec(opened.value()->handle(),
                                  "DROP TABLE Parametro; CREATE TABLE Parametro (Codigo INTEGER "
                                  "PRIMARY KEY, Empresa TEXT)",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            break;
        }
        case Damage::WrongPassword:
            // The file is left untouched; only the password used to open it changes.
            password = QByteArrayLiteral("Vlek2975");
            break;
        case Damage::Folder:
            QVERIFY(QDir().mkdir(path));
            break;
        }
        // The bytes are read again after the damage, so the final comparison checks only that
        // opening left the damaged file as it was.
        bytes = testing::fileBytes(path);

        // These three rows change permissions, which the process's own user would ignore only if
        // privileged, so the openings run as an unprivileged user.
        if (damage == Damage::ReadOnly || damage == Damage::Unreadable ||
            damage == Damage::FolderNotWritable) {
            // Run as nobody, who may not add a file to the folder.
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther);
            // ReadOnly gives read to owner and others; FolderNotWritable gives read and write to
            // both, so only the folder stops writing; Unreadable gives no rights at all.
            QFile::setPermissions(path, damage == Damage::ReadOnly
                                            ? QFile::ReadOwner | QFile::ReadOther
                                        : damage == Damage::FolderNotWritable
                                            ? QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadOther | QFile::WriteOther
                                            : QFileDevice::Permissions());
            for (const auto open : kOpeners) {
                // The result is 0 when the open succeeds, 1 when it fails with an empty
                // description, and the engine's reference number otherwise, so an empty
                // description never matches an expected code.
                const int result = testing::runUnprivileged([&] {
                    auto opened = open(QFile::encodeName(path), password);
                    if (opened)
                        return 0;
                    return opened.error().description.isEmpty() ? 1
                                                                : opened.error().referenceNumber();
                });
                QCOMPARE(result, code);
            }
            // Owner read and write are given back so the final byte comparison can read the file.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        } else {
            // As a file the program works on, the lock is taken first and let
            // go of with the refusal.
            for (const auto open : kOpeners) {
                auto opened = open(QFile::encodeName(path), password);
                QVERIFY(!opened);
                QCOMPARE(opened.error().referenceNumber(), code);
                QVERIFY2(!opened.error().description.isEmpty(),
                         "the engine's description is shown");
                // After either opener refuses, the lock on the path must not be held, including
                // after the opening that locks.
                QVERIFY(!store::FileLock::isHeld(QFile::encodeName(path)));
            }
        }
        QCOMPARE(testing::fileBytes(path), bytes);
        // Counting hidden files too, the folder must hold only the database, or nothing for
        // Missing and Folder, so no journal, lock or temporary file is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
                 damage == Damage::Missing || damage == Damage::Folder ? 0 : 1);
    }

    // Another process holds the file in a write transaction: the open waits a
    // little, then says the file is locked, and the other process's work stands.
    void fileLockedByAnotherProcessIsReported()
    {
        QTemporaryDir dir;
        const QString path = testing::databasePath(dir.path());
        testing::makeAssessmentFile(path);
        const QByteArray before = testing::fileBytes(path);

        QProcess holder;
        // The helper is a separate program whose path is set at build time, so the lock is held by
        // another process and not by a connection in this one.
        holder.start(QStringLiteral(QUVERA_LOCK_HOLDER), {path});
        QVERIFY(holder.waitForStarted());
        // The helper's "held" line says the write transaction is open; opening before it could
        // find the file free.
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

        auto opened = store::Database::OpenDatabase(path, testing::testPassword());
        QVERIFY(!opened);
        // Here the raw engine code is compared, not the reference number the other test uses.
        QCOMPARE(opened.error().code, SQLITE_BUSY);

        // The helper's input is closed and the test waits for it to exit; then the bytes must
        // match those from before it started.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished());
        QCOMPARE(testing::fileBytes(path), before);
        QVERIFY(store::Database::OpenDatabase(path, testing::testPassword()));
    }

    // A folder's name need not be UTF-8; the file is opened by the bytes the
    // system gives for it.
    void fileInALatin1FolderOpens()
    {
        QTemporaryDir dir;
        // The folder name has bytes that are not valid UTF-8, so it is built as raw bytes and made
        // with mkdir instead of through QString.
        const QByteArray folder = QFile::encodeName(dir.path()) + "/Avalia\xe7\xe3o";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        const QString made = dir.filePath(QStringLiteral("made.mdb"));
        // The assessment is made at a UTF-8 path first and then moved, because the helpers take a
        // QString and cannot name the Latin-1 folder.
        testing::makeAssessmentFile(made);
        const QByteArray path = store::nativeDatabasePath(folder);
        // QTemporaryDir cannot name what is not UTF-8.
        const auto remove = qScopeGuard([&] {
            ::unlink(path.constData());
            ::rmdir(folder.constData());
        });
        // rename works on the raw bytes, so the file reaches the Latin-1 folder without ever being
        // named as a QString.
        QCOMPARE(::rename(QFile::encodeName(made).constData(), path.constData()), 0);

        auto opened = store::Database::OpenDatabase(path, testing::testPassword());
        QVERIFY2(opened, qPrintable(opened ? QString() : opened.error().description));
    }

    void openingNeverCreatesAFile()
    {
        QTemporaryDir dir;
        const QString path = testing::databasePath(dir.path());
        // The open of a missing path must fail and must not leave an empty database behind.
        QVERIFY(!store::Database::OpenDatabase(path, testing::testPassword()));
        QVERIFY(!QFile::exists(path));
    }

    void creatingNeverReplacesAFile()
    {
        QTemporaryDir dir;
        const QString path = testing::databasePath(dir.path());
        writeBytes(path, "user data");
        const int keys[] = {1, 2};
        // Creating over an existing file must fail, keep its bytes and add no file beside it.
        QVERIFY(!store::createAssessmentFile(path, testing::testPassword(), keys));
        QCOMPARE(testing::fileBytes(path), QByteArray("user data"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
};

// Nothing here needs widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(OpenFileTest)
#include "tst_openfile.moc"
