// A write killed at any moment leaves the assessment file whole. A child
// process stores answers through the program's own walks (questionnaire saves,
// "Não" resets, the resets of an opening, the screening answers, "Limpar
// dados") and is killed with SIGKILL at a random moment. After every kill the
// file opens with the password, passes the engine's integrity check, and every
// answer holds the value it had before the interrupted write or the value that
// write was storing. A write made row by row may be cut between rows: the rows
// that already hold their new value come first in the order it stores them. A
// write made in one transaction is there whole or not at all. Completed writes
// are all there.
//
// "Limpar dados" is also killed at chosen moments inside it, from the first
// row changed to the journal deleted: every answer holds its value from before
// or every answer holds 0.
//
// Bounded by rounds and by time: QUVERA_CRASH_ROUNDS (400) random kills, and
// QUVERA_CRASH_SECONDS (30) for the whole test; both change the bounds for a
// longer run.
#include "catalogue/AnswerKeys.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/sqlcipher.h"
#include "support/DatabasePath.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cmath>
#include <csignal>
#include <optional>
#include <utility>

namespace {

// One write as the child announced it: the rows it stores, in that order.
struct Write {
    QByteArray what;
    QList<std::pair<qint64, qint64>> rows;
};

// What the child printed up to its death.
struct WriterLog {
    bool ready = false;
    QList<Write> completed;
    std::optional<Write> interrupted; // announced, no "end" seen
    QByteArray killedAt;              // the kill point the writer reached in it
    QByteArray unexpected;            // a line that fits nowhere
};

std::optional<Write> parseBegin(const QByteArray &line)
{
    const QList<QByteArray> words = line.split(' ');
    if (words.size() < 2 || words.first() != "begin")
        return std::nullopt;
    Write write;
    write.what = words.at(1);
    for (qsizetype i = 2; i < words.size(); ++i) {
        const QList<QByteArray> pair = words.at(i).split('=');
        bool keyOk = false;
        bool valueOk = false;
        const qint64 key = pair.value(0).toLongLong(&keyOk);
        const qint64 value = pair.value(1).toLongLong(&valueOk);
        if (pair.size() != 2 || !keyOk || !valueOk)
            return std::nullopt;
        write.rows.append({key, value});
    }
    return write;
}

WriterLog readLog(const QByteArray &output)
{
    WriterLog log;
    const QList<QByteArray> lines = output.split('\n');
    // Only complete lines: the last piece after the final newline is empty.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line == "ready" && !log.ready && !log.interrupted) {
            log.ready = true;
        } else if (line == "end" && log.interrupted) {
            log.completed.append(*log.interrupted);
            log.interrupted.reset();
        } else if (auto write = parseBegin(line); write && !log.interrupted) {
            log.interrupted = std::move(write);
        } else if (line.startsWith("at ") && log.interrupted && log.killedAt.isEmpty()) {
            log.killedAt = line.mid(3);
        } else {
            log.unexpected = line;
            return log;
        }
    }
    if (!lines.last().isEmpty())
        log.unexpected = lines.last();
    return log;
}

struct StoredFile {
    QString integrity;
    QMap<qint64, QVariant> answers;
};

// Opens the file as the program does (which rolls a hot journal back), then
// reads it through the engine.
std::optional<StoredFile> readStoredFile(const QString &path, QString *why)
{
    auto opened = store::Database::OpenDatabase(path, testing::testPassword());
    if (!opened) {
        *why = QStringLiteral("%1 %2").arg(opened.error().code).arg(opened.error().description);
        return std::nullopt;
    }
    sqlite3 *db = opened.value()->handle();
    StoredFile file;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        file.integrity +=
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db, "SELECT Chave, Valor FROM Analise ORDER BY Chave", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVariant value;
        if (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER)
            value = QVariant::fromValue<qlonglong>(sqlite3_column_int64(stmt, 1));
        else if (sqlite3_column_type(stmt, 1) != SQLITE_NULL)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        file.answers.insert(sqlite3_column_int64(stmt, 0), value);
    }
    sqlite3_finalize(stmt);
    return file;
}

// The writes the program stores in one transaction: never cut between rows.
bool storedTogether(const QByteArray &what)
{
    return what == "reset" || what == "restore" || what == "fill" || what == "clear";
}

