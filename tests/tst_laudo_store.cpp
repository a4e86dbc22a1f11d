// The laudo's tables: a whole record saved in one transaction and read back as
// it was typed; files made before the laudo, or saved by its first version,
// opened, read and copied without a byte written; tables of another shape and
// values this program never writes refused.
#include "catalogue/AnswerKeys.h"
#include "store/AnswerWalks.h"
#include "store/AssessmentFile.h"
#include "store/CompanyRecord.h"
#include "store/LaudoStore.h"
#include "store/TableCursor.h"
#include "store/sqlcipher.h"
#include "support/DatabasePath.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using catalogue::Conclusion;
using catalogue::Exposure;
using catalogue::Profession;
using store::LaudoAgent;
using store::LaudoRecord;

Q_DECLARE_METATYPE(LaudoRecord)

namespace {

const QString kOldFile = QStringLiteral(QUVERA_FILE_FORMAT_FIXTURE);
// Saved by the first laudo: Laudo and LaudoAgente only, its sectors and
// functions in one text.
const QString kFirstLaudoFile = QStringLiteral(QUVERA_LAUDO_FIXTURE);

// Accents, both line breaks and more than 2,000 characters in one text.
const QString kLongText =
    QStringLiteral("Ruído contínuo de 92 dB(A) na prensa; exposição acima do limite.\r\n")
        .repeated(40);

LaudoRecord fullLaudo()
{
    LaudoRecord laudo;
    laudo.company = {QStringLiteral("11.222.333/0001-81"),
                     QStringLiteral("Avenida Paulista"),
                     QStringLiteral("1578"),
                     QStringLiteral("Conjunto 12 – bloco B"),
                     QStringLiteral("Bela Vista"),
                     QStringLiteral("São Paulo"),
                     QStringLiteral("SP"),
                     QStringLiteral("01310-200"),
                     QStringLiteral("2511-0/00"),
                     QStringLiteral("Guarulhos"),
                     QStringLiteral("SP")};
    laudo.inspection = {QDate(2026, 11, 3), QDate(2026, 11, 5), catalogue::LaudoScope::Coletivo};
    // Ids as a window leaves them after a group was removed: 1, 3, 4.
    laudo.groups = {
        {1, QStringLiteral("Caldeiraria"), QStringLiteral("Soldador"), 4,
         QStringLiteral("Solda MIG de chapas.\nEsmerilhamento dos cordões.")},
        {3, QStringLiteral("Pintura"), QStringLiteral("Pintor"), 1, kLongText},
        {4, QString(), QString(), 0, QString()},
    };
    laudo.professional = {QStringLiteral("José Antônio Müller"), Profession::MedicoTrabalho,
                          QStringLiteral("CRM-RJ 52123456"), QString(),
                          QStringLiteral("111.444.777-35")};
    laudo.agents = {
        {1,
         QStringLiteral("Prensista"),
         QStringLiteral("Prensas excêntricas"),
         Exposure::HabitualEPermanente,
         QStringLiteral("Dosimetria (NHO 01)"),
         QStringLiteral("Protetor tipo concha, CA 14.235"),
         Conclusion::InsalubreGrauMedio,
         kLongText,
         {1, 4},
         0,
         480},
        {7,
         QStringLiteral("Soldador"),
         QStringLiteral("Solda MIG\r\nEsmerilhamento"),
         Exposure::Eventual,
         QString(),
         QString(),
         Conclusion::RequerAvaliacaoQuantitativa,
         QString(),
         {},
         0,
         0},
        {9,
         QString(),
         QString(),
         std::nullopt,
         QString(),
         QString(),
         std::nullopt,
         QString(),
         {3},
         3,
         90},
        {11,
         QString(),
         QString(),
         std::nullopt,
         QString(),
         QString(),
         std::nullopt,
         QString(),
         {},
         0,
         0},
        {15,
         QStringLiteral("Operador de empilhadeira"),
         QStringLiteral("Abastecimento de GLP"),
         Exposure::Intermitente,
         QStringLiteral("Inspeção"),
         QStringLiteral("—"),
         Conclusion::Periculosa,
         QStringLiteral("Área de abastecimento sinalizada."),
         {1, 3},
         0,
         1440},
    };
    return laudo;
}

// Opens the file as the program opens the file it works on.
std::shared_ptr<store::Database> openFile(const QString &path)
{
    auto opened = store::Database::OpenAssessment(QFile::encodeName(path), testing::testPassword());
    if (!opened) {
        qWarning("cannot open %s: %s", qPrintable(path), qPrintable(opened.error().description));
        return nullptr;
    }
    return std::move(opened).value();
}

// The file's laudo, read by a connection of its own.
std::optional<LaudoRecord> laudoIn(const QString &path)
{
    const std::shared_ptr<store::Database> database = openFile(path);
    if (!database)
        return std::nullopt;
    auto read = store::readLaudo(*database);
    if (!read) {
        qWarning("cannot read the laudo: %s", qPrintable(read.error().description));
        return std::nullopt;
    }
    return std::move(read).value();
}

// How many of the laudo's six tables the file holds.
int laudoTableCount(store::Database &database)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(database.handle(),
                       "SELECT count(*) FROM sqlite_master WHERE name IN ('Laudo', 'LaudoAgente', "
                       "'LaudoInspecao', 'LaudoGrupo', 'LaudoExposto', 'LaudoAgenteExposicao')",
                       -1, &statement, nullptr);
    const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return count;
}

