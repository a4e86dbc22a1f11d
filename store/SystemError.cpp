#include "store/SystemError.h"

#include "store/sqlcipher.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace store {

namespace {

const QString kFullDisk = QStringLiteral("Não há espaço livre no disco.");

} // namespace

Error systemError(int code)
{
    if (code == ENOSPC || code == EDQUOT)
        return Error{SQLITE_FULL, kFullDisk};
    return Error{SQLITE_CANTOPEN, QString::fromLocal8Bit(std::strerror(code))};
}

Error namingFile(const Error &error, const QByteArray &path)
{
    const QString name = QFile::decodeName(path);
    // The engine's "full" may come back as a function's failure, with its text.
    const bool full = error.code == SQLITE_FULL ||
                      error.description == QLatin1StringView(sqlite3_errstr(SQLITE_FULL));
    const QString description = full ? kFullDisk : error.description;
    if (description.contains(name))
        return Error{error.code, description};
    return Error{error.code, QStringLiteral("%1 (%2)").arg(description, name)};
}

} // namespace store
