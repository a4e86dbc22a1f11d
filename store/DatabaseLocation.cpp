#include "store/DatabaseLocation.h"

namespace store {

QByteArray nativeDatabasePath(const QByteArray &programFolder)
{
    QByteArray path = programFolder;
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    return path + kDatabaseFileName;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray databasePassword()
{
    if (qEnvironmentVariableIsSet(kPasswordVariable))
        return qgetenv(kPasswordVariable);
    return QByteArrayLiteral("Vlek2975&");
}

} // namespace store
