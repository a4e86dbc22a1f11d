// Files written by an earlier build open and read back as they were written.
// tests/fixtures/assessment-v1.quvera was made once by the store of that build:
// store::createAssessmentFile keyed with the delivered password, the screening
// codes and some questionnaire scores stored through the answer walks, and the
// company record through its cursor. It is never made again: a change of the
// cipher settings, the key derivation or the tables that would leave users'
// files unreadable, or read them otherwise, fails here.
// tests/fixtures/assessment-v1-laudo.quvera holds a laudo besides, saved once by
// store::saveLaudo (tests/support/laudo_fixture_writer.cpp), and is never made
// again either: a change of the laudo's tables or of the numbers its choices
// are stored by fails here. assessment-v2-laudo.quvera holds the inspection,
// the groups of workers and each agent's exposure besides, made the same way
// by the writer's next version.
#include "catalogue/AnswerKeys.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/LaudoStore.h"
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
const QString kLaudoFixture = QStringLiteral(QUVERA_LAUDO_FIXTURE);
const QString kWorkFixture = QStringLiteral(QUVERA_WORK_FIXTURE);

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
QString copyFixture(const QTemporaryDir &dir, const QString &fixture = kFixture)
{
    const QString path = testing::databasePath(dir.path());
    if (!QFile::copy(fixture, path))
        return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

enum class Opening { ReadWrite, ProgramsFile, ReadOnly };

std::shared_ptr<store::Database> openAs(Opening opening, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const testing::EnvironmentSetting noPassword(store::kPasswordVariable, {}, false);
    const QByteArray password = store::databasePassword();
    auto opened = opening == Opening::ReadWrite ? store::Database::OpenDatabase(name, password)
                  : opening == Opening::ProgramsFile
                      ? store::Database::OpenAssessment(name, password)
                      : store::Database::OpenReadOnly(name, password);
    if (!opened) {
        qWarning("the file does not open: %d %s", opened.error().code,
                 qPrintable(opened.error().description));
        return nullptr;
    }
    return std::move(opened).value();
}

template <typename Choice>
QString choiceNumber(const std::optional<Choice> &choice)
{
    return choice ? QString::number(static_cast<int>(*choice)) : QStringLiteral("Null");
}

struct FieldReadBack {
    const char *field;
    QString read;
    QString expected;
};

QString idList(const std::vector<int> &ids)
{
    QStringList numbers;
    for (const int id : ids)
        numbers.append(QString::number(id));
    return numbers.join(QLatin1Char(' '));
}

// Every field of the laudo the fixture of the first laudo was made with,
// beside what was read; the choices by the number they are stored as.
std::vector<FieldReadBack> laudoFields(const store::LaudoRecord &laudo)
{
    const store::LaudoCompany &c = laudo.company;
    const store::LaudoProfessional &p = laudo.professional;
    std::vector<FieldReadBack> fields = {
        {"cnpj", c.cnpj, QStringLiteral("12.ABC.345/01DE-35")},
        {"logradouro", c.logradouro, QStringLiteral("Rua São João")},
        {"numero", c.numero, QStringLiteral("1.234")},
        {"complemento", c.complemento, QStringLiteral("Galpão 2")},
        {"bairro", c.bairro, QStringLiteral("Jardim Ipê")},
        {"municipio", c.municipio, QStringLiteral("São José dos Campos")},
        {"uf", c.uf, QStringLiteral("SP")},
        {"cep", c.cep, QStringLiteral("12245-000")},
        {"cnae", c.cnae, QStringLiteral("2451-2/00")},
        {"placeMunicipio", c.placeMunicipio, QStringLiteral("Jacareí")},
        {"placeUf", c.placeUf, QStringLiteral("SP")},
        {"name", p.name, QStringLiteral("Conceição Araújo Gonçalves")},
        {"profession", choiceNumber(p.profession), QStringLiteral("0")},
        {"registration", p.registration, QStringLiteral("CREA-SP 5062891440")},
        {"art", p.art, QStringLiteral("28027230241812345")},
        {"cpf", p.cpf, QStringLiteral("529.982.247-25")},
        {"agent count", QString::number(laudo.agents.size()), QStringLiteral("3")},
        // Saved before the groups: its text of the sectors and functions is a
        // first group's activities.
        {"group count", QString::number(laudo.groups.size()), QStringLiteral("1")},
        {"inspection",
         laudo.inspection == store::LaudoInspection{} ? QStringLiteral("none")
                                                      : QStringLiteral("some"),
         QStringLiteral("none")},
    };
    if (laudo.groups.size() == 1) {
        const store::LaudoGroup &g = laudo.groups[0];
        const std::vector<FieldReadBack> group = {
            {"group id", QString::number(g.id), QStringLiteral("1")},
            {"group sector", g.sector, QString()},
            {"group function", g.function, QString()},
            {"group workers", QString::number(g.workers), QStringLiteral("0")},
            {"group activities", g.activities,
             QStringLiteral("Fundição: forneiro, moldador\r\nUsinagem: torneiro")},
        };
        fields.insert(fields.end(), group.cbegin(), group.cend());
    }
    if (laudo.agents.size() != 3)
        return fields;
    const store::LaudoAgent &a1 = laudo.agents[0];
    const store::LaudoAgent &a4 = laudo.agents[1];
    const store::LaudoAgent &a13 = laudo.agents[2];
    const std::vector<FieldReadBack> agents = {
        {"1 hazard", QString::number(a1.hazard), QStringLiteral("1")},
        {"1 exposed", a1.exposed, QStringLiteral("Forneiro")},
        {"1 sources", a1.sources, QStringLiteral("Forno de indução\r\nVentiladores")},
        {"1 exposure", choiceNumber(a1.exposure), QStringLiteral("1")},
        {"1 method", a1.method, QStringLiteral("Dosímetro, NHO 01")},
        {"1 protection", a1.protection, QStringLiteral("Protetor auricular tipo plug, CA 5745")},
        {"1 conclusion", choiceNumber(a1.conclusion), QStringLiteral("2")},
        {"1 recommendations", a1.recommendations,
         QStringLiteral("Enclausurar o compressor.\r\n").repeated(80)},
        {"4 hazard", QString::number(a4.hazard), QStringLiteral("4")},
        {"4 exposed", a4.exposed, QStringLiteral("Moldador")},
        {"4 sources", a4.sources, QString()},
        {"4 exposure", choiceNumber(a4.exposure), QStringLiteral("Null")},
        {"4 method", a4.method, QString()},
        {"4 protection", a4.protection, QString()},
        {"4 conclusion", choiceNumber(a4.conclusion), QStringLiteral("Null")},
        {"4 recommendations", a4.recommendations, QString()},
        {"13 hazard", QString::number(a13.hazard), QStringLiteral("13")},
        {"13 exposed", a13.exposed, QStringLiteral("Eletricista de manutenção")},
        {"13 sources", a13.sources, QStringLiteral("Painéis de 13,8 kV")},
        {"13 exposure", choiceNumber(a13.exposure), QStringLiteral("0")},
        {"13 method", a13.method, QStringLiteral("Inspeção")},
        {"13 protection", a13.protection, QStringLiteral("Luvas isolantes classe 2, CA 28.521")},
        {"13 conclusion", choiceNumber(a13.conclusion), QStringLiteral("4")},
        {"13 recommendations", a13.recommendations, QStringLiteral("Manter o prontuário (NR-10).")},
    };
    fields.insert(fields.end(), agents.cbegin(), agents.cend());
    return fields;
}

// The fixture with the inspection and the groups: what it adds, field by
// field (its company and professional are the first fixture's).
std::vector<FieldReadBack> workFields(const store::LaudoRecord &laudo)
{
    const store::LaudoInspection &i = laudo.inspection;
    std::vector<FieldReadBack> fields = {
        {"cnpj", laudo.company.cnpj, QStringLiteral("12.ABC.345/01DE-35")},
        {"placeMunicipio", laudo.company.placeMunicipio, QStringLiteral("Jacareí")},
        {"cpf", laudo.professional.cpf, QStringLiteral("529.982.247-25")},
        {"first day", i.first.toString(Qt::ISODate), QStringLiteral("2026-11-03")},
        {"last day", i.last.toString(Qt::ISODate), QStringLiteral("2026-11-05")},
        {"scope", choiceNumber(i.scope), QStringLiteral("1")},
        {"group count", QString::number(laudo.groups.size()), QStringLiteral("3")},
        {"agent count", QString::number(laudo.agents.size()), QStringLiteral("3")},
    };
    if (laudo.groups.size() != 3 || laudo.agents.size() != 3)
        return fields;
    const store::LaudoGroup &g1 = laudo.groups[0];
    const store::LaudoGroup &g2 = laudo.groups[1];
    const store::LaudoGroup &g4 = laudo.groups[2];
    const store::LaudoAgent &a1 = laudo.agents[0];
    const store::LaudoAgent &a9 = laudo.agents[1];
    const store::LaudoAgent &a13 = laudo.agents[2];
    const std::vector<FieldReadBack> rest = {
        {"group 1 id", QString::number(g1.id), QStringLiteral("1")},
        {"group 1 sector", g1.sector, QStringLiteral("Fundição")},
        {"group 1 function", g1.function, QStringLiteral("Forneiro")},
        {"group 1 workers", QString::number(g1.workers), QStringLiteral("3")},
        {"group 1 activities", g1.activities,
         QStringLiteral("Carrega o forno de indução.\r\nVaza o metal nas panelas.")},
        {"group 2 id", QString::number(g2.id), QStringLiteral("2")},
        {"group 2 function", g2.function, QStringLiteral("Moldador")},
        {"group 2 workers", QString::number(g2.workers), QStringLiteral("5")},
        {"group 2 activities", g2.activities, QString()},
        {"group 4 id", QString::number(g4.id), QStringLiteral("4")},
        {"group 4 sector", g4.sector, QStringLiteral("Manutenção")},
        {"group 4 workers", QString::number(g4.workers), QStringLiteral("1")},
        {"1 hazard", QString::number(a1.hazard), QStringLiteral("1")},
        {"1 exposed", a1.exposed, QStringLiteral("Forneiro")},
        {"1 exposed groups", idList(a1.exposedGroups), QStringLiteral("1 2")},
        {"1 routes", QString::number(a1.routes), QStringLiteral("0")},
        {"1 minutes", QString::number(a1.minutesPerDay), QStringLiteral("450")},
        {"1 conclusion", choiceNumber(a1.conclusion), QStringLiteral("2")},
        {"9 hazard", QString::number(a9.hazard), QStringLiteral("9")},
        {"9 sources", a9.sources, QStringLiteral("Fumos metálicos")},
        {"9 exposed groups", idList(a9.exposedGroups), QStringLiteral("1")},
        {"9 routes", QString::number(a9.routes), QStringLiteral("5")},
        {"9 minutes", QString::number(a9.minutesPerDay), QStringLiteral("240")},
        {"9 conclusion", choiceNumber(a9.conclusion), QStringLiteral("5")},
        {"13 hazard", QString::number(a13.hazard), QStringLiteral("13")},
        {"13 exposed groups", idList(a13.exposedGroups), QStringLiteral("4")},
        {"13 minutes", QString::number(a13.minutesPerDay), QStringLiteral("0")},
        {"13 conclusion", choiceNumber(a13.conclusion), QStringLiteral("4")},
    };
    fields.insert(fields.end(), rest.cbegin(), rest.cend());
    return fields;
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

    void laudoReadsBackFieldByField_data()
    {
        QTest::addColumn<Opening>("opening");
        QTest::addColumn<QString>("fixture");
        const std::pair<const char *, QString> fixtures[] = {{"first laudo", kLaudoFixture},
                                                             {"with the groups", kWorkFixture}};
        for (const auto &[name, fixture] : fixtures) {
            QTest::addRow("%s, read and write", name) << Opening::ReadWrite << fixture;
            QTest::addRow("%s, the program's file", name) << Opening::ProgramsFile << fixture;
            QTest::addRow("%s, read-only, as a template", name) << Opening::ReadOnly << fixture;
        }
    }

    // Each opening accepts the laudo's tables and reads the laudo as it was
    // typed, writing nothing.
    void laudoReadsBackFieldByField()
    {
        QFETCH(Opening, opening);
        QFETCH(QString, fixture);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = copyFixture(dir, fixture);
        QVERIFY(!path.isEmpty());
        if (opening == Opening::ReadOnly)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        const QByteArray committed = testing::fileBytes(fixture);
        {
            const std::shared_ptr<store::Database> database = openAs(opening, path);
            QVERIFY(database);
            auto laudo = store::readLaudo(*database);
            QVERIFY2(laudo, qPrintable(laudo.ok() ? QString() : laudo.error().description));
            for (const FieldReadBack &field :
                 fixture == kWorkFixture ? workFields(*laudo) : laudoFields(*laudo))
                QVERIFY2(field.read == field.expected,
                         qPrintable(QStringLiteral("%1 reads \"%2\", not \"%3\"")
                                        .arg(QLatin1StringView(field.field), field.read.left(80),
                                             field.expected.left(80))));
        }
        QVERIFY2(testing::fileBytes(path) == committed, "reading the laudo changed the file");
        // The answers and the company record are there as in any file.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        const std::optional<ReadBack> read = readThroughStore(path);
        QVERIFY(read);
        QCOMPARE(read->answers.size(), 82);
        QCOMPARE(read->companyKeys, QList<qint64>{1});
    }
};

QTEST_GUILESS_MAIN(FileFormatTest)
#include "tst_file_format.moc"
