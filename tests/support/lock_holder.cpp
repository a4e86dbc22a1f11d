// Holds an assessment file in an exclusive write transaction until its input
// closes: the "other process" of the locking tests.
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/sqlcipher.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    auto opened =
        store::Database::OpenDatabase(QString::fromLocal8Bit(argv[1]), store::databasePassword());
    if (!opened)
        return 1;
    sqlite3 *db = opened.value()->handle();
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE; UPDATE Analise SET Valor = 1 WHERE Chave = 1;", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
        return 1;
    std::puts("held");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return 0;
}
