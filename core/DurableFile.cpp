#include "core/DurableFile.h"

#include "core/FilePath.h"
#include "core/SystemError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

Error alreadyThere(const QByteArray &target)
{
    return Error{Domain::FileSystem, EEXIST,
                 QStringLiteral("O arquivo já existe: %1").arg(QFile::decodeName(target))};
}

Status syncPath(const QByteArray &path, int flags)
{
    const int descriptor = ::open(path.constData(), flags | O_CLOEXEC);
    if (descriptor < 0)
        return systemError(errno);
    int synced = 0;
    do {
        synced = ::fsync(descriptor);
    } while (synced != 0 && errno == EINTR);
    const int error = errno;
    ::close(descriptor);
    if (synced != 0)
        return systemError(error);
    return {};
}

bool sameInode(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// For a file system without hard links: the name is taken by creating it
// exclusively, then the finished file is renamed over that empty file.
Status placeOverReservedName(const QByteArray &from, const QByteArray &target)
{
    const int reserved =
        ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (reserved < 0)
        return errno == EEXIST ? Status(alreadyThere(target)) : Status(systemError(errno));
    struct stat reservation {};
    const bool known = ::fstat(reserved, &reservation) == 0;
    ::close(reserved);
    if (::rename(from.constData(), target.constData()) == 0)
        return {};
    const int error = errno;
    // Only the empty file made here is taken back.
    struct stat now {};
    if (known && ::lstat(target.constData(), &now) == 0 && sameInode(now, reservation) &&
        now.st_size == 0)
        ::unlink(target.constData());
    return systemError(error);
}

bool refusesFlags(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

bool hasNoHardLinks(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

Status placeUnderNewName(const QByteArray &from, const QByteArray &target)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return {};
    if (errno == EEXIST)
        return alreadyThere(target);
    if (!refusesFlags(errno))
        return systemError(errno);
    if (::link(from.constData(), target.constData()) == 0) {
        ::unlink(from.constData());
        return {};
    }
    if (errno == EEXIST)
        return alreadyThere(target);
    if (!hasNoHardLinks(errno))
        return systemError(errno);
    return placeOverReservedName(from, target);
}

// The file a path leads to through any symbolic links, in the system's bytes;
// the path itself when it is no link. A link to nothing leads to the name it
// holds, where the file is then made.
Result<QByteArray> followLinks(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), PATH_MAX);
        if (length < 0)
            return systemError(errno);
        target.truncate(length);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    return systemError(ELOOP);
}

} // namespace

Status writeBytes(const QByteArray &path, const QByteArray &bytes)
{
    const int descriptor = ::open(path.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return systemError(errno);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(descriptor, bytes.constData() + written,
                                     static_cast<size_t>(bytes.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0) {
            const int error = step < 0 ? errno : EIO;
            ::close(descriptor);
            return systemError(error);
        }
        written += step;
    }
    if (::close(descriptor) != 0 && errno != EINTR)
        return systemError(errno);
    return {};
}

TemporaryFile::~TemporaryFile()
{
    if (!path_.isEmpty()) {
        ::unlink(path_.constData());
        ::unlink((path_ + "-journal").constData());
    }
}

Status TemporaryFile::create(const QByteArray &folder, const char *prefix, mode_t mode)
{
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = folder + '/' + prefix;
        for (int i = 0; i < 8; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        const int descriptor =
            ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor >= 0) {
            ::close(descriptor);
            path_ = name;
            return {};
        }
        if (errno != EEXIST)
            return systemError(errno);
    }
    return systemError(EEXIST);
}

Status placeFile(TemporaryFile &temporary, const QByteArray &target, Placing placing)
{
    if (Status synced = syncPath(temporary.path(), O_RDONLY); !synced)
        return synced;
    if (placing == Placing::Replace) {
        if (::rename(temporary.path().constData(), target.constData()) != 0)
            return systemError(errno);
    } else if (Status placed = placeUnderNewName(temporary.path(), target); !placed) {
        return placed;
    }
    temporary.release();
    return syncPath(folderOf(target), O_RDONLY | O_DIRECTORY);
}

Status writeFileDurably(const QString &path, const QByteArray &bytes)
{
    Result<QByteArray> target = followLinks(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    if (!target)
        return target.error();
    struct stat existing {};
    const bool replacing = ::stat(target->constData(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode))
        return Error{Domain::FileSystem, EINVAL,
                     QStringLiteral("O nome não é o de um arquivo comum.")};

    TemporaryFile temporary;
    if (Status created = temporary.create(folderOf(*target), ".quvera-save-", 0666); !created)
        return created;
    if (Status written = writeBytes(temporary.path(), bytes); !written)
        return written;
    // A file system without modes (FAT, exFAT) refuses or ignores this; the
    // document is written all the same.
    if (replacing)
        ::chmod(temporary.path().constData(), existing.st_mode & 07777);
    return placeFile(temporary, *target, Placing::Replace);
}

} // namespace core
