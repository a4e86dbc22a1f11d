#include "store/Database.h"

#include "core/FileKind.h"
#include "core/FilePath.h"
#include "store/DatabaseLocation.h"
#include "store/FileLock.h"
#include "store/FirstPage.h"
#include "store/Keying.h"
#include "store/Statement.h"
#include "store/TableCursor.h"
#include "store/TableSchema.h"
#include "store/sqlcipher.h"

#include <QFile>

#include <unistd.h>

namespace store {

namespace {

constexpr int kBusyTimeoutMs = 2000;

// The first real read of the file: fails with "file is encrypted or is not a
// database" when the key is wrong or the file is not ours.
core::Status proveKey(sqlite3 *db)
{
    auto statement = Statement::prepare(db, "SELECT count(*) FROM sqlite_master");
    if (!statement)
        return statement.error();
    auto row = statement->step();
    if (!row)
        return row.error();
    return {};
}

// Reads every page once: the file is small, and a damaged page is better
// reported at start-up than in the middle of an assessment.
core::Status requireIntactFile(sqlite3 *db)
{
    auto statement = Statement::prepare(db, "PRAGMA quick_check");
    if (!statement)
        return statement.error();
    auto row = statement->step();
    if (!row)
        return row.error();
    const QString verdict = *row ? statement->columnValue(0).toString() : QString();
    if (verdict != QLatin1StringView("ok")) {
        // The user is told the engine's words; the check's report, several
        // lines long, is for whoever looks into the file.
        qWarning("The assessment file is damaged: %s", qUtf8Printable(verdict));
        return core::Error{core::Domain::Database, SQLITE_CORRUPT,
                           QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT))};
    }
    return {};
}

// The engine writes its journal beside the file at the first save. In a
// folder where it may not add a file, the opening succeeds and every save then
// fails; refuse it now, as for a write-protected file. The test asks the
// system without writing anything, with the rights of this process (root may
// write anywhere but on a read-only or immutable folder).
core::Status requireWritableFolder(sqlite3 *db)
{
    // The engine's own name for the file: its journal is that name + "-journal".
    const QByteArray folder = core::folderOf(QByteArray(sqlite3_db_filename(db, "main")));
    if (::euidaccess(folder.constData(), W_OK | X_OK) != 0)
        return core::Error{core::Domain::Database, SQLITE_READONLY,
                           QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY))};
    return {};
}

core::Status requireTables(sqlite3 *db)
{
    for (const char *table : {"Analise", "Parametro"}) {
        const TableSchema *schema = findTable(QString::fromLatin1(table));
        for (const char *sql : {schema->selectFirst, schema->selectFields, schema->updateRow}) {
            auto statement = Statement::prepare(db, sql);
            if (!statement)
                return statement.error();
        }
    }
    return {};
}

} // namespace

Database::Database(sqlite3 *db, QString path, std::unique_ptr<FileLock> lock)
    : db_(db), path_(std::move(path)), lock_(std::move(lock))
{
}

Database::~Database()
{
    sqlite3_close_v2(db_);
}

core::Result<std::shared_ptr<Database>> Database::OpenDatabase(const QString &path,
                                                               const QByteArray &password)
{
    return OpenDatabase(QFile::encodeName(path), password);
}

core::Result<std::shared_ptr<Database>> Database::OpenDatabase(const QByteArray &path,
                                                               const QByteArray &password)
{
    return open(path, password, nullptr);
}

core::Result<std::shared_ptr<Database>> Database::OpenAssessment(const QByteArray &path,
                                                                 const QByteArray &password)
{
    auto lock = FileLock::acquire(path);
    if (!lock)
        return lock.error();
    return open(path, password, std::move(lock).value());
}

core::Result<std::shared_ptr<Database>> Database::OpenReadOnly(const QByteArray &path,
                                                               const QByteArray &password)
{
    return open(path, password, nullptr, true);
}

