/*
 * Makes assessment files for tests and reads or arranges their rows straight through the engine's
 * handle. makeAssessmentFile builds one template per process with the store's own
 * createAssessmentFile, then copies it for every call. AssessmentFixture fills its temporary
 * folder that way and keeps the file open. Its helpers go past the store to raw SQL, to set up a
 * case or check what was stored. runUnprivileged runs a check as a user without root's rights, so
 * file permissions really apply.
 */
#include "support/TestFiles.h"

#include "catalogue/AnswerKeys.h"
#include "store/AssessmentFile.h"
#include "store/DatabaseLocation.h"
#include "store/sqlcipher.h"
#include "support/DatabasePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThreadPool>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing {

QByteArray testPassword()
{
    return store::databasePassword();
}

void makeAssessmentFile(const QString &path)
{
    // The template is built once, on the first call, inside the static's initialiser; the
    // QTemporaryDir lives until the process ends, and so does the template. Any later call only
    // copies it.
    static QTemporaryDir templateDir;
    static const QString templatePath = [] {
        const QString p = templateDir.filePath(QStringLiteral("template.mdb"));
        const core::Status made =
            store::createAssessmentFile(p, testPassword(), catalogue::answerKeys());
        if (!made)
            qFatal("cannot make the template assessment file: %s",
                   qPrintable(made.error().description));
        return p;
    }();
    // QFile::copy refuses to overwrite, so `path` must not exist yet; otherwise the test stops
    // here.
    if (!QFile::copy(templatePath, path))
        qFatal("cannot copy the template assessment file to %s", qPrintable(path));
    // Owner read and write only, whatever permissions the copy carried over.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

AssessmentFixture::AssessmentFixture()
{
    makeAssessmentFile(filePath());
    // The fixture holds this connection for its whole life, and every helper below uses its
    // handle.
    auto opened = store::Database::OpenDatabase(filePath(), testPassword());
    if (!opened)
        qFatal("cannot open the test file: %s", qPrintable(opened.error().description));
    database_ = std::move(opened).value();
}

QString AssessmentFixture::filePath() const
{
    return testing::databasePath(dir_.path());
}

std::unique_ptr<store::TableCursor> AssessmentFixture::cursor(const char *table) const
{
    auto opened = database_->OpenRecordset(QString::fromLatin1(table));
    if (!opened)
        qFatal("cannot open a cursor: %s", qPrintable(opened.error().description));
    auto cursor = std::move(opened).value();
    if (!cursor->SetIndex(u"PrimaryKey"))
        qFatal("cannot set the index");
    return cursor;
}

void AssessmentFixture::exec(const char *sql) const
{
    char *message = nullptr;
    // The engine allocates `message` on failure; it is copied before being freed, because qFatal
    // does not return.
    if (sqlite3_exec(database_->handle(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message);
        sqlite3_free(message);
        qFatal("test SQL failed: %s", qPrintable(text));
    }
}

QMap<qint64, QVariant> AssessmentFixture::answers() const
{
    QMap<qint64, QVariant> rows;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(database_->handle(), "SELECT Chave, Valor FROM Analise ORDER BY Chave", -1,
                       &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVariant value;
        // Only integers are kept: a NULL or a text value becomes an invalid QVariant, so both read
        // back as "no value".
        if (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER)
            value = QVariant::fromValue<qlonglong>(sqlite3_column_int64(stmt, 1));
        rows.insert(sqlite3_column_int64(stmt, 0), value);
    }
    sqlite3_finalize(stmt);
    return rows;
}

void AssessmentFixture::setAnswer(qint64 key, const QVariant &value) const
{
    sqlite3_stmt *stmt = nullptr;
    // ?1 binds the key and ?2 the value. A key with no row updates nothing and still ends in
    // SQLITE_DONE.
    sqlite3_prepare_v2(database_->handle(), "UPDATE Analise SET Valor = ?2 WHERE Chave = ?1", -1,
                       &stmt, nullptr);
    sqlite3_bind_int64(stmt, 1, key);
    if (value.isNull())
        sqlite3_bind_null(stmt, 2);
    else
        sqlite3_bind_int64(stmt, 2, value.toLongLong());
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        qFatal("cannot arrange row %lld", key);
}

QVariantList AssessmentFixture::company() const
{
    QVariantList fields;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(database_->handle(), "SELECT Data, nome, Ramo FROM Parametro", -1, &stmt,
                       nullptr);
    // Only the first Parametro row is read. With no row, the list is empty; otherwise it holds
    // three entries, NULL columns as invalid QVariants.
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < 3; ++i) {
            if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
                fields << QVariant();
            else
                fields << QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
        }
    }
    sqlite3_finalize(stmt);
    return fields;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file gives the same empty array as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

int runUnprivileged(const std::function<int()> &check)
{
    if (::geteuid() != 0)
        return check();
    // The child has this thread alone: Qt's thread pools (the painting's
    // among them) are first let go of their threads, which the child would
    // otherwise wait for.
    for (QThreadPool *pool : QCoreApplication::instance()->findChildren<QThreadPool *>())
        pool->waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    // The child gets only this thread, which is why the pools were drained above.
    const pid_t child = ::fork();
    if (child == 0) {
        const gid_t nogroup = 65534;
        // Groups are dropped before the user, because once the user is dropped the group can no
        // longer be changed. Exit code 100 means the drop failed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // 101 means the child did not exit normally, for instance because a signal killed it. So a
    // check should not return 100 or 101 itself.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

} // namespace testing
