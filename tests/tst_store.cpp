// The record-set operations, the three walks and the key of the file.
#include "catalogue/AnswerKeys.h"
#include "catalogue/HazardCatalogue.h"
#include "store/AnswerWalks.h"
#include "store/DatabaseLocation.h"
#include "store/sqlcipher.h"
#include "support/EnvironmentSetting.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <QTest>

using testing::AssessmentFixture;

namespace {

// Narrows a catalogue key to the qint16 that Seek is given in the per-hazard test. The keys used
// here (up to 181) fit, so the cast keeps their value.
constexpr qint16 key16(int key)
{
    return static_cast<qint16>(key);
}

// Takes the rows by value and returns the changed copy. Keys first to first+count-1 are set to
// value as qlonglong, the type that answers() reads back; a key not yet present is added. For
// example, withValues(before, 22, 1, 10) changes key 22 alone.
QMap<qint64, QVariant> withValues(QMap<qint64, QVariant> rows, int first, int count, int value)
{
    for (int key = first; key < first + count; ++key)
        rows[key] = QVariant::fromValue<qlonglong>(value);
    return rows;
}

} // namespace

class StoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deliveredFileHoldsEveryKeyAtZero()
    {
        AssessmentFixture f;
        // The delivered file and the catalogue must agree on the count (82), and every listed key
        // must read exactly 0, not null.
        const auto rows = f.answers();
        const std::vector<int> keys = catalogue::answerKeys();
        QCOMPARE(rows.size(), 82);
        QCOMPARE(qsizetype(keys.size()), 82);
        for (int key : keys)
            QCOMPARE(rows.value(key), QVariant::fromValue<qlonglong>(0));
        // The three company fields (date, name and branch, in the order checked later) start out
        // null.
        QCOMPARE(f.company(), QVariantList({QVariant(), QVariant(), QVariant()}));
    }

    // A non-empty cipher version shows that the linked engine is SQLCipher rather than plain
    // SQLite.
    void linkedEngineIsSqlCipher() { QVERIFY(!store::cipherVersion().isEmpty()); }

    // The password files in the field are made with: written out once here,
    // so a change of the built-in default cannot pass unnoticed.
    void builtInPasswordIsTheDeliveredOne()
    {
        // Held for the whole scope so that the password variable does not steer databasePassword
        // during the comparison.
        const testing::EnvironmentSetting unset(store::kPasswordVariable, {}, false);
        QCOMPARE(store::databasePassword(), QByteArrayLiteral("Vlek2975&"));
    }

    void cursorStartsOnFirstRowAndWalksInKeyOrder()
    {
        AssessmentFixture f;
        auto c = f.cursor();
        // The walk follows the stored keys rather than key+1. Fourteen steps from key 1 reach 15,
        // and the next step lands on 21 because keys 16 to 20 are absent.
        QCOMPARE(c->currentKey(), 1);
        for (int i = 0; i < 14; ++i)
            QVERIFY(c->MoveNext());
        QCOMPARE(c->currentKey(), 15);
        QVERIFY(c->MoveNext());
        QCOMPARE(c->currentKey(), 21);
        QVERIFY(!c->SetIndex(u"Chave"));
    }

    void seekThenStepsEndOnTheLastKeyOfEachRun_data()
    {
        QTest::addColumn<int>("hazard");
        // One data row for each catalogue hazard, named by its number.
        for (const auto &h : catalogue::hazards())
            QTest::addRow("hazard %d", h.number) << h.number;
    }

    void seekThenStepsEndOnTheLastKeyOfEachRun()
    {
        QFETCH(int, hazard);
        // Static, so all data rows share one file; this is harmless because the test only seeks
        // and steps and never writes.
        static AssessmentFixture f;
        const auto &h = catalogue::hazard(hazard);
        auto c = f.cursor();
        // Seeking the base and stepping rowCount-1 times must land on base+rowCount-1, which holds
        // only if each run's keys are contiguous. For example, a base of 21 with 8 rows ends on
        // 28.
        QVERIFY(c->Seek(u"=", key16(h.baseKey)));
        for (int i = 1; i < h.rowCount; ++i)
            QVERIFY(c->MoveNext());
        QCOMPARE(c->currentKey(), h.baseKey + h.rowCount - 1);
    }

    void moveNextFromLastRowReachesEndWithoutError()
    {
        AssessmentFixture f;
        auto c = f.cursor();
        // Key 181 is the last row. One step from it still succeeds but leaves the cursor at the
        // end with no current key.
        QVERIFY(c->Seek(u"=", 181));
        QVERIFY(!c->Eof());
        QVERIFY(c->MoveNext());
        QVERIFY(c->Eof());
        QVERIFY(!c->currentKey());
        // Stepping past the end, editing or reading there is refused.
        QVERIFY(!c->MoveNext());
        // Past the end there is no row, so editing and reading are both reported as failures.
        QVERIFY(!c->Edit());
        QVERIFY(!c->Field(u"Valor"));
    }

    void emptyTableIsAtEndAtOnce()
    {
        AssessmentFixture f;
        // With every row gone the cursor is at the end from the start. clearAll then has nothing
        // to zero and still reports success.
        f.exec("DELETE FROM Analise");
        auto c = f.cursor();
        QVERIFY(c->Eof());
        QVERIFY(store::clearAll(*c));
    }

    void seekOfAMissingKeyLeavesNoCurrentRow()
    {
        AssessmentFixture f;
        auto c = f.cursor();
        QVERIFY(c->Seek(u"=", 21));
        // Key 122 is absent. The failed seek carries SQLITE_NOTFOUND and sets NoMatch, and after
        // it even a seek to the existing key 21 with ">=" is refused.
        const core::Status missed = c->Seek(u"=", 122);
        QVERIFY(!missed);
        QCOMPARE(missed.error().code, SQLITE_NOTFOUND);
        QVERIFY(c->NoMatch());
        QVERIFY(!c->Edit());
        QVERIFY(!c->Seek(u">=", 21));
    }

    void updateIsPermanentAndSeenByOtherCursors()
    {
        AssessmentFixture f;
        auto reader = f.cursor();
        // Two cursors on one fixture: the writer's SetField is only staged until Update.
        auto writer = f.cursor();
        QVERIFY(writer->Seek(u"=", 25));
        QVERIFY(writer->Edit());
        QVERIFY(writer->SetField(u"Valor", 8));
        // Until Update the stored row is unchanged.
        QVERIFY(reader->Seek(u"=", 25));
        QCOMPARE(reader->Field(u"Valor").value(), QVariant::fromValue<qlonglong>(0));
        QVERIFY(writer->Update());
        // The reader sees 8 without seeking again, so Field reads the stored row rather than a
        // copy taken at seek time.
        QCOMPARE(reader->Field(u"Valor").value(), QVariant::fromValue<qlonglong>(8));
        auto later = f.cursor();
        QVERIFY(later->Seek(u"=", 25));
        QCOMPARE(later->Field(u"Valor").value(), QVariant::fromValue<qlonglong>(8));

        // A second connection (another run of the program) sees it too.
        auto again = store::Database::OpenDatabase(f.filePath(), testing::testPassword());
        QVERIFY(again);
        auto other = again.value()->OpenRecordset(u"Analise");
        QVERIFY(other);
        QVERIFY(other.value()->Seek(u"=", 25));
        QCOMPARE(other.value()->Field(u"Valor").value(), QVariant::fromValue<qlonglong>(8));
    }

    // Reading under one transaction (the results window grades so) leaves
    // the connection as it was: an Update made afterwards is stored for good
    // at once, even when a cursor was left in the middle of a walk.
    void readTransactionEndsBeforeTheNextUpdate()
    {
        AssessmentFixture f;
        auto walker = f.cursor();
        auto writer = f.cursor();
        {
            // The transaction ends at the closing brace while the walker still sits on the row
            // after key 10. The later Update must then be committed at once, which the second
            // connection checks.
            const store::ReadTransaction reading(*f.database());
            QVERIFY(walker->Seek(u"=", 10));
            QVERIFY(walker->MoveNext());
            QVERIFY(!walker->Eof());
        }
        QVERIFY(writer->Seek(u"=", 25));
        QVERIFY(writer->Edit());
        QVERIFY(writer->SetField(u"Valor", 5));
        QVERIFY(writer->Update());

        auto again = store::Database::OpenDatabase(f.filePath(), testing::testPassword());
        QVERIFY(again);
        auto other = again.value()->OpenRecordset(u"Analise");
        QVERIFY(other);
        QVERIFY(other.value()->Seek(u"=", 25));
        QCOMPARE(other.value()->Field(u"Valor").value(), QVariant::fromValue<qlonglong>(5));
    }

    void valorTakesOnlySixteenBitIntegers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        // The bounds of a 16-bit integer are accepted and one beyond either bound is refused.
        // Text, a fraction and null are checked as well; null is accepted.
        QTest::newRow("32767") << QVariant(32767) << true;
        QTest::newRow("-32768") << QVariant(-32768) << true;
        QTest::newRow("32768") << QVariant(32768) << false;
        QTest::newRow("-32769") << QVariant(-32769) << false;
        QTest::newRow("text") << QVariant(QStringLiteral("5")) << false;
        QTest::newRow("fraction") << QVariant(2.5) << false;
        QTest::newRow("null") << QVariant() << true;
    }

    void valorTakesOnlySixteenBitIntegers()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        static AssessmentFixture f;
        // The fixture is shared between rows, so key 3 is reset to 7 each time and a refused value
        // can be told apart.
        f.setAnswer(3, 7);
        auto c = f.cursor();
        QVERIFY(c->Seek(u"=", 3));
        QVERIFY(c->Edit());
        // A refused SetField still lets Update succeed and leaves the stored value untouched.
        QCOMPARE(bool(c->SetField(u"Valor", value)), accepted);
        QVERIFY(c->Update());
        // For example, "32768" is refused and key 3 stays 7; "-32768" is stored as -32768; null is
        // stored as null.
        QCOMPARE(f.answer(3),
                 accepted ? (value.isNull() ? QVariant()
                                            : QVariant::fromValue<qlonglong>(value.toLongLong()))
                          : QVariant::fromValue<qlonglong>(7));
    }

    void misuseIsReportedNotWritten()
    {
        AssessmentFixture f;
        auto c = f.cursor();
        // Setting a field before Edit, and Update without Edit, are both reported as failures.
        QVERIFY(!c->SetField(u"Valor", 1)); // no Edit
        QVERIFY(!c->Update());
        QVERIFY(c->Edit());
        // The key column cannot be set, and names carrying extra SQL are refused rather than run.
        // The row count of 82 shows that nothing was dropped or deleted.
        QVERIFY(!c->SetField(u"Chave", 1));
        QVERIFY(!c->SetField(u"Valor; DROP TABLE Analise", 1));
        QVERIFY(!f.database()->OpenRecordset(u"Analise; DROP TABLE Parametro"));
        QCOMPARE(f.answers().size(), 82);
    }

    void rowDeletedBehindTheCursorIsReported()
    {
        AssessmentFixture f;
        auto c = f.cursor();
        QVERIFY(c->Seek(u"=", 91));
        QVERIFY(c->Edit());
        QVERIFY(c->SetField(u"Valor", 10));
        // The row is removed between SetField and Update. Update reports failure, and key 91 does
        // not come back.
        f.exec("DELETE FROM Analise WHERE Chave = 91");
        QVERIFY(!c->Update());
        QVERIFY(!f.answers().contains(91));
    }

    void companyTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        // The data rows cover a null string, quotes with SQL text, percent and underscore signs,
        // accented letters and an emoji.
        QTest::newRow("empty") << QString();
        QTest::newRow("quotes") << QStringLiteral("O'Brien \"& Filhos\"; DROP TABLE Parametro; --");
        QTest::newRow("percent") << QStringLiteral("100% _ %d %s");
        QTest::newRow("accents") << QStringLiteral("Indústria Açúcar São João Ltda.");
        QTest::newRow("emoji") << QStringLiteral("Fábrica 🏭 ✓");
    }

    void companyTextsRoundTrip()
    {
        QFETCH(QString, text);
        // Shared between rows, so the name read at first equals what the previous row stored (null
        // on the first row).
        static AssessmentFixture f;
        auto c = f.cursor("Parametro");
        QCOMPARE(c->Field(u"nome").value(), f.company().at(1));
        QVERIFY(c->Edit());
        QVERIFY(c->SetField(u"Data", QStringLiteral("12/12/2026")));
        // A null string is written as an empty string, and reading it back must give empty, not
        // null.
        QVERIFY(c->SetField(u"nome", text.isNull() ? QStringLiteral("") : text));
        QVERIFY(c->SetField(u"Ramo", text.isNull() ? QStringLiteral("") : text));
        // The name column refuses an integer, and that refusal does not spoil the staged texts.
        QVERIFY(!c->SetField(u"nome", 5));
        QVERIFY(c->Update());
        const QString expected = text.isNull() ? QStringLiteral("") : text;
        QCOMPARE(c->Field(u"nome").value().toString(), expected);
        QVERIFY(!c->Field(u"nome").value().isNull());
        // The company list is date, name and branch, in that order.
        QCOMPARE(f.company(), QVariantList({QStringLiteral("12/12/2026"), expected, expected}));
    }

    void freshCompanyFieldsReadAsNull()
    {
        AssessmentFixture f;
        auto c = f.cursor("Parametro");
        QVERIFY(c->Field(u"nome").value().isNull());
        QVERIFY(c->Field(u"Ramo").value().isNull());
    }

    void resetRunTouchesExactlyItsRun_data()
    {
        QTest::addColumn<int>("hazard");
        // Runs of one, eight and thirteen rows, with hazards 8 and 15 checking single-row runs.
        QTest::newRow("one row (8)") << 8;
        QTest::newRow("eight rows (1)") << 1;
        QTest::newRow("thirteen rows (11)") << 11;
        QTest::newRow("one row (15)") << 15;
    }

    void resetRunTouchesExactlyItsRun()
    {
        QFETCH(int, hazard);
        AssessmentFixture f;
        // Setting every row to 5 first makes the zeros show exactly which keys the reset touched.
        f.exec("UPDATE Analise SET Valor = 5");
        const auto before = f.answers();
        const auto &h = catalogue::hazard(hazard);
        auto c = f.cursor();
        QVERIFY(store::resetRun(*c, h.baseKey, h.rowCount));
        QCOMPARE(f.answers(), withValues(before, h.baseKey, h.rowCount, 0));
    }

    void writeRunWritesAnsweredRowsOnly()
    {
        AssessmentFixture f;
        f.exec("UPDATE Analise SET Valor = 3");
        const auto before = f.answers();
        auto c = f.cursor();
        // Eight slots for keys 21 to 28. A nullopt keeps the stored 3, so only key 22 (slot 1)
        // becomes 10 and key 25 (slot 4) becomes 8.
        const std::optional<qint16> values[] = {std::nullopt, 10,          std::nullopt,
                                                std::nullopt, 8,           std::nullopt,
                                                std::nullopt, std::nullopt};
        QVERIFY(store::writeRun(*c, 21, values));
        auto expected = withValues(before, 22, 1, 10);
        expected = withValues(expected, 25, 1, 8);
        QCOMPARE(f.answers(), expected);
    }

    void writeFirstRowsKeepsUnansweredRows()
    {
        AssessmentFixture f;
        f.setAnswer(3, 1);
        f.setAnswer(7, 2);
        const auto before = f.answers();
        auto c = f.cursor();
        // Fifteen codes for keys 1 to 15. Slots 2 and 6 are unanswered, so keys 3 and 7 keep 1 and
        // 2, key 1 gets 1, and the rest get 2.
        std::vector<std::optional<qint16>> codes(15, qint16{2});
        codes[2] = std::nullopt;
        codes[6] = std::nullopt;
        codes[0] = 1;
        QVERIFY(store::writeFirstRows(*c, codes));
        auto expected = withValues(before, 1, 15, 2);
        expected[1] = 1LL;
        expected[3] = 1LL;
        expected[7] = 2LL;
        QCOMPARE(f.answers(), expected);
    }

    void clearAllZeroesEveryRowAndLeavesTheCompany()
    {
        AssessmentFixture f;
        // Key 40 is null and key 500 lies outside the catalogue. clearAll must still zero every
        // row that answers() returns, while the company name and branch stay as set.
        f.exec("UPDATE Analise SET Valor = 10; UPDATE Analise SET Valor = NULL WHERE Chave = 40;"
               "UPDATE Parametro SET nome = 'ACME', Ramo = 'Metal'");
        f.exec("INSERT INTO Analise VALUES (500, 8)");
        auto c = f.cursor();
        QVERIFY(store::clearAll(*c));
        for (const QVariant &value : f.answers())
            QCOMPARE(value, QVariant::fromValue<qlonglong>(0));
        QCOMPARE(f.company(),
                 QVariantList({QVariant(), QStringLiteral("ACME"), QStringLiteral("Metal")}));
    }

    // A missing key is reported by every walk, and no row at all is written:
    // never the row that happens to follow in key order.
    void walksRefuseMissingKeys_data()
    {
        QTest::addColumn<QByteArray>("deleteSql");
        QTest::addColumn<int>("walk");
        // The walk column picks the operation: 0 is writeRun then resetRun, 1 is writeFirstRows, 2
        // is readRun. The key-0 row adds a key rather than removing one, yet it is still expected
        // to be refused with SQLITE_NOTFOUND.
        QTest::newRow("run row inside (25)")
            << QByteArray("DELETE FROM Analise WHERE Chave = 25") << 0;
        QTest::newRow("run base (131)") << QByteArray("DELETE FROM Analise WHERE Chave = 131") << 0;
        QTest::newRow("run end (28)") << QByteArray("DELETE FROM Analise WHERE Chave = 28") << 0;
        QTest::newRow("screening row (7)")
            << QByteArray("DELETE FROM Analise WHERE Chave = 7") << 1;
        QTest::newRow("key below 1") << QByteArray("INSERT INTO Analise VALUES (0, 0)") << 1;
        QTest::newRow("reading a run (143)")
            << QByteArray("DELETE FROM Analise WHERE Chave = 143") << 2;
    }

    void walksRefuseMissingKeys()
    {
        QFETCH(QByteArray, deleteSql);
        QFETCH(int, walk);
        AssessmentFixture f;
        f.exec(deleteSql.constData());
        const auto before = f.answers();
        auto c = f.cursor();
        const std::vector<std::optional<qint16>> nines(15, qint16{9});
        core::Status result;
        switch (walk) {
        case 0: {
            // The base comes from the SQL text: 131 with 13 rows, otherwise 21 with 8 rows, whose
            // run holds both 25 and 28.
            const int base = deleteSql.contains("131") ? 131 : 21;
            const int count = base == 131 ? 13 : 8;
            result = store::writeRun(*c, base, std::span(nines).first(static_cast<size_t>(count)));
            QVERIFY(!result);
            // The unchanged answers show that writeRun checks the whole run before writing any
            // row.
            QCOMPARE(f.answers(), before);
            QVERIFY(!store::resetRun(*c, base, count));
            break;
        }
        case 1:
            result = store::writeFirstRows(*c, nines);
            break;
        case 2: {
            auto read = store::readRun(*c, 131, 13);
            QVERIFY(!read);
            result = read.error();
            break;
        }
        }
        QVERIFY(!result);
        QCOMPARE(result.error().code, SQLITE_NOTFOUND);
        // The error must also carry a description, not only the code.
        QVERIFY(!result.error().description.isEmpty());
        QCOMPARE(f.answers(), before);
    }

    void readRunReturnsNullAsNull()
    {
        AssessmentFixture f;
        // Key 32 is made null next to key 31 holding 8. readRun must return the null as null, not
        // as 0.
        f.setAnswer(32, QVariant());
        f.setAnswer(31, 8);
        auto c = f.cursor();
        auto values = store::readRun(*c, 31, 2);
        QVERIFY(values);
        QCOMPARE(values->at(0), QVariant::fromValue<qlonglong>(8));
        QVERIFY(values->at(1).isNull());
    }

    // The file opens with its password in the engine's own shell, not without
    // it, and a plain SQLite shell cannot read it at all.
    void fileIsEncryptedWithThePassword()
    {
        AssessmentFixture f;
        const QString path = f.filePath();
        QProcess shell;
        const QString keyCommand =
            QStringLiteral("PRAGMA key='%1'").arg(QString::fromUtf8(testing::testPassword()));
        shell.start(QStringLiteral("sqlcipher"), {QStringLiteral("-cmd"), keyCommand, path,
                                                  QStringLiteral("SELECT count(*) FROM Analise")});
        QVERIFY(shell.waitForFinished());
        QCOMPARE(shell.exitCode(), 0);
        QCOMPARE(shell.readAllStandardOutput().trimmed(), QByteArray("82"));

        // The same query without the key must fail.
        shell.start(QStringLiteral("sqlcipher"),
                    {path, QStringLiteral("SELECT count(*) FROM Analise")});
        QVERIFY(shell.waitForFinished());
        QVERIFY(shell.exitCode() != 0);

        // A plain sqlite3 shell is expected to exit with code 26 on this file. The table name must
        // not appear in the file's bytes either.
        shell.start(QStringLiteral("sqlite3"),
                    {path, QStringLiteral("SELECT count(*) FROM sqlite_master")});
        QVERIFY(shell.waitForFinished());
        QCOMPARE(shell.exitCode(), 26);
        QVERIFY(!testing::fileBytes(path).contains("Analise"));
    }
};

// Runs the tests without a GUI application, since no widget is shown.
QTEST_GUILESS_MAIN(StoreTest)
#include "tst_store.moc"
