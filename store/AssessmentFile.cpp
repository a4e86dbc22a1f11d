#include "store/AssessmentFile.h"

#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/DurableFile.h"
#include "store/FileLock.h"
#include "store/Keying.h"
#include "store/Statement.h"
#include "store/SystemError.h"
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
Status placeUnlessHeld(TemporaryFile &temporary, const QByteArray &target, ExistingFile existing)
{
    if (existing == ExistingFile::Keep)
        return placeFile(temporary, target, Placing::NewName);
    if (FileLock::isHeld(target))
        return fileInUseError(QFile::decodeName(target));
    return placeFile(temporary, target, Placing::Replace);
}

// What was not written is told with the file's name.
Status named(const Status &status, const QByteArray &target)
{
    if (status || status.error().code == kFileInUse)
        return status;
    return namingFile(status.error(), target);
}

Status checkTarget(const QFileInfo &target, ExistingFile existing)
{
    const bool taken = target.exists() || target.isSymLink();
    if (taken && existing == ExistingFile::Keep)
        return Error{SQLITE_CANTOPEN,
                     QStringLiteral("O arquivo já existe: %1").arg(target.filePath())};
    if (taken && (target.isDir() || target.isSymLink()))
        return Error{
            SQLITE_CANTOPEN,
            QStringLiteral("O nome não é o de um arquivo comum: %1").arg(target.filePath())};
    if (!target.dir().exists())
        return systemError(ENOENT);
    return {};
}

Status writeNewFile(const QByteArray &path, const QByteArray &password,
                    std::span<const int> answerKeys)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(path.constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK)
        return engineError(db.get(), rc);
    if (Status keyed = applyKey(db.get(), password); !keyed)
        return keyed;
    const char *const begin[] = {"BEGIN IMMEDIATE"};
    if (Status s = runAll(db.get(), begin); !s)
        return s;
    if (char *message = nullptr;
        sqlite3_exec(db.get(), kCreateSchemaSql, nullptr, nullptr, &message) != SQLITE_OK) {
        Error error{sqlite3_errcode(db.get()), QString::fromUtf8(message)};
        sqlite3_free(message);
        return error;
    }
    auto insert = Statement::prepare(db.get(), kInsertAnswerRowSql);
    if (!insert)
        return insert.error();
    for (int key : answerKeys) {
        insert->bindInt(1, key);
        if (Status s = insert->execute(); !s)
            return s;
    }
    const char *const finish[] = {kInsertCompanyRowSql, "COMMIT"};
    return runAll(db.get(), finish);
}

Status exportInto(sqlite3 *source, const QByteArray &copyPath, const QByteArray &password)
{
    auto attach = Statement::prepare(source, "ATTACH DATABASE ?1 AS quvera_copy KEY ?2");
    if (!attach)
        return attach.error();
    attach->bindTextBytes(1, copyPath);
    attach->bindTextBytes(2, password);
    const Status attached = attach->execute();
    // The engine has its own copy of the key by now.
    attach->reset();
    if (!attached)
        return attached;

    // One transaction: every page of the copy is written once, in one
    // commit, which a USB stick takes best (and a FAT driver that loses
    // rewrites of a page cannot get wrong).
    Status exported = runAll(source, kCopyCipherSettings);
    if (exported) {
        const char *const copy[] = {"BEGIN", "SELECT sqlcipher_export('quvera_copy')", "COMMIT"};
        exported = runAll(source, copy);
        if (!exported && sqlite3_get_autocommit(source) == 0)
            sqlite3_exec(source, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    const char *const detach[] = {"DETACH DATABASE quvera_copy"};
    const Status detached = runAll(source, detach);
    if (!exported)
        return exported;
    return detached;
}

// Opens with the key, as the program would open it, and shows nothing in the
// clear without it.
Status proveCopy(const QByteArray &copyPath, const QByteArray &password)
{
    QFile copy(QFile::decodeName(copyPath));
    if (!copy.open(QIODevice::ReadOnly))
        return Error{SQLITE_CANTOPEN, copy.errorString()};
    if (copy.read(16) == QByteArray("SQLite format 3", 16))
        return Error{SQLITE_NOTADB, QStringLiteral("A cópia não ficou protegida pela senha.")};
    copy.close();
    auto opened = Database::OpenDatabase(copyPath, password);
    if (!opened)
        return opened.error();
    return {};
}

} // namespace

Status createAssessmentFile(const QString &path, const QByteArray &password,
                            std::span<const int> answerKeys, ExistingFile existing)
{
    const QFileInfo target(path);
    const QByteArray name = QFile::encodeName(target.absoluteFilePath());
    if (Status usable = checkTarget(target, existing); !usable)
        return named(usable, name);
    TemporaryFile temporary;
    if (Status created = temporary.create(folderOf(name), ".quvera-new-", kPrivateFile); !created)
        return named(created, name);
    if (Status written = writeNewFile(temporary.path(), password, answerKeys); !written)
        return named(written, name);
    return named(placeUnlessHeld(temporary, name, existing), name);
}

Status copyAssessmentFile(Database &source, const QString &target, const QByteArray &password,
                          ExistingFile existing)
{
    const QFileInfo info(target);
    const QByteArray name = QFile::encodeName(info.absoluteFilePath());
    if (sameFile(name, QFile::encodeName(source.path())))
        return Error{SQLITE_CANTOPEN,
                     QStringLiteral("Uma cópia não pode substituir o próprio arquivo aberto.")};
    if (Status usable = checkTarget(info, existing); !usable)
        return named(usable, name);
    TemporaryFile temporary;
    if (Status created = temporary.create(folderOf(name), ".quvera-copy-", kPrivateFile); !created)
        return named(created, name);
    if (Status exported = exportInto(source.handle(), temporary.path(), password); !exported)
        return named(exported, name);
    if (Status proven = proveCopy(temporary.path(), password); !proven)
        return named(proven, name);
    return named(placeUnlessHeld(temporary, name, existing), name);
}

Status createFromTemplate(const QByteArray &templatePath, const QByteArray &target,
                          const QByteArray &password)
{
    if (auto proven = Database::OpenReadOnly(templatePath, password); !proven)
        return namingFile(proven.error(), templatePath);
    QFile source(QFile::decodeName(templatePath));
    if (!source.open(QIODevice::ReadOnly))
        return namingFile(Error{SQLITE_CANTOPEN, source.errorString()}, templatePath);
    const QByteArray bytes = source.readAll();
    TemporaryFile temporary;
    if (Status created = temporary.create(folderOf(target), ".quvera-new-", kPrivateFile); !created)
        return named(created, target);
    if (Status written = writeBytes(temporary.path(), bytes); !written)
        return named(written, target);
    if (Status proven = proveCopy(temporary.path(), password); !proven)
        return named(proven, target);
    return named(placeFile(temporary, target, Placing::NewName), target);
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