// Every row outside the interrupted write as expected; every row of it old or
// new: all old or all new for a write stored together, otherwise the new ones a
// prefix of the order written. Returns a description of the first difference,
// or an empty string.
QString compareRows(const QMap<qint64, QVariant> &stored, const QMap<qint64, qint64> &expected,
                    const std::optional<Write> &interrupted)
{
    if (stored.keys() != expected.keys())
        return QStringLiteral("the table holds other keys than before");
    QMap<qint64, qint64> written;
    if (interrupted) {
        for (const auto &[key, value] : interrupted->rows)
            written.insert(key, value);
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant &value = stored.value(it.key());
        if (value.typeId() != QMetaType::LongLong)
            return QStringLiteral("key %1 holds %2, not a number")
                .arg(it.key())
                .arg(value.isNull() ? QStringLiteral("Null") : value.toString());
        const qint64 actual = value.toLongLong();
        const bool isOld = actual == it.value();
        const bool isNew = written.contains(it.key()) && actual == written.value(it.key());
        if (!isOld && !isNew)
            return QStringLiteral("key %1 holds %2; before the write it held %3%4")
                .arg(it.key())
                .arg(actual)
                .arg(it.value())
                .arg(written.contains(it.key())
                         ? QStringLiteral(", the write stored %1").arg(written.value(it.key()))
                         : QStringLiteral(" and the write did not touch it"));
    }
    if (interrupted && storedTogether(interrupted->what)) {
        std::optional<qint64> oldKey;
        std::optional<qint64> newKey;
        for (const auto &[key, value] : interrupted->rows) {
            const qint64 old = expected.value(key);
            if (old == value)
                continue; // either way the same
            (stored.value(key).toLongLong() == old ? oldKey : newKey) = key;
        }
        if (oldKey && newKey)
            return QStringLiteral("key %1 holds its new value and key %2 its old one, in one "
                                  "write stored together")
                .arg(*newKey)
                .arg(*oldKey);
    } else if (interrupted) {
        bool oldSeen = false;
        for (const auto &[key, value] : interrupted->rows) {
            const qint64 actual = stored.value(key).toLongLong();
            const qint64 old = expected.value(key);
            if (actual == old && old != value)
                oldSeen = true;
            else if (oldSeen && actual == value && old != value)
                return QStringLiteral("key %1 holds its new value although an earlier row of "
                                      "the same write holds its old one")
                    .arg(key);
        }
    }
    return {};
}

// Nothing in the folder but the file and, when the kill came before its
// journal was complete, that journal, which the engine ignores. Returns what is
// there otherwise, or an empty string.
QString unexpectedFiles(const QString &folder)
{
    const QString file = QString::fromLatin1(store::kDatabaseFileName);
    const QStringList files = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot);
    if (files == QStringList{file} ||
        files == QStringList({file, file + QStringLiteral("-journal")}))
        return {};
    return files.join(QLatin1Char(' '));
}

