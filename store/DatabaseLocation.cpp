/*
 * Builds the database path from the folder's raw bytes, and picks the password from the
 * environment when it is set.
 */
#include "store/DatabaseLocation.h"

namespace store {

QByteArray nativeDatabasePath(const QByteArray &programFolder)
{
    QByteArray path = programFolder;
    // An empty folder gives the bare file name.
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
