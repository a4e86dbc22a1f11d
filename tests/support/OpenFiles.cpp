/*
 * Tells whether a process holds a descriptor of a file by reading each link under /proc/<pid>/fd
 * and comparing its target with the file's resolved path. The QString overload encodes the name
 * into the system's bytes first, and holdsDescriptorOf asks about this process.
 */
#include "support/OpenFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace testing {

namespace {

QByteArray realPath(const QByteArray &path)
{
    // With a null buffer, realpath allocates the result that std::free releases below; when it
    // fails, the given path is compared as it stands.
    char *real = ::realpath(path.constData(), nullptr);
    const QByteArray resolved = real != nullptr ? QByteArray(real) : path;
    std::free(real);
    return resolved;
}

} // namespace

bool hasOpen(qint64 pid, const QByteArray &path)
{
    const QByteArray real = realPath(path);
    const QByteArray fds = "/proc/" + QByteArray::number(pid) + "/fd";
    for (const QString &fd :
         QDir(QFile::decodeName(fds)).entryList(QDir::AllEntries | QDir::System)) {
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink((fds + '/' + fd.toLatin1()).constData(), target.data(),
                                          size_t(target.size()));
        // readlink writes no terminating zero, so only its first `length` bytes are compared.
        if (length > 0 && target.left(length) == real)
            return true;
    }
    return false;
}

bool hasOpen(qint64 pid, const QString &path)
{
    return hasOpen(pid, QFile::encodeName(path));
}

bool holdsDescriptorOf(const QString &path)
{
    return hasOpen(QCoreApplication::applicationPid(), path);
}

} // namespace testing
