#include "store/LaudoStore.h"

#include "store/Database.h"
#include "store/LaudoTables.h"
#include "store/Statement.h"
#include "store/sqlcipher.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <limits>
#include <span>

namespace store {

namespace {

constexpr int kFirstHazard = 1;
constexpr int kLastHazard = 15;

// Laudo's texts in the order kSelectLaudoSql reads and kReplaceLaudoSql binds
// them; the tenth, SetoresFuncoes, is the text the groups replaced.
constexpr int kLaudoTextCount = 16;
constexpr int kSectorsColumn = 9;

template <typename Record, typename Text>
auto laudoTexts(Record &laudo, Text &sectors)
{
    auto &c = laudo.company;
    auto &p = laudo.professional;
    return std::array{
        &c.cnpj, &c.logradouro,   &c.numero, &c.complemento, &c.bairro,         &c.municipio,
        &c.uf,   &c.cep,          &c.cnae,   &sectors,       &c.placeMunicipio, &c.placeUf,
        &p.name, &p.registration, &p.art,    &p.cpf};
}
static_assert(decltype(laudoTexts(std::declval<LaudoRecord &>(), std::declval<QString &>()))()
                  .size() == kLaudoTextCount);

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

// The company and who signs; `sectors` takes the text that the groups
// replaced.
core::Status readCompanyAndProfessional(sqlite3 *db, LaudoRecord &laudo, QString &sectors)
{
    auto select = Statement::prepare(db, kSelectLaudoSql);
    if (!select)
        return select.error();
    auto row = select->step();
    if (!row)
        return row.error();
    if (!*row)
        return {};
    const auto texts = laudoTexts(laudo, sectors);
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

// A whole number in [lowest, highest], or Null (read as `none`).
core::Result<int> storedNumber(const Statement &row, int column, int lowest, int highest, int none,
                               const char *name)
{
    const QVariant value = row.columnValue(column);
    if (value.isNull())
        return none;
    const qlonglong number = value.toLongLong();
    if (value.typeId() != QMetaType::LongLong || number < lowest || number > highest)
        return damagedValue(
            QStringLiteral("%1 = %2").arg(QLatin1StringView(name), value.toString()));
    return static_cast<int>(number);
}

// A day as "yyyy-MM-dd", or Null (a null date).
core::Result<QDate> storedDay(const Statement &row, int column, const char *name)
{
    auto text = storedText(row, column, name);
    if (!text)
        return text.error();
    if (text->isEmpty() && row.columnValue(column).isNull())
        return QDate();
    const QDate day = QDate::fromString(*text, Qt::ISODate);
    if (!day.isValid() || day.toString(Qt::ISODate) != *text)
        return damagedValue(QStringLiteral("%1 = %2").arg(QLatin1StringView(name), *text));
    return day;
}

QString storedDayText(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

core::Status readInspection(sqlite3 *db, LaudoInspection &inspection)
{
    auto select = Statement::prepare(db, kSelectInspectionSql);
    if (!select)
        return select.error();
    auto row = select->step();
    if (!row)
        return row.error();
    if (!*row)
        return {};
    auto first = storedDay(*select, 0, "LaudoInspecao.Inicio");
    if (!first)
        return first.error();
    auto last = storedDay(*select, 1, "LaudoInspecao.Fim");
    if (!last)
        return last.error();
    if (last->isValid() && (!first->isValid() || *last < *first))
        return damagedValue(QStringLiteral("LaudoInspecao.Fim = %1, antes do início ou sem ele")
                                .arg(storedDayText(*last)));
    auto scope = storedChoice(*select, 2, catalogue::scopes(), "LaudoInspecao.Abrangencia");
    if (!scope)
        return scope.error();
    inspection = {*first, *last, *scope};
    return {};
}

core::Status readGroups(sqlite3 *db, std::vector<LaudoGroup> &groups)
{
    auto select = Statement::prepare(db, kSelectGroupsSql);
    if (!select)
        return select.error();
    for (;;) {
        auto row = select->step();
        if (!row)
            return row.error();
        if (!*row)
            return {};
        LaudoGroup group;
        auto id =
            storedNumber(*select, 0, 1, std::numeric_limits<int>::max(), 0, "LaudoGrupo.Grupo");
        if (!id)
            return id.error();
        group.id = *id;
        const std::pair<int, QString *> texts[] = {
            {1, &group.sector}, {2, &group.function}, {4, &group.activities}};
        for (const auto &[column, field] : texts) {
            auto text = storedText(*select, column, "um texto de LaudoGrupo");
            if (!text)
                return text.error();
            *field = std::move(text).value();
        }
        auto workers =
            storedNumber(*select, 3, 1, kMostWorkersInGroup, 0, "LaudoGrupo.Trabalhadores");
        if (!workers)
            return workers.error();
        group.workers = *workers;
        groups.push_back(std::move(group));
    }
}

LaudoAgent *agentOf(LaudoRecord &laudo, qint64 hazard)
{
    for (LaudoAgent &agent : laudo.agents) {
        if (agent.hazard == hazard)
            return &agent;
    }
    return nullptr;
}

bool hasGroup(const std::vector<LaudoGroup> &groups, qint64 id)
{
    return std::any_of(groups.begin(), groups.end(),
                       [id](const LaudoGroup &group) { return group.id == id; });
}

// Each row names an agent of LaudoAgente and a group of LaudoGrupo, once.
core::Status readExposed(sqlite3 *db, LaudoRecord &laudo)
{
    auto select = Statement::prepare(db, kSelectExposedSql);
    if (!select)
        return select.error();
    for (;;) {
        auto row = select->step();
        if (!row)
            return row.error();
        if (!*row)
            break;
        const QVariant hazard = select->columnValue(0);
        const QVariant group = select->columnValue(1);
        LaudoAgent *agent =
            hazard.typeId() == QMetaType::LongLong ? agentOf(laudo, hazard.toLongLong()) : nullptr;
        if (agent == nullptr)
            return damagedValue(
                QStringLiteral("LaudoExposto.Agente = %1, sem o agente").arg(hazard.toString()));
        if (group.typeId() != QMetaType::LongLong || !hasGroup(laudo.groups, group.toLongLong()))
            return damagedValue(
                QStringLiteral("LaudoExposto.Grupo = %1, sem o grupo").arg(group.toString()));
        const int id = group.toInt();
        if (std::find(agent->exposedGroups.begin(), agent->exposedGroups.end(), id) !=
            agent->exposedGroups.end())
            return damagedValue(QStringLiteral("LaudoExposto repete o grupo %1 no agente %2")
                                    .arg(id)
                                    .arg(agent->hazard));
        agent->exposedGroups.push_back(id);
    }
    // In the order of the groups, whatever the order of the rows.
    for (LaudoAgent &agent : laudo.agents) {
        std::vector<int> ordered;
        for (const LaudoGroup &group : laudo.groups) {
            if (std::find(agent.exposedGroups.begin(), agent.exposedGroups.end(), group.id) !=
                agent.exposedGroups.end())
                ordered.push_back(group.id);
        }
        agent.exposedGroups = std::move(ordered);
    }
    return {};
}

core::Status readAgentExposures(sqlite3 *db, LaudoRecord &laudo)
{
    auto select = Statement::prepare(db, kSelectAgentExposuresSql);
    if (!select)
        return select.error();
    for (;;) {
        auto row = select->step();
        if (!row)
            return row.error();
        if (!*row)
            return {};
        const QVariant hazard = select->columnValue(0);
        LaudoAgent *agent =
            hazard.typeId() == QMetaType::LongLong ? agentOf(laudo, hazard.toLongLong()) : nullptr;
        if (agent == nullptr)
            return damagedValue(QStringLiteral("LaudoAgenteExposicao.Agente = %1, sem o agente")
                                    .arg(hazard.toString()));
        auto routes = storedNumber(*select, 1, 1, catalogue::kAllExposureRoutes, 0,
                                   "LaudoAgenteExposicao.Vias");
        if (!routes)
            return routes.error();
        auto minutes =
            storedNumber(*select, 2, 1, kMinutesInDay, 0, "LaudoAgenteExposicao.MinutosDia");
        if (!minutes)
            return minutes.error();
        agent->routes = *routes;
        agent->minutesPerDay = *minutes;
    }
}

// What a file saved before the groups held in SetoresFuncoes becomes the
// description of the activities of a first group.
void groupsOfSectorsText(const QString &sectors, std::vector<LaudoGroup> &groups)
{
    if (sectors.isEmpty())
        return;
    LaudoGroup group;
    group.id = 1;
    group.activities = sectors;
    groups.push_back(std::move(group));
}

// SetoresFuncoes keeps a text of the groups, one a line, for a program that
// reads only the first tables: "Fundição - Forneiro (3 trabalhadores)".
QString sectorsTextOfGroups(const std::vector<LaudoGroup> &groups)
{
    QStringList lines;
    for (const LaudoGroup &group : groups) {
        QStringList names;
        for (const QString &name : {group.sector, group.function}) {
            if (!name.isEmpty())
                names.append(name);
        }
        QString line = names.join(QStringLiteral(" - "));
        if (group.workers > 0)
            line += QStringLiteral(" (%1 %2)")
                        .arg(group.workers)
                        .arg(group.workers == 1 ? QStringLiteral("trabalhador")
                                                : QStringLiteral("trabalhadores"));
        if (!group.activities.isEmpty())
            line += (line.isEmpty() ? QString() : QStringLiteral(": ")) + group.activities;
        lines.append(line.trimmed());
    }
    return lines.join(QLatin1Char('\n'));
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
    const LaudoInspection &inspection = laudo.inspection;
    if (inspection.last.isValid() &&
        (!inspection.first.isValid() || inspection.last < inspection.first))
        return refusedValue(QStringLiteral("o último dia da avaliação vem antes do primeiro"));
    if (!isListed(inspection.scope, catalogue::scopes()))
        return refusedValue(QStringLiteral("abrangência fora da lista"));
    QSet<int> ids;
    for (const LaudoGroup &group : laudo.groups) {
        if (group.id < 1 || ids.contains(group.id))
            return refusedValue(QStringLiteral("grupo %1 repetido ou sem número").arg(group.id));
        ids.insert(group.id);
        if (group.workers < 0 || group.workers > kMostWorkersInGroup)
            return refusedValue(
                QStringLiteral("%1 trabalhadores no grupo %2").arg(group.workers).arg(group.id));
    }
    for (const LaudoAgent &agent : laudo.agents) {
        QSet<int> exposed;
        for (const int id : agent.exposedGroups) {
            if (!ids.contains(id) || exposed.contains(id))
                return refusedValue(QStringLiteral("grupo %1 exposto ao agente %2 não é da lista")
                                        .arg(id)
                                        .arg(agent.hazard));
            exposed.insert(id);
        }
        if (agent.routes < 0 || agent.routes > catalogue::kAllExposureRoutes)
            return refusedValue(
                QStringLiteral("via de exposição fora da lista no agente %1").arg(agent.hazard));
        if (agent.minutesPerDay < 0 || agent.minutesPerDay > kMinutesInDay)
            return refusedValue(QStringLiteral("%1 minutos por dia no agente %2")
                                    .arg(agent.minutesPerDay)
                                    .arg(agent.hazard));
    }
    return {};
}

core::Status writeCompanyAndProfessional(sqlite3 *db, const LaudoRecord &laudo)
{
    auto replace = Statement::prepare(db, kReplaceLaudoSql);
    if (!replace)
        return replace.error();
    const QString sectors = sectorsTextOfGroups(laudo.groups);
    const auto texts = laudoTexts(laudo, sectors);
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

void bindNumberOrNull(Statement &statement, int index, int number)
{
    if (number > 0)
        statement.bindInt(index, number);
    else
        statement.bindNull(index);
}

core::Status writeInspection(sqlite3 *db, const LaudoInspection &inspection)
{
    auto replace = Statement::prepare(db, kReplaceInspectionSql);
    if (!replace)
        return replace.error();
    int index = 1;
    for (const QDate &day : {inspection.first, inspection.last}) {
        if (day.isValid())
            replace->bindText(index, storedDayText(day));
        else
            replace->bindNull(index);
        ++index;
    }
    bindChoice(*replace, 3, inspection.scope);
    return replace->execute();
}

core::Status writeGroups(sqlite3 *db, const std::vector<LaudoGroup> &groups)
{
    if (core::Status removed = runStatement(db, kDeleteGroupsSql); !removed)
        return removed;
    auto insert = Statement::prepare(db, kInsertGroupSql);
    if (!insert)
        return insert.error();
    for (const LaudoGroup &group : groups) {
        insert->bindInt(1, group.id);
        insert->bindText(2, group.sector);
        insert->bindText(3, group.function);
        bindNumberOrNull(*insert, 4, group.workers);
        insert->bindText(5, group.activities);
        if (core::Status inserted = insert->execute(); !inserted)
            return inserted;
    }
    return {};
}

core::Status writeAgentsWork(sqlite3 *db, const std::vector<LaudoAgent> &agents)
{
    for (const char *sql : {kDeleteExposedSql, kDeleteAgentExposuresSql}) {
        if (core::Status removed = runStatement(db, sql); !removed)
            return removed;
    }
    auto exposed = Statement::prepare(db, kInsertExposedSql);
    if (!exposed)
        return exposed.error();
    auto exposure = Statement::prepare(db, kInsertAgentExposureSql);
    if (!exposure)
        return exposure.error();
    for (const LaudoAgent &agent : agents) {
        for (const int group : agent.exposedGroups) {
            exposed->bindInt(1, agent.hazard);
            exposed->bindInt(2, group);
            if (core::Status inserted = exposed->execute(); !inserted)
                return inserted;
        }
        if (agent.routes == 0 && agent.minutesPerDay == 0)
            continue;
        exposure->bindInt(1, agent.hazard);
        bindNumberOrNull(*exposure, 2, agent.routes);
        bindNumberOrNull(*exposure, 3, agent.minutesPerDay);
        if (core::Status inserted = exposure->execute(); !inserted)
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
    QString sectors;
    if (core::Status read = readCompanyAndProfessional(db, laudo, sectors); !read)
        return read.error();
    if (core::Status read = readAgents(db, laudo); !read)
        return read.error();
    if (*state == LaudoTablesState::WithoutTheWork) {
        groupsOfSectorsText(sectors, laudo.groups);
        return laudo;
    }
    if (core::Status read = readInspection(db, laudo.inspection); !read)
        return read.error();
    if (core::Status read = readGroups(db, laudo.groups); !read)
        return read.error();
    // The agents and the groups first: these rows name them.
    if (core::Status read = readExposed(db, laudo); !read)
        return read.error();
    if (core::Status read = readAgentExposures(db, laudo); !read)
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
        if (*state != LaudoTablesState::Present) {
            if (core::Status created = createWorkTables(db); !created)
                return created;
        }
        if (core::Status written = writeCompanyAndProfessional(db, laudo); !written)
            return written;
        if (core::Status written = writeAgents(db, laudo); !written)
            return written;
        if (core::Status written = writeInspection(db, laudo.inspection); !written)
            return written;
        if (core::Status written = writeGroups(db, laudo.groups); !written)
            return written;
        return writeAgentsWork(db, laudo.agents);
    });
}

} // namespace store
