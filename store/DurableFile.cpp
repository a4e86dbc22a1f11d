/*
 * Writes files that appear under their name whole or not at all. A TemporaryFile is made in the
 * target's folder, filled and flushed with fsync, then given the target's name by rename or link,
 * and the folder is flushed afterwards. Until release() is called, TemporaryFile's destructor
 * removes the temporary file and any journal beside it, so every early failure leaves nothing
 * behind.
 */
#include "store/DurableFile.h"

#include "store/DatabaseLocation.h"
#include "store/sqlcipher.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace store {

namespace {

Error fileSystemError(int code)
{
    return Error{SQLITE_CANTOPEN, QString::fromLocal8Bit(std::strerror(code))};
}

Status syncPath(const QByteArray &path, int flags)
{
    const int descriptor = ::open(path.constData(), flags | O_CLOEXEC);
    if (descriptor < 0)
        return fileSystemError(errno);
    int synced = 0;
    // fsync is retried while a signal interrupts it.
    do {
        synced = ::fsync(descriptor);
    } while (synced != 0 && errno == EINTR);
    // errno is saved here because close may change it.
    const int error = errno;
    ::close(descriptor);
    if (synced != 0)
        return Error{SQLITE_IOERR, QString::fromLocal8Bit(std::strerror(error))};
    return {};
}

} // namespace

TemporaryFile::~TemporaryFile()
{
    if (!path_.isEmpty()) {
        ::unlink(path_.constData());
        ::unlink((path_ + "-journal").constData());
    }
}

Status TemporaryFile::create(const QString &folder, const char *prefix)
{
    // QTemporaryFile replaces the six X's with a unique ending. Auto-removal is off because
    // TemporaryFile's destructor does the removing.
    QTemporaryFile file(folder + QLatin1Char('/') + QLatin1StringView(prefix) +
                        QStringLiteral("XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return Error{SQLITE_CANTOPEN, file.errorString()};
    path_ = QFile::encodeName(file.fileName());
    return {};
}

Status placeFile(TemporaryFile &temporary, const QString &targetPath, Placing placing)
{
    if (Status synced = syncPath(temporary.path(), O_RDONLY); !synced)
        return synced;
    const QByteArray target = QFile::encodeName(targetPath);
    if (placing == Placing::Replace) {
        if (::rename(temporary.path().constData(), target.constData()) != 0)
            return fileSystemError(errno);
    } else {
        // link fails with EEXIST when the target exists, so NewName never overwrites a file. The
        // temporary name is then unlinked, leaving the file with one name.
        if (::link(temporary.path().constData(), target.constData()) != 0)
            return fileSystemError(errno);
        ::unlink(temporary.path().constData());
    }
    // From here on the file lives under the target's name, so a failing folder sync must not let
    // the destructor remove anything.
    temporary.release();
    return syncPath(folderOf(target), O_RDONLY | O_DIRECTORY);
}

Status writeFileDurably(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    TemporaryFile temporary;
    if (Status created = temporary.create(target.absolutePath(), ".quvera-save-"); !created)
        return created;
    QFile file(QFile::decodeName(temporary.path()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Error{SQLITE_CANTOPEN, file.errorString()};
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        return Error{SQLITE_IOERR, reason};
    }
    file.close();
    return placeFile(temporary, target.absoluteFilePath(), Placing::Replace);
}

} // namespace store