int setting(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

class CrashTest : public QObject {
    Q_OBJECT

    // QUVERA_CRASH_SECONDS bounds the whole test, the kills inside the
    // clearing included.
    QElapsedTimer clock_;

private Q_SLOTS:
    void initTestCase() { clock_.start(); }

    // The moments of "Limpar dados", in the order they come: until the journal
    // is deleted the clearing has not happened, after it every answer is 0.
    void killedClearingLeavesEveryAnswerOldOrZero_data()
    {
        QTest::addColumn<QByteArray>("point");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("first row changed") << QByteArray("row:1") << false;
        QTest::newRow("half the rows changed") << QByteArray("row:41") << false;
        QTest::newRow("last row changed") << QByteArray("row:82") << false;
        QTest::newRow("commit begins") << QByteArray("commit:1") << false;
        QTest::newRow("journal synced") << QByteArray("journal-sync:1") << false;
        QTest::newRow("journal header synced") << QByteArray("journal-sync:2") << false;
        QTest::newRow("first page in the file") << QByteArray("file-write:1") << false;
        QTest::newRow("every page in the file") << QByteArray("file-write:2") << false;
        QTest::newRow("file synced") << QByteArray("file-sync:1") << false;
        QTest::newRow("journal deleted") << QByteArray("journal-delete:1") << true;
    }

    void killedClearingLeavesEveryAnswerOldOrZero()
    {
        QFETCH(QByteArray, point);
        QFETCH(bool, cleared);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = testing::databasePath(dir.path());
        testing::makeAssessmentFile(path);
        QMap<qint64, qint64> zeros;
        for (int key : catalogue::answerKeys())
            zeros.insert(key, 0);

        // The writer kills itself at the point; it never stops by itself.
        QProcess writer;
        writer.start(QStringLiteral(QUVERA_CRASH_WRITER),
                     {path, QStringLiteral("20190620"), QString::fromLatin1(point)});
        QVERIFY(writer.waitForStarted());
        QVERIFY(writer.waitForFinished(60000));
        QVERIFY2(writer.exitStatus() == QProcess::CrashExit,
                 qPrintable(QStringLiteral("the writer stopped by itself: %1")
                                .arg(QString::fromLocal8Bit(writer.readAllStandardError()))));

        const WriterLog log = readLog(writer.readAllStandardOutput());
        QVERIFY2(log.unexpected.isEmpty(), log.unexpected.constData());
        QVERIFY(log.ready);
        QVERIFY(log.interrupted);
        QCOMPARE(log.interrupted->what, QByteArray("clear"));
        QCOMPARE(log.interrupted->rows.size(), zeros.size());
        QCOMPARE(log.killedAt, point);
        QMap<qint64, qint64> before = zeros;
        for (const Write &write : log.completed) {
            for (const auto &[key, value] : write.rows)
                before[key] = value;
        }
        QVERIFY2(!before.values().contains(0), "an answer held 0 before the clearing");

        QString why;
        const std::optional<StoredFile> stored = readStoredFile(path, &why);
        QVERIFY2(stored, qPrintable(QStringLiteral("the file does not open: %1").arg(why)));
        QCOMPARE(stored->integrity, QStringLiteral("ok"));
        const QString difference = compareRows(stored->answers, before, log.interrupted);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const qint64 wanted = cleared ? 0 : it.value();
            const qint64 actual = stored->answers.value(it.key()).toLongLong();
            QVERIFY2(actual == wanted, qPrintable(QStringLiteral("key %1 holds %2, not %3")
                                                      .arg(it.key())
                                                      .arg(actual)
                                                      .arg(wanted)));
        }
        const QString files = unexpectedFiles(dir.path());
        QVERIFY2(files.isEmpty(), qPrintable(files));
    }

    void killedWritesLeaveEveryRowOldOrNew()
    {
        const int maxRounds = setting("QUVERA_CRASH_ROUNDS", 400);
        const qint64 maxMilliseconds = qint64{setting("QUVERA_CRASH_SECONDS", 30)} * 1000;

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = testing::databasePath(dir.path());
        testing::makeAssessmentFile(path);
        QMap<qint64, qint64> expected;
        for (int key : catalogue::answerKeys())
            expected.insert(key, 0);

        QRandomGenerator random(20190620);
        QElapsedTimer clock;
        clock.start();
        int rounds = 0;
        int betweenWrites = 0;
        QMap<QByteArray, int> inside;
        // At least one round, however long the kills inside the clearing took.
        while (rounds < maxRounds && (rounds == 0 || clock_.elapsed() < maxMilliseconds)) {
            ++rounds;
            QProcess writer;
            writer.start(QStringLiteral(QUVERA_CRASH_WRITER),
                         {path, QString::number(random.generate())});
            QVERIFY(writer.waitForStarted());
            QByteArray output;
            // The clock starts once the writer has filled the runs.
            while (!output.contains("ready\n")) {
                QVERIFY2(writer.waitForReadyRead(30000), writer.readAllStandardError().constData());
                output += writer.readAllStandardOutput();
            }
            // From a microsecond to 64 milliseconds, evenly spread over the
            // orders of magnitude: one durable commit takes from under a
            // millisecond on a quiet disk to over ten on a busy one, and a kill
            // must also land between the rows of a write made row by row.
            const auto delay =
                static_cast<unsigned long>(std::exp(random.bounded(std::log(64000.0))));
            QThread::usleep(delay);
            ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(30000));
            output += writer.readAllStandardOutput();
            QVERIFY2(writer.exitStatus() == QProcess::CrashExit,
                     qPrintable(QStringLiteral("the writer stopped by itself: %1")
                                    .arg(QString::fromLocal8Bit(writer.readAllStandardError()))));

            const WriterLog log = readLog(output);
            QVERIFY2(log.unexpected.isEmpty(), log.unexpected.constData());
            QVERIFY(log.ready);
            for (const Write &write : log.completed) {
                for (const auto &[key, value] : write.rows)
                    expected[key] = value;
            }

            QString why;
            const std::optional<StoredFile> stored = readStoredFile(path, &why);
            QVERIFY2(
                stored,
                qPrintable(
                    QStringLiteral("round %1: the file does not open: %2").arg(rounds).arg(why)));
            QCOMPARE(stored->integrity, QStringLiteral("ok"));
            const QString difference = compareRows(stored->answers, expected, log.interrupted);
            QVERIFY2(
                difference.isEmpty(),
                qPrintable(QStringLiteral("round %1, killed inside \"%2\": %3")
                               .arg(rounds)
                               .arg(log.interrupted ? QString::fromLatin1(log.interrupted->what)
                                                    : QStringLiteral("no write"))
                               .arg(difference)));
            const QString files = unexpectedFiles(dir.path());
            QVERIFY2(files.isEmpty(), qPrintable(files));

            if (log.interrupted) {
                ++inside[log.interrupted->what];
                for (const auto &[key, value] : log.interrupted->rows)
                    expected[key] = stored->answers.value(key).toLongLong();
            } else {
                ++betweenWrites;
            }
        }

        int insideTotal = 0;
        for (int n : inside)
            insideTotal += n;
        qInfo("%d rounds in %lld ms; %d kills landed inside a write (questionnaire saves %d, "
              "resets %d, resets of an opening %d, screening saves %d, clear all %d), %d between "
              "two writes",
              rounds, static_cast<long long>(clock.elapsed()), insideTotal, inside.value("run"),
              inside.value("reset"), inside.value("restore"), inside.value("first"),
              inside.value("clear"), betweenWrites);
        QVERIFY2(insideTotal > 0, "no kill landed inside a write: nothing was shown");
    }
};

QTEST_GUILESS_MAIN(CrashTest)
#include "tst_crash.moc"
