#include "core/FileKind.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace core {

namespace {

struct Kind {
    bool (*is)(mode_t);
    const char *name;
};

bool isFifo(mode_t mode)
{
    return S_ISFIFO(mode);
}
bool isDevice(mode_t mode)
{
    return S_ISCHR(mode) || S_ISBLK(mode);
}
bool isSocket(mode_t mode)
{
    return S_ISSOCK(mode);
}

constexpr Kind kRefusedKinds[] = {
    {isFifo, "uma FIFO (pipe nomeado)"},
    {isDevice, "um dispositivo"},
    {isSocket, "um socket"},
};

} // namespace

Status requireOrdinaryFile(const struct stat &info, const QByteArray &path)
{
    for (const Kind &kind : kRefusedKinds) {
        if (kind.is(info.st_mode))
            return Error{Domain::FileSystem, EINVAL,
                         QStringLiteral("%1 não é um arquivo comum, e sim %2.")
                             .arg(QFile::decodeName(path), QString::fromUtf8(kind.name))};
    }
    return {};
}

Status requireOrdinaryFile(const QByteArray &path)
{
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return {};
    return requireOrdinaryFile(info, path);
}

} // namespace core
