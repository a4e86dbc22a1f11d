#include "store/TableSchema.h"

#include <QLatin1StringView>

namespace store {

namespace {

constexpr TableSchema kAnalise{
    "Analise",
    {{{"Valor", FieldType::SmallInt}, {nullptr, FieldType::Text}, {nullptr, FieldType::Text}}},
    1,
    "SELECT Chave FROM Analise ORDER BY Chave LIMIT 1",
    "SELECT Chave FROM Analise WHERE Chave > ?1 ORDER BY Chave LIMIT 1",
    "SELECT Chave FROM Analise WHERE Chave = ?1",
    "SELECT Valor FROM Analise WHERE Chave = ?1",
    "UPDATE Analise SET Valor = CASE WHEN ?2 THEN ?3 ELSE Valor END WHERE Chave = ?1",
};

constexpr TableSchema kParametro{
    "Parametro",
    {{{"Data", FieldType::Text}, {"nome", FieldType::Text}, {"Ramo", FieldType::Text}}},
    3,
    "SELECT Codigo FROM Parametro ORDER BY Codigo LIMIT 1",
    "SELECT Codigo FROM Parametro WHERE Codigo > ?1 ORDER BY Codigo LIMIT 1",
    "SELECT Codigo FROM Parametro WHERE Codigo = ?1",
    "SELECT Data, nome, Ramo FROM Parametro WHERE Codigo = ?1",
    "UPDATE Parametro SET Data = CASE WHEN ?2 THEN ?3 ELSE Data END, "
    "nome = CASE WHEN ?4 THEN ?5 ELSE nome END, "
    "Ramo = CASE WHEN ?6 THEN ?7 ELSE Ramo END WHERE Codigo = ?1",
};

} // namespace

const TableSchema *findTable(QStringView name)
{
    for (const TableSchema *table : {&kAnalise, &kParametro}) {
        if (name == QLatin1StringView(table->name))
            return table;
    }
    return nullptr;
}

int findField(const TableSchema &table, QStringView name)
{
    for (int i = 0; i < table.fieldCount; ++i) {
        if (name == QLatin1StringView(table.fields[static_cast<size_t>(i)].name))
            return i;
    }
    return -1;
}

const char *const kCreateSchemaSql =
    "CREATE TABLE Analise (Chave INTEGER NOT NULL PRIMARY KEY, Valor SMALLINT);"
    "CREATE TABLE Parametro (Codigo INTEGER NOT NULL PRIMARY KEY, Data TEXT, nome TEXT, "
    "Ramo TEXT);";
const char *const kInsertAnswerRowSql = "INSERT INTO Analise (Chave, Valor) VALUES (?1, 0)";
const char *const kInsertCompanyRowSql =
    "INSERT INTO Parametro (Codigo, Data, nome, Ramo) VALUES (1, NULL, NULL, NULL)";

} // namespace store
