// Making and copying assessment files: a copy holds all that its source holds,
// keyed as the source is and never in the clear; the source is only read; a
// file appears under its name whole or not at all, whatever stops the work
// (a refusal, a full disk, a kill); and the file a copy works on is held by it
// alone while it stays open.
#include "catalogue/AnswerKeys.h"
#include "core/DurableFile.h"
#include "store/AssessmentFile.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/FileLock.h"
#include "store/sqlcipher.h"
#include "support/SmallTmpfs.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing::AssessmentFixture;

// What a file holds, read through the store's own opening.
struct Contents {
    // Answer values keyed by Chave. A Null Valor is kept as an invalid QVariant, so a Null answer
    // and a 0 answer never compare equal.
    QMap<qint64, QVariant> answers;
    // Data, nome and Ramo of every Parametro row, flattened to three entries per row, with Null
    // kept as an invalid QVariant.
    QVariantList company;
    // The defaulted comparison lets a whole copy be checked against its source in one QCOMPARE.
    bool operator==(const Contents &) const = default;
};

// Reads the answers and the company rows through the store's own opening with the test password. A
// file that cannot be opened with that key gives an empty Contents, which never equals a filled
// fixture's.
Contents contentsOf(const QString &path)
{
    auto opened = store::Database::OpenDatabase(path, testing::testPassword());
    if (!opened)
        return {};
    Contents contents;
    // The raw sqlite3 handle is queried directly. The Database stays owned by `opened` until the
    // function returns, after both statements are finalized.
    sqlite3 *db = opened.value()->handle();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT Chave, Valor FROM Analise ORDER BY Chave", -1, &stmt, nullptr);
    // Each row becomes one map entry. Valor is read as a 64-bit integer unless it is Null.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        contents.answers.insert(sqlite3_column_int64(stmt, 0),
                                sqlite3_column_type(stmt, 1) == SQLITE_NULL
                                    ? QVariant()
                                    : QVariant(sqlite3_column_int64(stmt, 1)));
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db, "SELECT Data, nome, Ramo FROM Parametro", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // Columns 0 to 2 follow the SELECT's Data, nome, Ramo. Texts are decoded as UTF-8, so
        // accents such as the one in "Metalúrgica" come back intact.
        for (int i = 0; i < 3; ++i)
            contents.company << (sqlite3_column_type(stmt, i) == SQLITE_NULL
                                     ? QVariant()
                                     : QVariant(QString::fromUtf8(reinterpret_cast<const char *>(
                                           sqlite3_column_text(stmt, i)))));
    }
    sqlite3_finalize(stmt);
    return contents;
}

// A fixture with a company and answers of every kind.
void fillIn(const AssessmentFixture &f)
{
    // The company name holds a slash and an accent. The copy test later looks for "Metal" in the
    // raw bytes, so this name must never reach the file in the clear.
    f.exec("UPDATE Parametro SET Data = '13/12/2026', nome = 'Metalúrgica Souza/Filhos', "
           "Ramo = 'Caldeiraria'");
    // Answers are spread over several keys with different values, and key 181 is set to Null, so a
    // copy that dropped Nulls or mixed up values would differ from its source.
    f.setAnswer(1, 1);
    f.setAnswer(2, 2);
    f.setAnswer(21, 10);
    f.setAnswer(27, 5);
    f.setAnswer(143, 8);
    f.setAnswer(181, QVariant());
}

QStringList filesIn(const QString &folder)
{
    // Hidden and system entries are listed too, so a leftover temporary file beside a target is
    // caught. The list is sorted by name so two lists compare in order.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The child of the kill test: copies SOURCE into FOLDER/copy-<i>.quvera for
// i = 0, 1, ..., saying "copied <i>" after each.
int runCopyWriter(const QString &source, const QString &folder)
{
    // The source is opened once, and every copy is taken from that same open database.
    auto opened = store::Database::OpenDatabase(source, testing::testPassword());
    if (!opened)
        return 1;
    // Loops until the process is killed or a copy fails. Exit code 1 means the source did not
    // open; 2 means a copy failed.
    for (int i = 0;; ++i) {
        const QString target = QDir(folder).filePath(QStringLiteral("copy-%1.quvera").arg(i));
        if (!store::copyAssessmentFile(**opened, target, testing::testPassword()))
            return 2;
        // The line is printed only after copyAssessmentFile succeeds. It is flushed at once
        // because SIGKILL ends the process without flushing stdio buffers.
        std::printf("copied %d\n", i);
        std::fflush(stdout);
    }
}

// The ways copyIsRefusedAndNothingIsWritten makes copyAssessmentFile refuse its target.
enum class Refusal { OntoItself, OntoItselfByALink, ExistingKept, HeldByAnotherCopy, NoFolder };

} // namespace