QString sectorsColumn(store::Database &database)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(database.handle(), "SELECT SetoresFuncoes FROM Laudo", -1, &statement,
                       nullptr);
    const QString text =
        sqlite3_step(statement) == SQLITE_ROW
            ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)))
            : QStringLiteral("(no row)");
    sqlite3_finalize(statement);
    return text;
}

// A copy of `fixture`, writable by its owner.
QString copyFixture(const QTemporaryDir &dir, const QString &fixture = kOldFile)
{
    const QString path = testing::databasePath(dir.path());
    if (!QFile::copy(fixture, path))
        return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QString copyOldFile(const QTemporaryDir &dir)
{
    return copyFixture(dir);
}

// The table whose rows the authorizer below refuses to add.
const char *deniedTable = "LaudoAgente";

// Denies the statements that add rows to `deniedTable`, to fail a save after
// it has begun writing: the tables made, the company stored, the old rows
// removed.
int denyAddingRows(void *, int action, const char *table, const char *, const char *, const char *)
{
    if (action == SQLITE_INSERT && table != nullptr && std::strcmp(table, deniedTable) == 0)
        return SQLITE_DENY;
    return SQLITE_OK;
}

} // namespace

class LaudoStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savedLaudoReadsBackWhole_data()
    {
        QTest::addColumn<LaudoRecord>("laudo");
        QTest::newRow("nothing typed") << LaudoRecord{};
        QTest::newRow("every field") << fullLaudo();
        // Each choice under its own number, and a text of one line break.
        for (Conclusion conclusion : catalogue::conclusions()) {
            LaudoRecord laudo;
            laudo.agents = {{static_cast<int>(conclusion) + 1,
                             QStringLiteral("\n"),
                             {},
                             {},
                             {},
                             {},
                             conclusion,
                             {},
                             {},
                             0,
                             0}};
            QTest::addRow("%s", catalogue::conclusionText(conclusion)) << laudo;
        }
        for (Exposure exposure : catalogue::exposures()) {
            LaudoRecord laudo;
            laudo.agents = {{3, {}, QStringLiteral("\r"), exposure, {}, {}, {}, {}, {}, 0, 0}};
            QTest::addRow("%s", catalogue::exposureText(exposure)) << laudo;
        }
        for (Profession profession : catalogue::professions()) {
            LaudoRecord laudo;
            laudo.professional.profession = profession;
            QTest::addRow("%s", catalogue::professionText(profession)) << laudo;
        }
    }

    // Read by another connection after the save, as the next session reads it.
    void savedLaudoReadsBackWhole()
    {
        QFETCH(LaudoRecord, laudo);
        testing::AssessmentFixture f;
        QVERIFY(store::saveLaudo(*f.database(), laudo));
        const std::optional<LaudoRecord> read = laudoIn(f.filePath());
        QVERIFY(read);
        QVERIFY(*read == laudo);
    }

    // What the record no longer holds is gone from the file.
    void saveReplacesWhatWasStored()
    {
        testing::AssessmentFixture f;
        QVERIFY(store::saveLaudo(*f.database(), fullLaudo()));
        LaudoRecord second;
        second.company.cnpj = QStringLiteral("98.765.432/0001-98");
        second.agents = {fullLaudo().agents.at(3)};
        second.agents.front().recommendations = QStringLiteral("Nova recomendação");
        QVERIFY(store::saveLaudo(*f.database(), second));
        auto read = store::readLaudo(*f.database());
        QVERIFY(read);
        QVERIFY(*read == second);

        QVERIFY(store::saveLaudo(*f.database(), LaudoRecord{}));
        read = store::readLaudo(*f.database());
        QVERIFY(read);
        QVERIFY(*read == LaudoRecord{});
    }

    // A file made before the laudo opens, reads, is copied and closes with
    // its bytes unchanged; its first save adds the laudo, which a copy
    // carries from then on, beside the answers and the company as they were.
    void oldFileIsOnlyReadUntilTheFirstSave()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = copyOldFile(dir);
        QVERIFY(!path.isEmpty());
        const QByteArray before = testing::fileBytes(path);
        const QString copyBefore = dir.filePath(QStringLiteral("before.quvera"));
        const QString copyAfter = dir.filePath(QStringLiteral("after.quvera"));
        {
            const std::shared_ptr<store::Database> database = openFile(path);
            QVERIFY(database);
            auto read = store::readLaudo(*database);
            QVERIFY(read);
            QVERIFY(*read == LaudoRecord{});
            auto name = store::companyName(*database);
            QVERIFY(name);
            QCOMPARE(*name, QStringLiteral("Metalúrgica Souza & Filhos"));
            QVERIFY(store::copyAssessmentFile(*database, copyBefore, testing::testPassword()));
            QCOMPARE(laudoTableCount(*database), 0);
        }
        QVERIFY2(testing::fileBytes(path) == before, "reading and copying wrote into the file");
        {
            const std::shared_ptr<store::Database> copy = openFile(copyBefore);
            QVERIFY(copy);
            QCOMPARE(laudoTableCount(*copy), 0);
        }

        {
            const std::shared_ptr<store::Database> database = openFile(path);
            QVERIFY(database);
            QVERIFY(store::saveLaudo(*database, fullLaudo()));
            QVERIFY(store::copyAssessmentFile(*database, copyAfter, testing::testPassword()));
            auto opened = store::openAnswers(*database);
            QVERIFY(opened);
            auto codes = store::readRun(**opened, 1, 3);
            QVERIFY(codes);
            QCOMPARE(*codes, (std::vector<QVariant>{QVariant::fromValue<qlonglong>(1),
                                                    QVariant::fromValue<qlonglong>(2),
                                                    QVariant::fromValue<qlonglong>(2)}));
            auto name = store::companyName(*database);
            QVERIFY(name);
            QCOMPARE(*name, QStringLiteral("Metalúrgica Souza & Filhos"));
        }
        QVERIFY(testing::fileBytes(path) != before);
        const std::optional<LaudoRecord> copied = laudoIn(copyAfter);
        QVERIFY(copied);
        QVERIFY(*copied == fullLaudo());
    }

    // A file saved by the first laudo opens and reads with its sectors and
    // functions as the activities of a first group, its bytes untouched; its
    // next save adds the tables of the inspection and the work, and leaves in
    // SetoresFuncoes a text of the groups for a program that reads only the
    // first two.
    void firstLaudoFileGainsTheWorkOnItsNextSave()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = copyFixture(dir, kFirstLaudoFile);
        QVERIFY(!path.isEmpty());
        const QByteArray before = testing::fileBytes(path);
        LaudoRecord read;
        {
            const std::shared_ptr<store::Database> database = openFile(path);
            QVERIFY(database);
            auto stored = store::readLaudo(*database);
            QVERIFY(stored);
            read = *stored;
            QCOMPARE(laudoTableCount(*database), 2);
        }
        QVERIFY2(testing::fileBytes(path) == before, "reading wrote into the file");
        QCOMPARE(read.groups.size(), size_t{1});
        QCOMPARE(read.groups[0].id, 1);
        QCOMPARE(read.groups[0].sector, QString());
        QCOMPARE(read.groups[0].function, QString());
        QCOMPARE(read.groups[0].workers, 0);
        QCOMPARE(read.groups[0].activities,
                 QStringLiteral("Fundição: forneiro, moldador\r\nUsinagem: torneiro"));
        QVERIFY(read.inspection == store::LaudoInspection{});
        QCOMPARE(read.agents.size(), size_t{3});
        QCOMPARE(read.agents[0].exposed, QStringLiteral("Forneiro"));
        QVERIFY(read.agents[0].exposedGroups.empty());

        LaudoRecord typed = read;
        typed.inspection.first = QDate(2026, 10, 20);
        typed.groups[0].sector = QStringLiteral("Fundição");
        typed.groups[0].function = QStringLiteral("Forneiro");
        typed.groups[0].workers = 2;
        typed.groups.push_back(
            {2, QStringLiteral("Usinagem"), QStringLiteral("Torneiro"), 1, QString()});
        typed.agents[0].exposedGroups = {1};
        {
            const std::shared_ptr<store::Database> database = openFile(path);
            QVERIFY(database);
            QVERIFY(store::saveLaudo(*database, typed));
            QCOMPARE(laudoTableCount(*database), 6);
            QCOMPARE(sectorsColumn(*database),
                     QStringLiteral("Fundição - Forneiro (2 trabalhadores): Fundição: forneiro, "
                                    "moldador\r\nUsinagem: torneiro\nUsinagem - Torneiro "
                                    "(1 trabalhador)"));
        }
        const std::optional<LaudoRecord> again = laudoIn(path);
        QVERIFY(again);
        QVERIFY(*again == typed);
    }

    // A save that fails once it has begun writing leaves the file as it was:
    // on a file without the laudo, no table is added.
    void failedSaveLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<bool>("savedBefore");
        QTest::addColumn<QByteArray>("denied");
        QTest::newRow("first save") << false << QByteArray("LaudoAgente");
        QTest::newRow("later save") << true << QByteArray("LaudoAgente");
        // The last rows a save writes.
        QTest::newRow("first save, exposures") << false << QByteArray("LaudoAgenteExposicao");
        QTest::newRow("later save, exposed groups") << true << QByteArray("LaudoExposto");
    }

    void failedSaveLeavesTheFileAsItWas()
    {
        QFETCH(bool, savedBefore);
        QFETCH(QByteArray, denied);
        testing::AssessmentFixture f;
        LaudoRecord stored;
        if (savedBefore) {
            stored = fullLaudo();
            QVERIFY(store::saveLaudo(*f.database(), stored));
        }
        const QByteArray before = testing::fileBytes(f.filePath());
        LaudoRecord other = fullLaudo();
        other.company.cnpj = QStringLiteral("98.765.432/0001-98");
        other.agents.erase(other.agents.begin());

        deniedTable = denied.constData();
        sqlite3_set_authorizer(f.database()->handle(), denyAddingRows, nullptr);
        const core::Status saved = store::saveLaudo(*f.database(), other);
        sqlite3_set_authorizer(f.database()->handle(), nullptr, nullptr);

        QVERIFY(!saved);
        QCOMPARE(saved.error().domain, core::Domain::Database);
        QCOMPARE(laudoTableCount(*f.database()), savedBefore ? 6 : 0);
        auto read = store::readLaudo(*f.database());
        QVERIFY(read);
        QVERIFY(*read == stored);
        QVERIFY2(testing::fileBytes(f.filePath()) == before, "the failed save changed the file");
    }

    // The delivered file, write-protected, opens read-only as the template a
    // user's file is made from: it reads an empty laudo and refuses a save.
    void readOnlyTemplateReadsAndRefusesTheSave()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("template.mdb"));
        testing::makeAssessmentFile(path);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        const QByteArray before = testing::fileBytes(path);
        {
            auto opened =
                store::Database::OpenReadOnly(QFile::encodeName(path), testing::testPassword());
            QVERIFY(opened);
            auto read = store::readLaudo(**opened);
            QVERIFY(read);
            QVERIFY(*read == LaudoRecord{});
            QVERIFY(!store::saveLaudo(**opened, fullLaudo()));
            QCOMPARE(laudoTableCount(**opened), 0);
        }
        QVERIFY(testing::fileBytes(path) == before);
    }

    // "Limpar dados" clears the answers only.
    void clearingTheAnswersKeepsTheLaudo()
    {
        testing::AssessmentFixture f;
        QVERIFY(store::saveLaudo(*f.database(), fullLaudo()));
        f.setAnswer(1, 2);
        // What the company form's "Limpar dados" runs.
        auto opened = store::openAnswers(*f.database());
        QVERIFY(opened);
        QVERIFY(store::writeTogether(*f.database(), [&] { return store::clearAll(**opened); }));
        QCOMPARE(f.answer(1), QVariant::fromValue<qlonglong>(0));
        auto read = store::readLaudo(*f.database());
        QVERIFY(read);
        QVERIFY(*read == fullLaudo());
    }

    // The file still opens: only the laudo is refused, and nothing is written.
    void laudoTablesOfAnotherShapeAreRefused_data()
    {
        QTest::addColumn<QByteArray>("reshape");
        const auto agentsAs = [](const char *columns) {
            return QByteArray("DROP TABLE LaudoAgente; CREATE TABLE LaudoAgente (") + columns + ")";
        };
        QTest::newRow("only Laudo") << QByteArray("DROP TABLE LaudoAgente");
        QTest::newRow("only LaudoAgente") << QByteArray("DROP TABLE Laudo");
        QTest::newRow("a column missing")
            << agentsAs("Agente INTEGER NOT NULL PRIMARY KEY, Expostos TEXT, Fontes TEXT, "
                        "Exposicao SMALLINT, Metodo TEXT, Protecao TEXT, Conclusao SMALLINT");
        QTest::newRow("a column added") << QByteArray("ALTER TABLE Laudo ADD COLUMN Email TEXT");
        QTest::newRow("a column renamed")
            << agentsAs("Agente INTEGER NOT NULL PRIMARY KEY, Expostos TEXT, Origem TEXT, "
                        "Exposicao SMALLINT, Metodo TEXT, Protecao TEXT, Conclusao SMALLINT, "
                        "Recomendacoes TEXT");
        QTest::newRow("another type")
            << agentsAs("Agente INTEGER NOT NULL PRIMARY KEY, Expostos TEXT, Fontes TEXT, "
                        "Exposicao SMALLINT, Metodo TEXT, Protecao TEXT, Conclusao TEXT, "
                        "Recomendacoes TEXT");
        QTest::newRow("another key")
            << agentsAs("Agente INTEGER, Expostos TEXT PRIMARY KEY, Fontes TEXT, "
                        "Exposicao SMALLINT, Metodo TEXT, Protecao TEXT, Conclusao SMALLINT, "
                        "Recomendacoes TEXT");
        QTest::newRow("a view of the same columns")
            << QByteArray("ALTER TABLE LaudoAgente RENAME TO Agentes; "
                          "CREATE VIEW LaudoAgente AS SELECT * FROM Agentes");
        QTest::newRow("only some of the later tables")
            << QByteArray("DROP TABLE LaudoGrupo; DROP TABLE LaudoExposto");
        QTest::newRow("the later tables without the first")
            << QByteArray("DROP TABLE Laudo; DROP TABLE LaudoAgente");
        QTest::newRow("a later column renamed")
            << QByteArray("DROP TABLE LaudoGrupo; CREATE TABLE LaudoGrupo (Grupo INTEGER NOT "
                          "NULL PRIMARY KEY, Setor TEXT, Cargo TEXT, Trabalhadores INTEGER, "
                          "Atividades TEXT)");
        QTest::newRow("indexes of the names")
            << QByteArray("DROP TABLE LaudoAgente; DROP TABLE Laudo; "
                          "CREATE INDEX Laudo ON Parametro (nome); "
                          "CREATE INDEX LaudoAgente ON Parametro (Ramo)");
    }

    void laudoTablesOfAnotherShapeAreRefused()
    {
        QFETCH(QByteArray, reshape);
        testing::AssessmentFixture f;
        QVERIFY(store::saveLaudo(*f.database(), fullLaudo()));
        f.exec(reshape.constData());
        const QByteArray before = testing::fileBytes(f.filePath());

        auto read = store::readLaudo(*f.database());
        QVERIFY(!read);
        QCOMPARE(read.error().domain, core::Domain::Database);
        QVERIFY2(read.error().description.contains(QStringLiteral("tabelas do laudo")),
                 qPrintable(read.error().description));
        const core::Status saved = store::saveLaudo(*f.database(), fullLaudo());
        QVERIFY(!saved);
        QCOMPARE(saved.error().description, read.error().description);
        QVERIFY(testing::fileBytes(f.filePath()) == before);
        QVERIFY(openFile(f.filePath()));
    }

    void storedValueOutOfRangeIsAnError_data()
    {
        QTest::addColumn<QByteArray>("plant");
        QTest::newRow("hazard 0") << QByteArray(
            "UPDATE LaudoAgente SET Agente = 0 WHERE Agente = 1");
        QTest::newRow("hazard 16")
            << QByteArray("UPDATE LaudoAgente SET Agente = 16 WHERE Agente = 15");
        QTest::newRow("conclusion past the last")
            << QByteArray("UPDATE LaudoAgente SET Conclusao = 6 WHERE Agente = 7");
        QTest::newRow("negative conclusion")
            << QByteArray("UPDATE LaudoAgente SET Conclusao = -1 WHERE Agente = 7");
        QTest::newRow("conclusion as its text")
            << QByteArray("UPDATE LaudoAgente SET Conclusao = 'Periculosa' WHERE Agente = 15");
        QTest::newRow("exposure past the last")
            << QByteArray("UPDATE LaudoAgente SET Exposicao = 3 WHERE Agente = 1");
        QTest::newRow("profession past the last") << QByteArray("UPDATE Laudo SET Profissao = 2");
        QTest::newRow("a text as bytes")
            << QByteArray("UPDATE LaudoAgente SET Expostos = x'00ff' WHERE Agente = 1");
        QTest::newRow("a company text as bytes") << QByteArray("UPDATE Laudo SET Cpf = x'00'");
        QTest::newRow("no workers") << QByteArray("UPDATE LaudoGrupo SET Trabalhadores = 0");
        QTest::newRow("a million workers")
            << QByteArray("UPDATE LaudoGrupo SET Trabalhadores = 1000000 WHERE Grupo = 1");
        QTest::newRow("workers as a fraction")
            << QByteArray("UPDATE LaudoGrupo SET Trabalhadores = 2.5 WHERE Grupo = 1");
        QTest::newRow("group 0") << QByteArray("UPDATE LaudoGrupo SET Grupo = 0 WHERE Grupo = 4");
        QTest::newRow("more minutes than a day")
            << QByteArray("UPDATE LaudoAgenteExposicao SET MinutosDia = 1441 WHERE Agente = 1");
        QTest::newRow("no minutes")
            << QByteArray("UPDATE LaudoAgenteExposicao SET MinutosDia = 0 WHERE Agente = 1");
        QTest::newRow("a route past the last")
            << QByteArray("UPDATE LaudoAgenteExposicao SET Vias = 8 WHERE Agente = 9");
        QTest::newRow("scope past the last")
            << QByteArray("UPDATE LaudoInspecao SET Abrangencia = 2");
        QTest::newRow("a day that does not exist")
            << QByteArray("UPDATE LaudoInspecao SET Inicio = '2026-02-30'");
        QTest::newRow("a day as typed")
            << QByteArray("UPDATE LaudoInspecao SET Inicio = '03/11/2026'");
        QTest::newRow("an empty day") << QByteArray("UPDATE LaudoInspecao SET Fim = ''");
        QTest::newRow("the last day before the first")
            << QByteArray("UPDATE LaudoInspecao SET Fim = '2026-11-02'");
        QTest::newRow("a last day without the first")
            << QByteArray("UPDATE LaudoInspecao SET Inicio = NULL");
        QTest::newRow("a group exposed that is not listed")
            << QByteArray("UPDATE LaudoExposto SET Grupo = 2 WHERE Agente = 9");
        QTest::newRow("an exposed group of no agent")
            << QByteArray("UPDATE LaudoExposto SET Agente = 3 WHERE Agente = 9");
        QTest::newRow("a group exposed twice")
            << QByteArray("INSERT INTO LaudoExposto (Agente, Grupo) VALUES (1, 4)");
        QTest::newRow("the exposure of no agent")
            << QByteArray("UPDATE LaudoAgenteExposicao SET Agente = 2 WHERE Agente = 9");
    }

    void storedValueOutOfRangeIsAnError()
    {
        QFETCH(QByteArray, plant);
        testing::AssessmentFixture f;
        QVERIFY(store::saveLaudo(*f.database(), fullLaudo()));
        f.exec(plant.constData());
        auto read = store::readLaudo(*f.database());
        QVERIFY(!read);
        QCOMPARE(read.error().domain, core::Domain::Database);
        QCOMPARE(read.error().code, SQLITE_CORRUPT);
    }

    void recordOutOfRangeIsRefusedBeforeWriting_data()
    {
        QTest::addColumn<LaudoRecord>("laudo");
        const auto withAgents = [](std::vector<LaudoAgent> agents) {
            LaudoRecord laudo = fullLaudo();
            laudo.agents = std::move(agents);
            return laudo;
        };
        QTest::newRow("hazard 0") << withAgents({{0, {}, {}, {}, {}, {}, {}, {}, {}, 0, 0}});
        QTest::newRow("hazard 16") << withAgents({{16, {}, {}, {}, {}, {}, {}, {}, {}, 0, 0}});
        QTest::newRow("one hazard twice")
            << withAgents({{4, {}, {}, {}, {}, {}, {}, {}, {}, 0, 0},
                           {4, QStringLiteral("x"), {}, {}, {}, {}, {}, {}, {}, 0, 0}});
        QTest::newRow("conclusion past the last")
            << withAgents({{2, {}, {}, {}, {}, {}, static_cast<Conclusion>(6), {}, {}, 0, 0}});
        QTest::newRow("exposure past the last")
            << withAgents({{2, {}, {}, static_cast<Exposure>(-1), {}, {}, {}, {}, {}, 0, 0}});
        LaudoRecord profession = fullLaudo();
        profession.professional.profession = static_cast<Profession>(2);
        QTest::newRow("profession past the last") << profession;
        const auto changed = [](auto change) {
            LaudoRecord laudo = fullLaudo();
            change(laudo);
            return laudo;
        };
        QTest::newRow("a group exposed that is not listed")
            << changed([](LaudoRecord &l) { l.agents[0].exposedGroups = {2}; });
        QTest::newRow("a group exposed twice") << changed([](LaudoRecord &l) {
            l.agents[0].exposedGroups = {1, 1};
        });
        QTest::newRow("one group id twice") << changed([](LaudoRecord &l) { l.groups[1].id = 1; });
        QTest::newRow("group 0") << changed([](LaudoRecord &l) { l.groups[0].id = 0; });
        QTest::newRow("negative workers")
            << changed([](LaudoRecord &l) { l.groups[0].workers = -1; });
        QTest::newRow("a million workers")
            << changed([](LaudoRecord &l) { l.groups[0].workers = 1000000; });
        QTest::newRow("more minutes than a day")
            << changed([](LaudoRecord &l) { l.agents[0].minutesPerDay = 1441; });
        QTest::newRow("a route past the last")
            << changed([](LaudoRecord &l) { l.agents[2].routes = 8; });
        QTest::newRow("the last day before the first")
            << changed([](LaudoRecord &l) { l.inspection.last = QDate(2026, 11, 2); });
        QTest::newRow("a last day without the first")
            << changed([](LaudoRecord &l) { l.inspection.first = QDate(); });
        QTest::newRow("scope past the last") << changed(
            [](LaudoRecord &l) { l.inspection.scope = static_cast<catalogue::LaudoScope>(2); });
    }

    void recordOutOfRangeIsRefusedBeforeWriting()
    {
        QFETCH(LaudoRecord, laudo);
        testing::AssessmentFixture f;
        const QByteArray before = testing::fileBytes(f.filePath());
        const core::Status saved = store::saveLaudo(*f.database(), laudo);
        QVERIFY(!saved);
        QCOMPARE(saved.error().code, SQLITE_CONSTRAINT);
        QCOMPARE(laudoTableCount(*f.database()), 0);
        QVERIFY(testing::fileBytes(f.filePath()) == before);
    }
};

QTEST_GUILESS_MAIN(LaudoStoreTest)
#include "tst_laudo_store.moc"
