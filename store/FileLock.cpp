#include "store/FileLock.h"

#include "core/FileKind.h"
#include "store/sqlcipher.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

// -1 and errno set when the lock could not be had.
int tryLock(int descriptor)
{
    int locked = 0;
    do {
        locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    return locked;
}

} // namespace

FileLock::~FileLock()
{
    ::close(descriptor_);
}

core::Result<std::unique_ptr<FileLock>> FileLock::acquire(const QByteArray &path)
{
    // Read-only is enough for flock, and opens a write-protected file too,
    // whose refusal is then the engine's own. Non-blocking, so that a FIFO
    // put in the file's place is refused instead of waited on.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        const int error = errno;
        // A socket cannot be opened at all: say what the name is.
        if (core::Status ordinary = core::requireOrdinaryFile(path); !ordinary)
            return ordinary.error();
        return core::Error{core::Domain::FileSystem, error,
                           QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN))};
    }
    struct stat info {};
    if (::fstat(descriptor, &info) == 0) {
        if (core::Status ordinary = core::requireOrdinaryFile(info, path); !ordinary) {
            ::close(descriptor);
            return ordinary.error();
        }
    }
    if (tryLock(descriptor) != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK)
            return fileInUseError(QFile::decodeName(path));
        return core::Error{core::Domain::Lock, error,
                           QString::fromUtf8(sqlite3_errstr(SQLITE_IOERR))};
    }
    return std::unique_ptr<FileLock>(new FileLock(descriptor));
}

bool FileLock::isHeld(const QByteArray &path)
{
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    const bool held = tryLock(descriptor) != 0 && errno == EWOULDBLOCK;
    // Closing also lets go of the lock just taken, if it was.
    ::close(descriptor);
    return held;
}

core::Error fileInUseError(const QString &path)
{
    return core::Error{
        core::Domain::Lock, EWOULDBLOCK,
        QStringLiteral("O arquivo \"%1\" está aberto em outra janela do programa.").arg(path)};
}

bool isFileInUse(const core::Error &error)
{
    return error.domain == core::Domain::Lock && error.code == EWOULDBLOCK;
}

} // namespace store