core::Result<std::shared_ptr<Database>> Database::open(const QByteArray &path,
                                                       const QByteArray &password,
                                                       std::unique_ptr<FileLock> lock,
                                                       bool readOnly)
{
    // A lock has looked at the file it holds already.
    if (!lock) {
        if (core::Status ordinary = core::requireOrdinaryFile(path); !ordinary)
            return ordinary.error();
    }
    sqlite3 *raw = nullptr;
    // Without CREATE: a missing file is an error, never a new file.
    const int rc = sqlite3_open_v2(
        path.constData(), &raw,
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK)
        return engineError(db.get(), rc);
    sqlite3_extended_result_codes(db.get(), 0);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);

    auto key = checkedKey(path, password);
    if (!key)
        return key.error();
    QByteArray keyText = std::move(key).value();
    const core::Status keyed = applyKey(db.get(), keyText);
    keyText.fill('\0');
    if (!keyed)
        return keyed.error();
    if (core::Status proven = proveKey(db.get()); !proven)
        return proven.error();
    if (core::Status intact = requireIntactFile(db.get()); !intact)
        return intact.error();
    // The engine falls back to read-only for a write-protected file; refuse it
    // now rather than fail on the first answer the user saves.
    if (!readOnly && sqlite3_db_readonly(db.get(), "main") == 1)
        return core::Error{core::Domain::Database, SQLITE_READONLY,
                           QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY))};
    if (core::Status folder = readOnly ? core::Status() : requireWritableFolder(db.get()); !folder)
        return folder.error();
    if (core::Status tables = requireTables(db.get()); !tables)
        return tables.error();

    return std::shared_ptr<Database>(
        new Database(db.release(), QFile::decodeName(path), std::move(lock)));
}

core::Result<std::unique_ptr<TableCursor>> Database::OpenRecordset(QStringView table)
{
    const TableSchema *schema = findTable(table);
    if (schema == nullptr)
        return core::Error{core::Domain::Database, SQLITE_ERROR,
                           QStringLiteral("Tabela desconhecida: %1").arg(table)};
    return TableCursor::open(shared_from_this(), *schema);
}

ReadTransaction::ReadTransaction(Database &database)
    : db_(database.handle()),
      begun_(sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
{
}

ReadTransaction::~ReadTransaction()
{
    // Ends a transaction that only read: nothing to store, nothing to lose.
    // Should the end be refused, the transaction is rolled back: left open,
    // it would hold back every later Update from being stored for good.
    if (!begun_)
        return;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK &&
        sqlite3_get_autocommit(db_) == 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

namespace {

core::Status execute(sqlite3 *db, const char *sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return engineError(db, rc);
    return {};
}

// The name of a nested transaction; each one is released or rolled back
// before the one around it, so one name serves every level.
constexpr const char *kSavepoint = "SAVEPOINT quvera_write";
constexpr const char *kReleaseSavepoint = "RELEASE quvera_write";
constexpr const char *kRollBackToSavepoint = "ROLLBACK TO quvera_write";

} // namespace

WriteTransaction::WriteTransaction(Database &database)
    : db_(database.handle()), nested_(sqlite3_get_autocommit(db_) == 0)
{
    // Deferred: the file is locked for writing at the first Update, so a
    // transaction that writes nothing (an opening with nothing to reset) is
    // only a read, with nothing to commit.
    begun_ = execute(db_, nested_ ? kSavepoint : "BEGIN");
    open_ = begun_.ok();
}

WriteTransaction::~WriteTransaction()
{
    if (open_)
        rollBack();
}

core::Status WriteTransaction::commit()
{
    if (!begun_)
        return begun_;
    if (!open_)
        return core::Error{core::Domain::Database, SQLITE_MISUSE,
                           QStringLiteral("A transação já foi encerrada.")};
    core::Status committed = execute(db_, nested_ ? kReleaseSavepoint : "COMMIT");
    if (!committed) {
        rollBack();
        return committed;
    }
    open_ = false;
    return {};
}

void WriteTransaction::rollBack()
{
    open_ = false;
    // The engine itself may already have rolled the whole transaction back
    // (a full disk, an I/O error): then there is nothing left to undo.
    if (sqlite3_get_autocommit(db_) != 0)
        return;
    if (!nested_) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    // Undone, the savepoint still stands until it is released.
    if (sqlite3_exec(db_, kRollBackToSavepoint, nullptr, nullptr, nullptr) == SQLITE_OK)
        sqlite3_exec(db_, kReleaseSavepoint, nullptr, nullptr, nullptr);
}

core::Status writeTogether(Database &database, const std::function<core::Status()> &writes)
{
    WriteTransaction transaction(database);
    if (!transaction.begun())
        return transaction.begun();
    if (core::Status written = writes(); !written)
        return written;
    return transaction.commit();
}

bool isNotAnAssessment(const core::Error &openingError)
{
    return openingError.code == SQLITE_NOTADB || openingError.code == SQLITE_ERROR;
}

QString cipherVersion()
{
    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(raw);
        return {};
    }
    Connection db(raw);
    auto statement = Statement::prepare(db.get(), "PRAGMA cipher_version");
    if (!statement)
        return {};
    auto row = statement->step();
    if (!row || !*row)
        return {};
    return statement->columnValue(0).toString();
}

} // namespace store
