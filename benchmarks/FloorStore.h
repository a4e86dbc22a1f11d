#pragma once

#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The least SQLCipher itself asks for what the program does with its file,
// written straight against the engine: one keyed opening proven by a read of
// the schema, single-row updates committed with the program's durability, on
// their own or together in one transaction, and one query over the answers.
// The floors are built on this.
namespace floor_store {

class Connection {
public:
    // Opens the file, keys it with the program's cipher settings and reads the
    // schema; ends the process when that fails (a floor has no error path).
    Connection(const std::string &path, const std::string &password);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // UPDATE of one Analise row, with the statement prepared once; committed
    // before it returns (synchronous=FULL, rollback journal) unless it is
    // between begin() and commit().
    void writeValue(int key, int value);
    // Around a group of writeValue calls: one transaction, one durable commit.
    void begin();
    void commit();
    // Valor of each row of Analise with a key from `first` to `last`, in key
    // order, as (key, value); Null reads as 0.
    std::vector<std::pair<int, int>> readRange(int first, int last);
    // The company's row: its name and branch read in one query, and its date,
    // name and branch written in one committed update.
    struct Company {
        std::string name;
        std::string branch;
    };
    Company readCompany();
    void writeCompany(const std::string &date, const Company &company);

    sqlite3 *handle() const { return db_; }

private:
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *update_ = nullptr;
    sqlite3_stmt *select_ = nullptr;
};

// Gives every row of every run the score 5, in one transaction on `db`
// (the program's connection or a floor's).
void scoreEveryRun(sqlite3 *db);

// Reads every page of the file once (PRAGMA quick_check), as the program's
// store does with every file it opens; ends the process unless it says "ok".
void quickCheck(sqlite3 *db);

} // namespace floor_store
