#include "store/LaudoStore.h"

#include "store/Database.h"
#include "store/LaudoTables.h"
#include "store/Statement.h"
#include "store/sqlcipher.h"

#include <QSet>

#include <array>
#include <span>

namespace store {

namespace {

constexpr int kFirstHazard = 1;
constexpr int kLastHazard = 15;

// Laudo's texts in the order kSelectLaudoSql reads and kReplaceLaudoSql binds them.
constexpr int kLaudoTextCount = 16;

template <typename Record>
auto laudoTexts(Record &laudo)
{
    auto &c = laudo.company;
    auto &p = laudo.professional;
    return std::array{&c.cnpj,
                      &c.logradouro,
                      &c.numero,
                      &c.complemento,
                      &c.bairro,
                      &c.municipio,
                      &c.uf,
                      &c.cep,
                      &c.cnae,
                      &c.sectorsAndFunctions,
                      &c.placeMunicipio,
                      &c.placeUf,
                      &p.name,
                      &p.registration,
                      &p.art,
                      &p.cpf};
}
static_assert(decltype(laudoTexts(std::declval<LaudoRecord &>()))().size() == kLaudoTextCount);

core::Error damagedValue(const QString &what)
{
    return core::Error{core::Domain::Database, SQLITE_CORRUPT,
                       QStringLiteral("O laudo guardado no arquivo tem um valor que este "
                                      "programa não grava: %1.")
                           .arg(what)};
}

core::Error refusedValue(const QString &what)
{
    return core::Error{core::Domain::Database, SQLITE_CONSTRAINT,
                       QStringLiteral("O laudo não foi gravado: %1.").arg(what)};
}

// A text column holds a text or Null (read as an empty text); a number
// converted by the column's affinity would be stored as text already.
core::Result<QString> storedText(const Statement &row, int column, const char *name)
{
    const QVariant value = row.columnValue(column);
    if (value.isNull())
        return QString();
    if (value.typeId() != QMetaType::QString)
        return damagedValue(QStringLiteral("%1 não é um texto").arg(QLatin1StringView(name)));
    return value.toString();
}

// A choice is stored as its enumerator's number, its place in `choices` (the
// order of catalogue/LaudoTerms.h), Null when none was chosen.
template <typename Choice>
core::Result<std::optional<Choice>> storedChoice(const Statement &row, int column,
                                                 std::span<const Choice> choices, const char *name)
{
    const QVariant value = row.columnValue(column);
    if (value.isNull())
        return std::optional<Choice>();
    const qlonglong number = value.toLongLong();
    if (value.typeId() != QMetaType::LongLong || number < 0 ||
        number >= static_cast<qlonglong>(choices.size()))
        return damagedValue(
            QStringLiteral("%1 = %2").arg(QLatin1StringView(name), value.toString()));
    return std::optional<Choice>(static_cast<Choice>(number));
}

template <typename Choice>
void bindChoice(Statement &statement, int index, const std::optional<Choice> &choice)
{
    if (choice)
        statement.bindInt(index, static_cast<int>(*choice));
    else
        statement.bindNull(index);
}

template <typename Choice>
bool isListed(const std::optional<Choice> &choice, std::span<const Choice> choices)
{
    return !choice ||
           (static_cast<int>(*choice) >= 0 && static_cast<size_t>(*choice) < choices.size());
}

core::Status readCompanyAndProfessional(sqlite3 *db, LaudoRecord &laudo)
{
    auto select = Statement::prepare(db, kSelectLaudoSql);
    if (!select)
        return select.error();
    auto row = select->step();
    if (!row)
        return row.error();
    if (!*row)
        return {};
    const auto texts = laudoTexts(laudo);
    for (int i = 0; i < kLaudoTextCount; ++i) {
        auto text = storedText(*select, i, "um texto do laudo");
        if (!text)
            return text.error();
        *texts[static_cast<size_t>(i)] = std::move(text).value();
    }
    auto profession =
        storedChoice(*select, kLaudoTextCount, catalogue::professions(), "Laudo.Profissao");
    if (!profession)
        return profession.error();
    laudo.professional.profession = *profession;
    return {};
}

core::Result<LaudoAgent> agentOfRow(const Statement &row)
{
    LaudoAgent agent;
    const QVariant hazard = row.columnValue(0);
    if (hazard.typeId() != QMetaType::LongLong || hazard.toLongLong() < kFirstHazard ||
        hazard.toLongLong() > kLastHazard)
        return damagedValue(QStringLiteral("LaudoAgente.Agente = %1").arg(hazard.toString()));
    agent.hazard = hazard.toInt();
    const std::pair<int, QString *> texts[] = {{1, &agent.exposed},
                                               {2, &agent.sources},
                                               {4, &agent.method},
                                               {5, &agent.protection},
                                               {7, &agent.recommendations}};
    for (const auto &[column, field] : texts) {
        auto text = storedText(row, column, "um texto de LaudoAgente");
        if (!text)
            return text.error();
        *field = std::move(text).value();
    }
    auto exposure = storedChoice(row, 3, catalogue::exposures(), "LaudoAgente.Exposicao");
    if (!exposure)
        return exposure.error();
    agent.exposure = *exposure;
    auto conclusion = storedChoice(row, 6, catalogue::conclusions(), "LaudoAgente.Conclusao");
    if (!conclusion)
        return conclusion.error();
    agent.conclusion = *conclusion;
    return agent;
}

core::Status readAgents(sqlite3 *db, LaudoRecord &laudo)
{
    auto select = Statement::prepare(db, kSelectLaudoAgentsSql);
    if (!select)
        return select.error();
    for (;;) {
        auto row = select->step();
        if (!row)
            return row.error();
        if (!*row)
            return {};
        auto agent = agentOfRow(*select);
        if (!agent)
            return agent.error();
        laudo.agents.push_back(std::move(agent).value());
    }
}

core::Status checkBeforeSaving(const LaudoRecord &laudo)
{
    if (!isListed(laudo.professional.profession, catalogue::professions()))
        return refusedValue(QStringLiteral("profissão fora da lista"));
    QSet<int> hazards;
    for (const LaudoAgent &agent : laudo.agents) {
        if (agent.hazard < kFirstHazard || agent.hazard > kLastHazard)
            return refusedValue(QStringLiteral("agente %1 fora de 1 a 15").arg(agent.hazard));
        if (hazards.contains(agent.hazard))
            return refusedValue(QStringLiteral("agente %1 repetido").arg(agent.hazard));
        hazards.insert(agent.hazard);
        if (!isListed(agent.exposure, catalogue::exposures()) ||
            !isListed(agent.conclusion, catalogue::conclusions()))
            return refusedValue(
                QStringLiteral("escolha fora da lista no agente %1").arg(agent.hazard));
    }
    return {};
}

core::Status writeCompanyAndProfessional(sqlite3 *db, const LaudoRecord &laudo)
{
    auto replace = Statement::prepare(db, kReplaceLaudoSql);
    if (!replace)
        return replace.error();
    const auto texts = laudoTexts(laudo);
    for (int i = 0; i < kLaudoTextCount; ++i)
        replace->bindText(i + 1, *texts[static_cast<size_t>(i)]);
    bindChoice(*replace, kLaudoTextCount + 1, laudo.professional.profession);
    return replace->execute();
}

// Every agent stored before is removed, and the record's written in its place.
core::Status writeAgents(sqlite3 *db, const LaudoRecord &laudo)
{
    auto removal = Statement::prepare(db, kDeleteLaudoAgentsSql);
    if (!removal)
        return removal.error();
    if (core::Status removed = removal->execute(); !removed)
        return removed;
    auto insert = Statement::prepare(db, kInsertLaudoAgentSql);
    if (!insert)
        return insert.error();
    for (const LaudoAgent &agent : laudo.agents) {
        insert->bindInt(1, agent.hazard);
        insert->bindText(2, agent.exposed);
        insert->bindText(3, agent.sources);
        bindChoice(*insert, 4, agent.exposure);
        insert->bindText(5, agent.method);
        insert->bindText(6, agent.protection);
        bindChoice(*insert, 7, agent.conclusion);
        insert->bindText(8, agent.recommendations);
        if (core::Status inserted = insert->execute(); !inserted)
            return inserted;
    }
    return {};
}

} // namespace

core::Result<LaudoRecord> readLaudo(Database &database)
{
    sqlite3 *db = database.handle();
    // The shape and the rows are read in one go, as one state of the file.
    const ReadTransaction reading(database);
    auto state = laudoTablesState(db);
    if (!state)
        return state.error();
    LaudoRecord laudo;
    if (*state == LaudoTablesState::Absent)
        return laudo;
    if (core::Status read = readCompanyAndProfessional(db, laudo); !read)
        return read.error();
    if (core::Status read = readAgents(db, laudo); !read)
        return read.error();
    return laudo;
}

core::Status saveLaudo(Database &database, const LaudoRecord &laudo)
{
    if (core::Status acceptable = checkBeforeSaving(laudo); !acceptable)
        return acceptable;
    sqlite3 *db = database.handle();
    return writeTogether(database, [&]() -> core::Status {
        auto state = laudoTablesState(db);
        if (!state)
            return state.error();
        if (*state == LaudoTablesState::Absent) {
            if (core::Status created = createLaudoTables(db); !created)
                return created;
        }
        if (core::Status written = writeCompanyAndProfessional(db, laudo); !written)
            return written;
        return writeAgents(db, laudo);
    });
}

} // namespace store