// What fileModes writes: an assessment file, created or copied, or a report written through
// writeFileDurably.
enum class Written {
    NewAssessment,
    CopyOfAnOpenFile,
    NewReport,
    ReplacedReport,
    ReportThroughALink
};

// Returns the permission bits of the file a path names, setuid, setgid and sticky included (mask
// 07777). stat follows links. It returns 0 when the path cannot be stat'ed, which matches no
// expected mode.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// Sets the process's umask while it lives.
struct Umask {
    // The mask that was in force before construction, as umask returns it. The destructor puts it
    // back, so one row's umask does not carry over into the next.
    mode_t old;
    explicit Umask(mode_t mask) : old(::umask(mask)) {}
    ~Umask() { ::umask(old); }
};

class AssessmentFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An assessment file is its owner's alone wherever it is made; a report
    // is a document for others to read, made as any editor makes a file.
    void fileModes_data()
    {
        // The umask in force while the file is written, and the mode bits expected afterwards.
        QTest::addColumn<Written>("written");
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("mode");
        // Assessment files come out 0600 even under umask 000, and even when copied from a source
        // open to all. Neither the umask nor the source's mode decides their mode.
        QTest::newRow("new assessment, umask 000") << Written::NewAssessment << 0 << 0600;
        QTest::newRow("copy of a file open to all, umask 000")
            << Written::CopyOfAnOpenFile << 0 << 0600;
        // Reports get 0666 less the umask: 022 gives 0644, 077 gives 0600 and 000 gives 0666.
        QTest::newRow("new report, umask 022") << Written::NewReport << 022 << 0644;
        QTest::newRow("new report, umask 077") << Written::NewReport << 077 << 0600;
        QTest::newRow("new report, umask 000") << Written::NewReport << 0 << 0666;
        // A report that replaces an existing file keeps that file's 0640, where umask 077 alone
        // would give 0600.
        QTest::newRow("replaced report keeps 0640, umask 077")
            << Written::ReplacedReport << 077 << 0640;
        // A report written through a symlink leaves the linked file at 0604, where umask 022 alone
        // would give 0644.
        QTest::newRow("report through a link keeps 0604, umask 022")
            << Written::ReportThroughALink << 022 << 0604;
    }

    void fileModes()
    {
        QFETCH(Written, written);
        QFETCH(int, umask);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("arquivo"));
        // The file the ReportThroughALink row links to, reached through a relative link.
        const QString linked = dir.filePath(QStringLiteral("reports/Relatorio.pdf"));
        AssessmentFixture source;
        // 0x6666 grants read and write to owner, user, group and others, so the copy row starts
        // from a source anyone may read and write.
        QVERIFY(QFile::setPermissions(source.filePath(), QFileDevice::Permissions(0x6666)));
        if (written == Written::ReplacedReport) {
            // The file to be replaced exists beforehand. chmod runs after the write, so 0640 does
            // not depend on the umask at that time.
            QVERIFY(core::writeFileDurably(path, "old"));
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        } else if (written == Written::ReportThroughALink) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("reports")));
            QVERIFY(core::writeFileDurably(linked, "old"));
            QVERIFY(::chmod(QFile::encodeName(linked).constData(), 0604) == 0);
            // The link is relative to the folder that holds path. modeOf follows it, so the mode
            // checked below is that of reports/Relatorio.pdf.
            QVERIFY(QFile::link(QStringLiteral("reports/Relatorio.pdf"), path));
        }
        {
            // The umask applies only inside this block, around the write itself, and is restored
            // before the checks.
            const Umask mask(static_cast<mode_t>(umask));
            switch (written) {
            case Written::NewAssessment:
                QVERIFY(store::createAssessmentFile(path, testing::testPassword(),
                                                    catalogue::answerKeys()));
                break;
            case Written::CopyOfAnOpenFile:
                QVERIFY(
                    store::copyAssessmentFile(*source.database(), path, testing::testPassword()));
                break;
            case Written::NewReport:
            case Written::ReplacedReport:
            case Written::ReportThroughALink:
                QVERIFY(core::writeFileDurably(path, "%PDF-1.4 new"));
                break;
            }
        }
        // The write went through the link: the link is still a link, the linked file holds the new
        // bytes, and no temporary file remains in reports.
        if (written == Written::ReportThroughALink) {
            QVERIFY(QFileInfo(path).isSymLink());
            QCOMPARE(testing::fileBytes(linked), QByteArray("%PDF-1.4 new"));
            QCOMPARE(filesIn(dir.filePath(QStringLiteral("reports"))),
                     QStringList{QStringLiteral("Relatorio.pdf")});
        }
        // Modes are compared as octal strings, so a failure prints 644 rather than its decimal
        // value.
        QCOMPARE(QString::number(modeOf(path), 8), QString::number(mode, 8));
        // Only the written name is left among the folder's files, with no temporary file beside
        // it.
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("arquivo")});
    }

    void copyHoldsEverythingKeyedAndLeavesTheSourceAsItWas()
    {
        AssessmentFixture f;
        fillIn(f);
        // The source's raw bytes are taken before copying, so any write to it is seen, even one
        // that leaves its contents the same.
        const QByteArray before = testing::fileBytes(f.filePath());
        // The target name holds an accent and a space, with an underscore where the company name
        // has its slash.
        const QString target = f.folder() + QStringLiteral("/Metalúrgica Souza_Filhos 2027.quvera");

        const core::Status copied =
            store::copyAssessmentFile(*f.database(), target, testing::testPassword());
        // The error description is read only when copied is false, and is printed as the failure
        // message.
        QVERIFY2(copied, qPrintable(copied ? QString() : copied.error().description));

        QCOMPARE(testing::fileBytes(f.filePath()), before);
        const Contents copy = contentsOf(target);
        // The copy holds 82 answers, one per key in the fixture.
        QCOMPARE(copy.answers.size(), 82);
        QCOMPARE(copy, contentsOf(f.filePath()));
        // Nothing in the clear, and nothing without the key.
        const QByteArray bytes = testing::fileBytes(target);
        // A plain SQLite file begins with this header; a keyed one must not.
        QVERIFY(!bytes.startsWith("SQLite format 3"));
        // Not even part of the company name may appear in the raw bytes.
        QVERIFY(!bytes.contains("Metal"));
        // Opening with a different password must fail, and fail with SQLITE_NOTADB.
        auto unkeyed = store::Database::OpenDatabase(target, QByteArrayLiteral("outra senha"));
        QVERIFY(!unkeyed);
        QCOMPARE(unkeyed.error().code, SQLITE_NOTADB);
        // The folder holds just the source and the copy; no temporary file is left.
        QCOMPARE(filesIn(f.folder()), QStringList({QStringLiteral("Metalúrgica Souza_Filhos "
                                                                  "2027.quvera"),
                                                   QStringLiteral("QuveraData.mdb")}));
    }

    void copyIsRefusedAndNothingIsWritten_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::newRow("onto the file copied") << Refusal::OntoItself;
        QTest::newRow("onto the file copied, by a link") << Refusal::OntoItselfByALink;
        QTest::newRow("onto an existing file, not to be replaced") << Refusal::ExistingKept;
        QTest::newRow("onto a file another copy has open") << Refusal::HeldByAnotherCopy;
        QTest::newRow("into a missing folder") << Refusal::NoFolder;
    }

    void copyIsRefusedAndNothingIsWritten()
    {
        QFETCH(Refusal, refusal);
        AssessmentFixture f;
        fillIn(f);
        QString target = f.folder() + QStringLiteral("/alvo.quvera");
        // Replacing is allowed in every row but ExistingKept, so the other refusals must hold even
        // then.
        store::ExistingFile existing = store::ExistingFile::Replace;
        // Lives to the end of the test, so the lock stays on the target while the copy is tried.
        std::unique_ptr<store::FileLock> otherCopy;
        switch (refusal) {
        case Refusal::OntoItself:
            target = f.filePath();
            break;
        case Refusal::OntoItselfByALink:
            // A symlink at the target points to the source, so the refusal must see through the
            // name to the file behind it.
            QVERIFY(QFile::link(f.filePath(), target));
            break;
        case Refusal::ExistingKept:
            // A valid assessment file already at the target, whose bytes must stay as they are.
            testing::makeAssessmentFile(target);
            existing = store::ExistingFile::Keep;
            break;
        case Refusal::HeldByAnotherCopy: {
            testing::makeAssessmentFile(target);
            // Takes the same lock that an open copy of the program holds on a file.
            auto lock = store::FileLock::acquire(QFile::encodeName(target));
            QVERIFY(lock);
            otherCopy = std::move(lock).value();
            break;
        }
        case Refusal::NoFolder:
            // The folder falta does not exist, and the copy must not make it.
            target = f.folder() + QStringLiteral("/falta/alvo.quvera");
            break;
        }
        // Taken after the arranging, so the checks see only what the copy attempt changes.
        const QStringList files = filesIn(f.folder());
        const QByteArray source = testing::fileBytes(f.filePath());
        // For a missing target this is whatever fileBytes gives for an absent file, compared again
        // after the attempt.
        const QByteArray targetBytes = testing::fileBytes(target);

        const core::Status copied =
            store::copyAssessmentFile(*f.database(), target, testing::testPassword(), existing);
        QVERIFY(!copied);
        // Every refusal carries a description for the user.
        QVERIFY(!copied.error().description.isEmpty());
        // Only a lock held elsewhere is reported as the file being in use; the other refusals must
        // not be.
        QCOMPARE(store::isFileInUse(copied.error()), refusal == Refusal::HeldByAnotherCopy);
        QCOMPARE(filesIn(f.folder()), files);
        QCOMPARE(testing::fileBytes(f.filePath()), source);
        QCOMPARE(testing::fileBytes(target), targetBytes);
    }

    // A disk that fills up half-way leaves no file under the name and no
    // temporary file beside it.
    void fullDiskLeavesNoFile()
    {
        AssessmentFixture f;
        fillIn(f);
        QTemporaryDir mountPoint;
        // Mounts a small tmpfs on the temporary folder. The test is skipped where the process may
        // not mount.
        testing::SmallTmpfs tmpfs(QFile::encodeName(mountPoint.path()));
        if (!tmpfs.mounted)
            QSKIP("no right to mount a tmpfs");
        // Leave room for the temporary file's first pages only.
        QFile filler(mountPoint.filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        // The filler is 2048 bytes short of 64 KiB.
        filler.write(QByteArray(64 * 1024 - 2048, 'x'));
        filler.close();
        const QString target = mountPoint.filePath(QStringLiteral("copia.quvera"));

        const core::Status copied =
            store::copyAssessmentFile(*f.database(), target, testing::testPassword());
        QVERIFY(!copied);
        // After the failed copy only the filler remains: neither the target nor its temporary
        // file.
        QCOMPARE(filesIn(mountPoint.path()), QStringList{QStringLiteral("filler")});

        // Creating a new file under the same name fails the same way and also leaves nothing
        // behind.
        const core::Status created =
            store::createAssessmentFile(target, testing::testPassword(), catalogue::answerKeys());
        QVERIFY(!created);
        QCOMPARE(filesIn(mountPoint.path()), QStringList{QStringLiteral("filler")});
    }

    // A copy killed at any moment: each name holds a whole copy or nothing.
    void killedCopyLeavesEachNameWholeOrAbsent()
    {
        AssessmentFixture f;
        fillIn(f);
        // Taken once. Every surviving copy, and the source after all rounds, are compared against
        // these.
        const Contents expected = contentsOf(f.filePath());
        const QByteArray source = testing::fileBytes(f.filePath());
        // The fixed seed makes the kill times repeat from run to run for the same span.
        QRandomGenerator random(2027);
        // Counts the copies found whole across all rounds.
        int whole = 0;
        // The first round lets one copy finish and times it, start-up
        // included: the kills of the others fall anywhere in three such spans,
        // however fast the build (the sanitizers' is several times slower).
        quint32 span = 0;
        // Twelve rounds, each with a fresh folder and a fresh child process.
        for (int round = 0; round < 12; ++round) {
            QTemporaryDir folder;
            QProcess writer;
            QElapsedTimer started;
            started.start();
            // Starts this same test binary in copy-writer mode; main picks that mode from the
            // --copy-writer argument.
            writer.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--copy-writer"), f.filePath(), folder.path()});
            QVERIFY(writer.waitForStarted());
            if (round == 0) {
                // Round 0 waits, up to 30 s, for the first "copied" line, so at least one copy
                // finishes. Adding 1 ms keeps span above zero for bounded.
                QVERIFY(writer.waitForReadyRead(30000));
                span = quint32(started.elapsed()) + 1;
            } else {
                // The kill falls at a random time in [0, 3*span) ms. With a span of 400 ms, for
                // example, it comes within 1.2 s: during start-up, during a copy or between
                // copies.
                QThread::msleep(random.bounded(3 * span));
            }
            ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
            // SIGKILL gives the child no chance to clean up, so temporary files may be left.
            QVERIFY(writer.waitForFinished());
            const QByteArray said = writer.readAllStandardOutput();
            for (const QString &name : filesIn(folder.path())) {
                // Dot-named files are skipped, since the user never sees them under a name of
                // their own.
                if (name.startsWith(QLatin1Char('.')))
                    continue; // a temporary file the kill left; no name of the user's
                // Any other name must open with the test password and hold the source's full
                // contents.
                QCOMPARE(contentsOf(folder.filePath(name)), expected);
                ++whole;
            }
            // Every copy said to be done is there.
            for (const QByteArray &line : said.split('\n')) {
                // Each "copied <i>" line names a copy that finished before the kill, and that file
                // must exist. mid(7) skips the "copied " prefix.
                if (line.startsWith("copied "))
                    QVERIFY(QFile::exists(folder.filePath(
                        QStringLiteral("copy-%1.quvera").arg(QString::fromLatin1(line.mid(7))))));
            }
        }
        QVERIFY2(whole > 0, "no copy was ever finished before the kill");
        // All the children only read the source.
        QCOMPARE(testing::fileBytes(f.filePath()), source);
    }

    void newFileReplacesAnotherOnlyWhenAsked()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Avaliacao-2027-01-05.quvera"));
        AssessmentFixture old;
        fillIn(old);
        // The file already at path is a filled assessment, so a replacement shows in its contents.
        QVERIFY(QFile::copy(old.filePath(), path));
        const QByteArray before = testing::fileBytes(path);
        const std::vector<int> keys = catalogue::answerKeys();

        // With the default choice, an existing file is not created over, and it stays byte for
        // byte the same.
        QVERIFY(!store::createAssessmentFile(path, testing::testPassword(), keys));
        QCOMPARE(testing::fileBytes(path), before);
        {
            // While another lock holds path, even Replace is refused and reported as in use.
            auto otherCopy = store::FileLock::acquire(QFile::encodeName(path));
            QVERIFY(otherCopy);
            const core::Status held = store::createAssessmentFile(
                path, testing::testPassword(), keys, store::ExistingFile::Replace);
            QVERIFY(!held);
            QVERIFY(store::isFileInUse(held.error()));
            QCOMPARE(testing::fileBytes(path), before);
        }
        // The lock was released when the block ended, so Replace now succeeds.
        QVERIFY(store::createAssessmentFile(path, testing::testPassword(), keys,
                                            store::ExistingFile::Replace));
        const Contents fresh = contentsOf(path);
        // A fresh file holds one answer per key, each 0, and a company row whose three fields are
        // Null.
        QCOMPARE(fresh.answers.size(), 82);
        for (const QVariant &value : fresh.answers)
            QCOMPARE(value, QVariant(qint64(0)));
        QCOMPARE(fresh.company, QVariantList({QVariant(), QVariant(), QVariant()}));
        // The replacement took the same name and left no temporary file.
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("Avaliacao-2027-01-05.quvera")});
    }

    // The file the program works on is held while it is open, refused to
    // anyone else untouched, and let go of entirely when it is closed.
    void openAssessmentHoldsTheFileUntilClosed()
    {
        QTemporaryDir dir;
        // The path is kept as bytes, the form OpenAssessment and FileLock take.
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("a.quvera")));
        testing::makeAssessmentFile(QFile::decodeName(path));
        const QByteArray before = testing::fileBytes(QFile::decodeName(path));

        auto first = store::Database::OpenAssessment(path, testing::testPassword());
        QVERIFY(first);
        // Opening the assessment takes the lock, and isHeld sees it.
        QVERIFY(store::FileLock::isHeld(path));
        // A second open of the same file, even in the same process, is refused as in use. The
        // refusal names the file, and nothing is written to it.
        auto second = store::Database::OpenAssessment(path, testing::testPassword());
        QVERIFY(!second);
        QVERIFY(store::isFileInUse(second.error()));
        QVERIFY(second.error().description.contains(QFile::decodeName(path)));
        QCOMPARE(testing::fileBytes(QFile::decodeName(path)), before);

        // Resetting the only Database releases the lock, so the file can be opened again.
        first.value().reset();
        QVERIFY(!store::FileLock::isHeld(path));
        QVERIFY(store::Database::OpenAssessment(path, testing::testPassword()));
    }
};

int main(int argc, char *argv[])
{
    // argc 4 means the program name, the flag, the source and the folder. This is the kill test's
    // child mode, and it runs without QTest.
    if (argc == 4 && qstrcmp(argv[1], "--copy-writer") == 0) {
        QCoreApplication app(argc, argv);
        return runCopyWriter(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    // Otherwise the test slots run.
    QCoreApplication app(argc, argv);
    AssessmentFileTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_assessment_file.moc"
