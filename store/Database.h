#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <span>

struct sqlite3;

namespace store {

class FileLock;
class TableCursor;

// The open assessment database (the program's BancoDados). Opened once; every
// window reaches the data through table cursors opened on it.
class Database : public std::enable_shared_from_this<Database> {
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file for reading and writing; never creates one. The
    // key is proven by reading the schema, and a file that the engine would
    // only open read-only, or in a folder where it could not write its
    // journal, is refused, so later writes cannot fail silently.
    static core::Result<std::shared_ptr<Database>> OpenDatabase(const QString &path,
                                                                const QByteArray &password);
    // The same for a file named by the system's bytes (see nativeDatabasePath).
    static core::Result<std::shared_ptr<Database>> OpenDatabase(const QByteArray &path,
                                                                const QByteArray &password);

    // The same for the file the program is to work on, which it holds alone
    // for as long as it stays open: the file's lock (FileLock) is taken before
    // anything else is done to the file. A file that another copy holds is
    // refused (store::isFileInUse) and left untouched.
    static core::Result<std::shared_ptr<Database>> OpenAssessment(const QByteArray &path,
                                                                  const QByteArray &password);

    // Opens a file that is only read, where it may not be written (the
    // template a packaged program makes the user's file from): the same checks
    // of the key, the file and its tables, none about writing.
    static core::Result<std::shared_ptr<Database>> OpenReadOnly(const QByteArray &path,
                                                                const QByteArray &password);

    // A new cursor over the whole table ("Analise" or "Parametro"), standing
    // on its first row in key order.
    core::Result<std::unique_ptr<TableCursor>> OpenRecordset(QStringView table);

    QString path() const { return path_; }
    sqlite3 *handle() const { return db_; }

private:
    Database(sqlite3 *db, QString path, std::unique_ptr<FileLock> lock);
    static core::Result<std::shared_ptr<Database>> open(const QByteArray &path,
                                                        const QByteArray &password,
                                                        std::unique_ptr<FileLock> lock,
                                                        bool readOnly = false);

    sqlite3 *db_;
    QString path_;
    // Let go of only once the engine has closed the file (see FileLock).
    std::unique_ptr<FileLock> lock_;
};

// One read transaction while it lives: the file is locked and checked once for
// all the rows read meanwhile, rather than once for every row. Only around
// reading: an Update made while one is held would be stored for good only
// when it ends.
class ReadTransaction {
public:
    explicit ReadTransaction(Database &database);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    sqlite3 *db_;
    bool begun_;
};

// One write transaction: the Updates made while it is held are stored
// together by commit(), all or none, with one durable commit instead of one
// per row. Destroyed without a successful commit, it undoes them. Begun while
// another write transaction of the same database is held, it becomes part of
// that one: commit() then keeps its Updates for the outer commit, and a failure
// undoes only its own. Never begun inside a ReadTransaction, whose end would
// be the commit.
class WriteTransaction {
public:
    explicit WriteTransaction(Database &database);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    // Whether the transaction could begin; write nothing when it could not.
    const core::Status &begun() const { return begun_; }
    // Stores everything written since it began, on disk before it returns when
    // it is the outermost. A refused commit is rolled back and returned.
    core::Status commit();

private:
    void rollBack();

    sqlite3 *db_;
    bool nested_;
    core::Status begun_;
    bool open_ = false;
};

// Runs `writes` in one WriteTransaction and commits it when they succeed: all
// of their Updates are stored, or none. Returns the first failure.
core::Status writeTogether(Database &database, const std::function<core::Status()> &writes);

// Whether an opening failed because the file is no assessment of this
// program's: not a database, another password, or a database of another
// shape (the opening's statements are fixed, so the engine's plain "error"
// means a table or column it needs is not there). A missing, locked, damaged
// or unreadable file is not this.
bool isNotAnAssessment(const core::Error &openingError);

// The version the linked SQLCipher reports; empty when the engine linked is
// not SQLCipher (a plain SQLite would write unencrypted files).
QString cipherVersion();

} // namespace store
