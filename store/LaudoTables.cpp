#include "store/LaudoTables.h"

#include "store/Statement.h"
#include "store/sqlcipher.h"

#include <QString>
#include <QStringList>

#include <span>

namespace store {

namespace {

struct ColumnShape {
    const char *name;
    const char *type;
};

// As the creation statements below make them; the first column is the key.
constexpr ColumnShape kLaudoShape[] = {
    {"Codigo", "INTEGER"},
    {"Cnpj", "TEXT"},
    {"Logradouro", "TEXT"},
    {"Numero", "TEXT"},
    {"Complemento", "TEXT"},
    {"Bairro", "TEXT"},
    {"Municipio", "TEXT"},
    {"Uf", "TEXT"},
    {"Cep", "TEXT"},
    {"Cnae", "TEXT"},
    {"SetoresFuncoes", "TEXT"},
    {"LocalMunicipio", "TEXT"},
    {"LocalUf", "TEXT"},
    {"Profissional", "TEXT"},
    {"Profissao", "SMALLINT"},
    {"Registro", "TEXT"},
    {"Art", "TEXT"},
    {"Cpf", "TEXT"},
};

constexpr ColumnShape kAgentShape[] = {
    {"Agente", "INTEGER"},     {"Expostos", "TEXT"},      {"Fontes", "TEXT"},
    {"Exposicao", "SMALLINT"}, {"Metodo", "TEXT"},        {"Protecao", "TEXT"},
    {"Conclusao", "SMALLINT"}, {"Recomendacoes", "TEXT"},
};

constexpr ColumnShape kInspectionShape[] = {
    {"Codigo", "INTEGER"}, {"Inicio", "TEXT"}, {"Fim", "TEXT"}, {"Abrangencia", "SMALLINT"}};

constexpr ColumnShape kGroupShape[] = {{"Grupo", "INTEGER"},
                                       {"Setor", "TEXT"},
                                       {"Funcao", "TEXT"},
                                       {"Trabalhadores", "INTEGER"},
                                       {"Atividades", "TEXT"}};

constexpr ColumnShape kExposedShape[] = {
    {"Codigo", "INTEGER"}, {"Agente", "INTEGER"}, {"Grupo", "INTEGER"}};

constexpr ColumnShape kAgentExposureShape[] = {
    {"Agente", "INTEGER"}, {"Vias", "SMALLINT"}, {"MinutosDia", "SMALLINT"}};

constexpr const char *kCreateLaudoSql =
    "CREATE TABLE Laudo (Codigo INTEGER NOT NULL PRIMARY KEY, Cnpj TEXT, Logradouro TEXT, "
    "Numero TEXT, Complemento TEXT, Bairro TEXT, Municipio TEXT, Uf TEXT, Cep TEXT, Cnae TEXT, "
    "SetoresFuncoes TEXT, LocalMunicipio TEXT, LocalUf TEXT, Profissional TEXT, "
    "Profissao SMALLINT, Registro TEXT, Art TEXT, Cpf TEXT)";

constexpr const char *kCreateAgentsSql =
    "CREATE TABLE LaudoAgente (Agente INTEGER NOT NULL PRIMARY KEY, Expostos TEXT, Fontes TEXT, "
    "Exposicao SMALLINT, Metodo TEXT, Protecao TEXT, Conclusao SMALLINT, Recomendacoes TEXT)";

constexpr const char *kCreateInspectionSql =
    "CREATE TABLE LaudoInspecao (Codigo INTEGER NOT NULL PRIMARY KEY, Inicio TEXT, Fim TEXT, "
    "Abrangencia SMALLINT)";

constexpr const char *kCreateGroupsSql =
    "CREATE TABLE LaudoGrupo (Grupo INTEGER NOT NULL PRIMARY KEY, Setor TEXT, Funcao TEXT, "
    "Trabalhadores INTEGER, Atividades TEXT)";

constexpr const char *kCreateExposedSql =
    "CREATE TABLE LaudoExposto (Codigo INTEGER NOT NULL PRIMARY KEY, Agente INTEGER, "
    "Grupo INTEGER)";

constexpr const char *kCreateAgentExposuresSql =
    "CREATE TABLE LaudoAgenteExposicao (Agente INTEGER NOT NULL PRIMARY KEY, Vias SMALLINT, "
    "MinutosDia SMALLINT)";

// Names are compared without case, as the engine compares them.
constexpr const char *kObjectNamedSql =
    "SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE";

// A table and the statement that lists its columns: the pragma takes its table
// in its text, where the engine binds no value.
struct TableShape {
    const char *name;
    const char *columnsSql;
    std::span<const ColumnShape> columns;
};
constexpr TableShape kLaudoTable{"Laudo", "PRAGMA table_info(Laudo)", kLaudoShape};
constexpr TableShape kAgentTable{"LaudoAgente", "PRAGMA table_info(LaudoAgente)", kAgentShape};
constexpr TableShape kWorkTables[] = {
    {"LaudoInspecao", "PRAGMA table_info(LaudoInspecao)", kInspectionShape},
    {"LaudoGrupo", "PRAGMA table_info(LaudoGrupo)", kGroupShape},
    {"LaudoExposto", "PRAGMA table_info(LaudoExposto)", kExposedShape},
    {"LaudoAgenteExposicao", "PRAGMA table_info(LaudoAgenteExposicao)", kAgentExposureShape},
};

// The pragma's columns: cid, name, type, notnull, dflt_value, pk.
constexpr int kColumnName = 1;
constexpr int kColumnType = 2;
constexpr int kColumnKey = 5;

core::Error otherShape(const QString &what)
{
    return core::Error{core::Domain::Database, SQLITE_ERROR,
                       QStringLiteral("As tabelas do laudo neste arquivo não são as deste "
                                      "programa: %1.")
                           .arg(what)};
}

// Whether an object of that name is in the file, and then that it is a table
// of exactly these columns: a view has no key, an index or a trigger no
// columns.
core::Result<bool> tableOfShape(sqlite3 *db, const TableShape &table)
{
    const QString name = QString::fromLatin1(table.name);
    auto object = Statement::prepare(db, kObjectNamedSql);
    if (!object)
        return object.error();
    object->bindText(1, name);
    auto found = object->step();
    if (!found)
        return found.error();
    if (!*found)
        return false;

    auto columns = Statement::prepare(db, table.columnsSql);
    if (!columns)
        return columns.error();
    size_t index = 0;
    for (;;) {
        auto row = columns->step();
        if (!row)
            return row.error();
        if (!*row)
            break;
        const QString column = columns->columnValue(kColumnName).toString();
        if (index >= table.columns.size())
            return otherShape(QStringLiteral("%1 tem a coluna a mais %2").arg(name, column));
        const ColumnShape &expected = table.columns[index];
        const bool key = index == 0;
        if (column.compare(QLatin1StringView(expected.name), Qt::CaseInsensitive) != 0 ||
            columns->columnValue(kColumnType)
                    .toString()
                    .compare(QLatin1StringView(expected.type), Qt::CaseInsensitive) != 0 ||
            (columns->columnInt(kColumnKey) != 0) != key)
            return otherShape(QStringLiteral("%1 tem a coluna %2 onde se espera %3 %4")
                                  .arg(name, column, QLatin1StringView(expected.name),
                                       QLatin1StringView(expected.type)));
        ++index;
    }
    if (index < table.columns.size())
        return otherShape(QStringLiteral("%1 não tem a coluna %2")
                              .arg(name, QLatin1StringView(table.columns[index].name)));
    return true;
}

} // namespace

core::Status runStatement(sqlite3 *db, const char *sql)
{
    auto statement = Statement::prepare(db, sql);
    if (!statement)
        return statement.error();
    return statement->execute();
}

core::Result<LaudoTablesState> laudoTablesState(sqlite3 *db)
{
    auto laudo = tableOfShape(db, kLaudoTable);
    if (!laudo)
        return laudo.error();
    auto agents = tableOfShape(db, kAgentTable);
    if (!agents)
        return agents.error();
    if (*laudo != *agents)
        return otherShape(
            QStringLiteral("só a tabela %1 está nele")
                .arg(*laudo ? QStringLiteral("Laudo") : QStringLiteral("LaudoAgente")));
    QStringList present;
    QStringList missing;
    for (const TableShape &table : kWorkTables) {
        auto found = tableOfShape(db, table);
        if (!found)
            return found.error();
        (*found ? present : missing).append(QString::fromLatin1(table.name));
    }
    if (!present.isEmpty() && !missing.isEmpty())
        return otherShape(
            QStringLiteral("falta a tabela %1").arg(missing.join(QStringLiteral(", "))));
    if (!present.isEmpty() && !*laudo)
        return otherShape(QStringLiteral("faltam as tabelas Laudo e LaudoAgente"));
    if (!*laudo)
        return LaudoTablesState::Absent;
    return present.isEmpty() ? LaudoTablesState::WithoutTheWork : LaudoTablesState::Present;
}

core::Status createLaudoTables(sqlite3 *db)
{
    if (core::Status created = runStatement(db, kCreateLaudoSql); !created)
        return created;
    return runStatement(db, kCreateAgentsSql);
}

core::Status createWorkTables(sqlite3 *db)
{
    for (const char *sql :
         {kCreateInspectionSql, kCreateGroupsSql, kCreateExposedSql, kCreateAgentExposuresSql}) {
        if (core::Status created = runStatement(db, sql); !created)
            return created;
    }
    return {};
}

const char *const kSelectLaudoSql =
    "SELECT Cnpj, Logradouro, Numero, Complemento, Bairro, Municipio, Uf, Cep, Cnae, "
    "SetoresFuncoes, LocalMunicipio, LocalUf, Profissional, Registro, Art, Cpf, Profissao "
    "FROM Laudo WHERE Codigo = 1";
const char *const kReplaceLaudoSql =
    "INSERT OR REPLACE INTO Laudo (Codigo, Cnpj, Logradouro, Numero, Complemento, Bairro, "
    "Municipio, Uf, Cep, Cnae, SetoresFuncoes, LocalMunicipio, LocalUf, Profissional, Registro, "
    "Art, Cpf, Profissao) VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
    "?14, ?15, ?16, ?17)";
const char *const kSelectLaudoAgentsSql =
    "SELECT Agente, Expostos, Fontes, Exposicao, Metodo, Protecao, Conclusao, Recomendacoes "
    "FROM LaudoAgente ORDER BY Agente";
const char *const kDeleteLaudoAgentsSql = "DELETE FROM LaudoAgente";
const char *const kInsertLaudoAgentSql =
    "INSERT INTO LaudoAgente (Agente, Expostos, Fontes, Exposicao, Metodo, Protecao, Conclusao, "
    "Recomendacoes) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

const char *const kSelectInspectionSql =
    "SELECT Inicio, Fim, Abrangencia FROM LaudoInspecao WHERE Codigo = 1";
const char *const kReplaceInspectionSql =
    "INSERT OR REPLACE INTO LaudoInspecao (Codigo, Inicio, Fim, Abrangencia) "
    "VALUES (1, ?1, ?2, ?3)";
const char *const kSelectGroupsSql =
    "SELECT Grupo, Setor, Funcao, Trabalhadores, Atividades FROM LaudoGrupo ORDER BY Grupo";
const char *const kDeleteGroupsSql = "DELETE FROM LaudoGrupo";
const char *const kInsertGroupSql =
    "INSERT INTO LaudoGrupo (Grupo, Setor, Funcao, Trabalhadores, Atividades) "
    "VALUES (?1, ?2, ?3, ?4, ?5)";
const char *const kSelectExposedSql = "SELECT Agente, Grupo FROM LaudoExposto ORDER BY Codigo";
const char *const kDeleteExposedSql = "DELETE FROM LaudoExposto";
const char *const kInsertExposedSql = "INSERT INTO LaudoExposto (Agente, Grupo) VALUES (?1, ?2)";
const char *const kSelectAgentExposuresSql =
    "SELECT Agente, Vias, MinutosDia FROM LaudoAgenteExposicao ORDER BY Agente";
const char *const kDeleteAgentExposuresSql = "DELETE FROM LaudoAgenteExposicao";
const char *const kInsertAgentExposureSql =
    "INSERT INTO LaudoAgenteExposicao (Agente, Vias, MinutosDia) VALUES (?1, ?2, ?3)";

} // namespace store
