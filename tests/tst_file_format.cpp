// Files written by an earlier build open and read back as they were written.
// tests/fixtures/assessment-v1.quvera was made once by the store of that build:
// store::createAssessmentFile keyed with the delivered password, the screening
// codes and some questionnaire scores stored through the answer walks, and the
// company record through its cursor. It is never made again: a change of the
// cipher settings, the key derivation or the tables that would leave users'
// files unreadable, or read them otherwise, fails here.
#include "catalogue/AnswerKeys.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/TableCursor.h"
#include "support/DatabasePath.h"
#include "support/EnvironmentSetting.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

const QString kFixture = QStringLiteral(QUVERA_FILE_FORMAT_FIXTURE);

// The answers the fixture was made with, run by run from its first key; every
// other key of the table holds 0.
struct StoredRun {
    qint64 firstKey;
    QList<qint64> values;
};
const StoredRun kStoredRuns[] = {
    {1, {1, 2, 2, 1, 2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 2}}, // the fifteen screening codes
    {21, {10, 8, 5, 3, 0, 3, 5, 8}},                    // hazard 1
    {51, {10, 0, 5}},                                   // hazard 4
    {91, {3}},                                          // hazard 8
    {161, {10, 8, 5}},                                  // hazard 13
};

struct ReadBack {
    QMap<qint64, QVariant> answers;
    QList<qint64> companyKeys;
    QVariantList company; // Data, nome, Ramo of the first company record
};

std::unique_ptr<store::TableCursor> openTable(store::Database &database, QStringView table)
{
    auto opened = database.OpenRecordset(table);
    if (!opened) {
        qWarning("cannot open %s: %s", qPrintable(table.toString()),
                 qPrintable(opened.error().description));
        return nullptr;
    }
    std::unique_ptr<store::TableCursor> cursor = std::move(opened).value();
    if (core::Status indexed = cursor->SetIndex(u"PrimaryKey"); !indexed) {
        qWarning("cannot set the index of %s: %s", qPrintable(table.toString()),
                 qPrintable(indexed.error().description));
        return nullptr;
    }
    return cursor;
}

bool moveNext(store::TableCursor &cursor)
{
    if (core::Status moved = cursor.MoveNext(); !moved) {
        qWarning("cannot step past key %lld: %s", *cursor.currentKey(),
                 qPrintable(moved.error().description));
        return false;
    }
    return true;
}

// Opens the file at `path` as the program's store does, with the delivered
// password, and walks both tables with the store's cursors. Closes the file
// before it returns. Empty when anything failed (told on the test's output).
std::optional<ReadBack> readThroughStore(const QString &path)
{
    // The delivered password: the one the program uses when no other is set.
    const testing::EnvironmentSetting noPassword(store::kPasswordVariable, {}, false);
    auto opened = store::Database::OpenDatabase(path, store::databasePassword());
    if (!opened) {
        qWarning("the file does not open: %d %s", opened.error().code,
                 qPrintable(opened.error().description));
        return std::nullopt;
    }
    std::shared_ptr<store::Database> database = std::move(opened).value();
    ReadBack read;

    auto answers = openTable(*database, u"Analise");
    if (!answers)
        return std::nullopt;
    while (!answers->Eof()) {
        auto value = answers->Field(u"Valor");
        if (!value) {
            qWarning("Valor of key %lld: %s", *answers->currentKey(),
                     qPrintable(value.error().description));
            return std::nullopt;
        }
        read.answers.insert(*answers->currentKey(), *value);
        if (!moveNext(*answers))
            return std::nullopt;
    }

    auto company = openTable(*database, u"Parametro");
    if (!company)
        return std::nullopt;
    while (!company->Eof()) {
        read.companyKeys.append(*company->currentKey());
        if (read.company.isEmpty()) {
            for (QStringView field : {u"Data", u"nome", u"Ramo"}) {
                auto value = company->Field(field);
                if (!value) {
                    qWarning("%s: %s", qPrintable(field.toString()),
                             qPrintable(value.error().description));
                    return std::nullopt;
                }
                read.company.append(*value);
            }
        }
        if (!moveNext(*company))
            return std::nullopt;
    }
    return read;
}

// A copy of the fixture under the program's file name in `dir`, writable by
// its owner as an installed file is.
QString copyFixture(const QTemporaryDir &dir)
{
    const QString path = testing::databasePath(dir.path());
    if (!QFile::copy(kFixture, path))
        return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

} // namespace

class FileFormatTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every answer and the company record, each with its type.
    void everyValueReadsBack()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = copyFixture(dir);
        QVERIFY(!path.isEmpty());

        const std::optional<ReadBack> read = readThroughStore(path);
        QVERIFY(read);

        const std::vector<int> keys = catalogue::answerKeys();
        QCOMPARE(keys.size(), size_t{82});
        QList<qint64> expectedKeys(keys.cbegin(), keys.cend());
        QCOMPARE(read->answers.keys(), expectedKeys);
        QMap<qint64, qint64> stored;
        for (const StoredRun &run : kStoredRuns) {
            for (qsizetype i = 0; i < run.values.size(); ++i) {
                QVERIFY(expectedKeys.contains(run.firstKey + i));
                stored.insert(run.firstKey + i, run.values.at(i));
            }
        }
        for (auto it = read->answers.cbegin(); it != read->answers.cend(); ++it) {
            const QVariant &value = it.value();
            QVERIFY2(
                value.typeId() == QMetaType::LongLong,
                qPrintable(QStringLiteral("key %1 holds %2, not a number")
                               .arg(it.key())
                               .arg(value.isNull() ? QStringLiteral("Null") : value.toString())));
            const qint64 expected = stored.value(it.key(), 0);
            QVERIFY2(value.toLongLong() == expected,
                     qPrintable(QStringLiteral("key %1 holds %2, not %3")
                                    .arg(it.key())
                                    .arg(value.toLongLong())
                                    .arg(expected)));
        }

        QCOMPARE(read->companyKeys, QList<qint64>{1});
        QCOMPARE(read->company.size(), 3);
        for (const QVariant &field : read->company)
            QCOMPARE(field.typeId(), QMetaType::QString);
        QCOMPARE(read->company.at(0).toString(), QStringLiteral("14/03/2024"));
        QCOMPARE(read->company.at(1).toString(), QStringLiteral("Metalúrgica Souza & Filhos"));
        QCOMPARE(read->company.at(2).toString(), QStringLiteral("Fundição e usinagem"));
    }

    // Opening and reading writes nothing: the copy keeps the bytes of the
    // committed file, and nothing is added beside it.
    void openingChangesNoByte()
    {
        const QByteArray committed = testing::fileBytes(kFixture);
        QVERIFY(!committed.isEmpty());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = copyFixture(dir);
        QVERIFY(!path.isEmpty());
        QVERIFY(testing::fileBytes(path) == committed);

        QVERIFY(readThroughStore(path));

        QVERIFY2(testing::fileBytes(path) == committed, "the opened copy has changed");
        QCOMPARE(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QString::fromLatin1(store::kDatabaseFileName)});
        QVERIFY2(testing::fileBytes(kFixture) == committed, "the committed file has changed");
    }
};

QTEST_GUILESS_MAIN(FileFormatTest)
#include "tst_file_format.moc"
