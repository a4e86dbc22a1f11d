#include "store/AssessmentFile.h"

#include "core/DurableFile.h"
#include "core/FilePath.h"
#include "core/SystemError.h"
#include "store/CipherSettings.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/FileLock.h"
#include "store/Keying.h"
#include "store/Statement.h"
#include "store/TableSchema.h"
#include "store/sqlcipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace store {

namespace {

// Assessment files are private to their owner wherever they are made.
constexpr mode_t kPrivateFile = 0600;

// Another copy writing into a file that a rename has taken the name from
// would write into a file nobody can find again.
core::Status placeUnlessHeld(core::TemporaryFile &temporary, const QByteArray &target,
                             ExistingFile existing)
{
    if (existing == ExistingFile::Keep)
        return core::placeFile(temporary, target, core::Placing::NewName);
    if (FileLock::isHeld(target))
        return fileInUseError(QFile::decodeName(target));
    return core::placeFile(temporary, target, core::Placing::Replace);
}

// The engine's "full" may come back as a function's failure, with its text.
core::Error namingAssessmentFile(const core::Error &error, const QByteArray &path)
{
    return core::namingFile(error, path,
                            core::isDiskFull(error) ||
                                error.description ==
                                    QLatin1StringView(sqlite3_errstr(SQLITE_FULL)));
}

// What was not written is told with the file's name.
core::Status named(const core::Status &status, const QByteArray &target)
{
    if (status || isFileInUse(status.error()))
        return status;
    return namingAssessmentFile(status.error(), target);
}

core::Status checkTarget(const QFileInfo &target, ExistingFile existing)
{
    const bool taken = target.exists() || target.isSymLink();
    if (taken && existing == ExistingFile::Keep)
        return core::Error{core::Domain::FileSystem, EEXIST,
                           QStringLiteral("O arquivo já existe: %1").arg(target.filePath())};
    if (taken && (target.isDir() || target.isSymLink()))
        return core::Error{
            core::Domain::FileSystem, EINVAL,
            QStringLiteral("O nome não é o de um arquivo comum: %1").arg(target.filePath())};
    if (!target.dir().exists())
        return core::systemError(ENOENT);
    return {};
}

core::Status writeNewFile(const QByteArray &path, const QByteArray &password,
                          std::span<const int> answerKeys)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(path.constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK)
        return engineError(db.get(), rc);
    if (core::Status keyed = applyKey(db.get(), password); !keyed)
        return keyed;
    const char *const begin[] = {"BEGIN IMMEDIATE"};
    if (core::Status s = runAll(db.get(), begin); !s)
        return s;
    if (char *message = nullptr;
        sqlite3_exec(db.get(), kCreateSchemaSql, nullptr, nullptr, &message) != SQLITE_OK) {
        core::Error error{core::Domain::Database, sqlite3_errcode(db.get()),
                          QString::fromUtf8(message)};
        sqlite3_free(message);
        return error;
    }
    auto insert = Statement::prepare(db.get(), kInsertAnswerRowSql);
    if (!insert)
        return insert.error();
    for (int key : answerKeys) {
        insert->bindInt(1, key);
        if (core::Status s = insert->execute(); !s)
            return s;
    }
    const char *const finish[] = {kInsertCompanyRowSql, "COMMIT"};
    return runAll(db.get(), finish);
}

