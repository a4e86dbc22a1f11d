#include "store/DatabaseLocation.h"

#include <QDir>

namespace store {

QString databasePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QLatin1StringView(kDatabaseFileName));
}

QByteArray nativeDatabasePath(const QByteArray &programFolder)
{
    QByteArray path = programFolder;
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    return path + kDatabaseFileName;
}

QByteArray databasePassword()
{
    if (qEnvironmentVariableIsSet(kPasswordVariable))
        return qgetenv(kPasswordVariable);
    return QByteArrayLiteral("Vlek2975&");
}

} // namespace store
