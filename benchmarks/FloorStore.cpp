#include "FloorStore.h"

#include "store/CipherSettings.h"

#define SQLITE_HAS_CODEC 1
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

namespace floor_store {

namespace {

[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    std::fprintf(stderr, "floor: %s: %s\n", what, db != nullptr ? sqlite3_errmsg(db) : "?");
    std::exit(1);
}

void run(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, sql);
}

} // namespace

Connection::Connection(const std::string &path, const std::string &password)
{
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        fail(db_, "open");
    if (sqlite3_key(db_, password.data(), static_cast<int>(password.size())) != SQLITE_OK)
        fail(db_, "key");
    // The file's format, as the program pins it; the same as the library's
    // defaults, so no work is added by naming it.
    for (const std::string &statement : store::cipherStatements())
        run(db_, statement.c_str());
    run(db_, "PRAGMA synchronous = FULL");
    // The schema read: derives the key and decrypts the first page.
    run(db_, "SELECT count(*) FROM sqlite_master");
}

Connection::~Connection()
{
    sqlite3_finalize(update_);
    sqlite3_finalize(select_);
    sqlite3_close_v2(db_);
}

void Connection::writeValue(int key, int value)
{
    if (update_ == nullptr &&
        sqlite3_prepare_v2(db_, "UPDATE Analise SET Valor = ?2 WHERE Chave = ?1", -1, &update_,
                           nullptr) != SQLITE_OK)
        fail(db_, "prepare update");
    sqlite3_bind_int(update_, 1, key);
    sqlite3_bind_int(update_, 2, value);
    if (sqlite3_step(update_) != SQLITE_DONE)
        fail(db_, "update");
    sqlite3_reset(update_);
}

void Connection::begin()
{
    run(db_, "BEGIN");
}

void Connection::commit()
{
    run(db_, "COMMIT");
}

std::vector<std::pair<int, int>> Connection::readRange(int first, int last)
{
    if (select_ == nullptr &&
        sqlite3_prepare_v2(db_,
                           "SELECT Chave, Valor FROM Analise WHERE Chave BETWEEN ?1 AND ?2 "
                           "ORDER BY Chave",
                           -1, &select_, nullptr) != SQLITE_OK)
        fail(db_, "prepare select");
    sqlite3_bind_int(select_, 1, first);
    sqlite3_bind_int(select_, 2, last);
    std::vector<std::pair<int, int>> rows;
    while (sqlite3_step(select_) == SQLITE_ROW)
        rows.emplace_back(sqlite3_column_int(select_, 0), sqlite3_column_int(select_, 1));
    sqlite3_reset(select_);
    return rows;
}

namespace {

std::string columnText(sqlite3_stmt *statement, int column)
{
    const unsigned char *text = sqlite3_column_text(statement, column);
    return text != nullptr ? reinterpret_cast<const char *>(text) : std::string();
}

void bindText(sqlite3_stmt *statement, int index, const std::string &text)
{
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

} // namespace

Connection::Company Connection::readCompany()
{
    sqlite3_stmt *select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT nome, Ramo FROM Parametro ORDER BY Codigo LIMIT 1", -1,
                           &select, nullptr) != SQLITE_OK)
        fail(db_, "prepare company");
    Company company;
    if (sqlite3_step(select) == SQLITE_ROW)
        company = {columnText(select, 0), columnText(select, 1)};
    sqlite3_finalize(select);
    return company;
}

void Connection::writeCompany(const std::string &date, const Company &company)
{
    sqlite3_stmt *update = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "UPDATE Parametro SET Data = ?1, nome = ?2, Ramo = ?3 "
                           "WHERE Codigo = (SELECT min(Codigo) FROM Parametro)",
                           -1, &update, nullptr) != SQLITE_OK)
        fail(db_, "prepare company update");
    bindText(update, 1, date);
    bindText(update, 2, company.name);
    bindText(update, 3, company.branch);
    const int stepped = sqlite3_step(update);
    sqlite3_finalize(update);
    if (stepped != SQLITE_DONE)
        fail(db_, "company update");
}

void scoreEveryRun(sqlite3 *db)
{
    run(db, "UPDATE Analise SET Valor = 5 WHERE Chave > 15");
}

void quickCheck(sqlite3 *db)
{
    sqlite3_stmt *check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
        fail(db, "prepare quick_check");
    const unsigned char *verdict =
        sqlite3_step(check) == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
    const bool intact =
        verdict != nullptr && std::strcmp(reinterpret_cast<const char *>(verdict), "ok") == 0;
    sqlite3_finalize(check);
    if (!intact)
        fail(db, "quick_check");
}

} // namespace floor_store