core::Status exportInto(sqlite3 *source, const QByteArray &copyPath, const QByteArray &password)
{
    const std::string schema(kCopySchema);
    auto attach =
        Statement::prepare(source, ("ATTACH DATABASE ?1 AS " + schema + " KEY ?2").c_str());
    if (!attach)
        return attach.error();
    attach->bindTextBytes(1, copyPath);
    attach->bindTextBytes(2, password);
    const core::Status attached = attach->execute();
    // The engine has its own copy of the key by now.
    attach->reset();
    if (!attached)
        return attached;

    // One transaction: every page of the copy is written once, in one
    // commit, which a USB stick takes best (and a FAT driver that loses
    // rewrites of a page cannot get wrong).
    core::Status exported = runAll(source, cipherStatements(kCopySchema));
    if (exported) {
        const std::vector<std::string> copy = {"BEGIN", "SELECT sqlcipher_export('" + schema + "')",
                                               "COMMIT"};
        exported = runAll(source, copy);
        if (!exported && sqlite3_get_autocommit(source) == 0)
            sqlite3_exec(source, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    const std::vector<std::string> detach = {"DETACH DATABASE " + schema};
    const core::Status detached = runAll(source, detach);
    if (!exported)
        return exported;
    return detached;
}

// Opens with the key, as the program would open it, and shows nothing in the
// clear without it.
core::Status proveCopy(const QByteArray &copyPath, const QByteArray &password)
{
    QFile copy(QFile::decodeName(copyPath));
    if (!copy.open(QIODevice::ReadOnly))
        return core::Error{core::Domain::Database, SQLITE_CANTOPEN, copy.errorString()};
    if (copy.read(16) == QByteArray("SQLite format 3", 16))
        return core::Error{core::Domain::Database, SQLITE_NOTADB,
                           QStringLiteral("A cópia não ficou protegida pela senha.")};
    copy.close();
    auto opened = Database::OpenDatabase(copyPath, password);
    if (!opened)
        return opened.error();
    return {};
}

} // namespace

core::Status createAssessmentFile(const QString &path, const QByteArray &password,
                                  std::span<const int> answerKeys, ExistingFile existing)
{
    const QFileInfo target(path);
    const QByteArray name = QFile::encodeName(target.absoluteFilePath());
    if (core::Status usable = checkTarget(target, existing); !usable)
        return named(usable, name);
    core::TemporaryFile temporary;
    if (core::Status created = temporary.create(core::folderOf(name), ".quvera-new-", kPrivateFile);
        !created)
        return named(created, name);
    if (core::Status written = writeNewFile(temporary.path(), password, answerKeys); !written)
        return named(written, name);
    return named(placeUnlessHeld(temporary, name, existing), name);
}

core::Status copyAssessmentFile(Database &source, const QString &target, const QByteArray &password,
                                ExistingFile existing)
{
    const QFileInfo info(target);
    const QByteArray name = QFile::encodeName(info.absoluteFilePath());
    if (sameFile(name, QFile::encodeName(source.path())))
        return core::Error{
            core::Domain::Database, SQLITE_CANTOPEN,
            QStringLiteral("Uma cópia não pode substituir o próprio arquivo aberto.")};
    if (core::Status usable = checkTarget(info, existing); !usable)
        return named(usable, name);
    core::TemporaryFile temporary;
    if (core::Status created =
            temporary.create(core::folderOf(name), ".quvera-copy-", kPrivateFile);
        !created)
        return named(created, name);
    if (core::Status exported = exportInto(source.handle(), temporary.path(), password); !exported)
        return named(exported, name);
    if (core::Status proven = proveCopy(temporary.path(), password); !proven)
        return named(proven, name);
    return named(placeUnlessHeld(temporary, name, existing), name);
}

core::Status createFromTemplate(const QByteArray &templatePath, const QByteArray &target,
                                const QByteArray &password)
{
    if (auto proven = Database::OpenReadOnly(templatePath, password); !proven)
        return namingAssessmentFile(proven.error(), templatePath);
    QFile source(QFile::decodeName(templatePath));
    if (!source.open(QIODevice::ReadOnly))
        return namingAssessmentFile(
            core::Error{core::Domain::Database, SQLITE_CANTOPEN, source.errorString()},
            templatePath);
    const QByteArray bytes = source.readAll();
    core::TemporaryFile temporary;
    if (core::Status created =
            temporary.create(core::folderOf(target), ".quvera-new-", kPrivateFile);
        !created)
        return named(created, target);
    if (core::Status written = core::writeBytes(temporary.path(), bytes); !written)
        return named(written, target);
    if (core::Status proven = proveCopy(temporary.path(), password); !proven)
        return named(proven, target);
    return named(core::placeFile(temporary, target, core::Placing::NewName), target);
}

bool sameFile(const QByteArray &first, const QByteArray &second)
{
    struct stat a {};
    struct stat b {};
    if (::stat(first.constData(), &a) != 0 || ::stat(second.constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace store
