#include "app/SingleInstance.h"

#include "core/SystemError.h"

#include <QCryptographicHash>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

// A real folder (not a link to one) of this user that no one else may write.
core::Status requirePrivateFolder(const QByteArray &folder)
{
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0)
        return core::systemError(errno, core::Domain::Lock);
    if (!S_ISDIR(info.st_mode))
        return core::systemError(ENOTDIR, core::Domain::Lock);
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return core::systemError(EPERM, core::Domain::Lock);
    return {};
}

QByteArray temporaryFolder()
{
    const QByteArray folder = qgetenv("TMPDIR");
    // A relative name would put the lock in whatever folder the copy was
    // started from.
    return folder.startsWith('/') ? folder : QByteArrayLiteral("/tmp");
}

core::Result<QByteArray> privateFolderMadeWhenMissing()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && requirePrivateFolder(runtime))
        return runtime;
    // In a shared temporary folder another user may have taken the name
    // first: such a folder is refused, never used.
    const QByteArray folder = temporaryFolder() + "/quvera-" + QByteArray::number(::geteuid());
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return core::systemError(errno, core::Domain::Lock);
    if (core::Status usable = requirePrivateFolder(folder); !usable)
        return usable.error();
    return folder;
}

} // namespace

SingleInstance::SingleInstance(QByteArray programFolder) : programFolder_(std::move(programFolder))
{
}

SingleInstance::~SingleInstance()
{
    if (lockFile_ >= 0)
        ::close(lockFile_);
}

core::Result<bool> SingleInstance::tryAcquire()
{
    if (lockFile_ >= 0)
        return true;
    const core::Result<QByteArray> path = lockPathMakingFolder(programFolder_);
    if (!path)
        return path.error();
    const int file = ::open(path->constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return core::systemError(errno, core::Domain::Lock);
    int locked = 0;
    do {
        locked = ::flock(file, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        lockFile_ = file;
        return true;
    }
    const int error = errno;
    ::close(file);
    if (error == EWOULDBLOCK)
        return false;
    return core::systemError(error, core::Domain::Lock);
}

core::Result<QByteArray> SingleInstance::lockPathMakingFolder(const QByteArray &programFolder)
{
    const core::Result<QByteArray> folder = privateFolderMadeWhenMissing();
    if (!folder)
        return folder.error();
    // The same folder reached by another name (a link, a relative name) is the
    // same program.
    QByteArray name = programFolder;
    if (char *real = ::realpath(programFolder.constData(), nullptr)) {
        name = real;
        std::free(real);
    }
    const QByteArray digest =
        QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(16);
    return *folder + "/quvera-" + digest + ".lock";
}

} // namespace app
