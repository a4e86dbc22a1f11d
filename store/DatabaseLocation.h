#pragma once

#include <QByteArray>
#include <QString>

namespace store {

inline constexpr const char *kDatabaseFileName = "QuveraData.mdb";
inline constexpr const char *kPasswordVariable = "QUVERA_DB_PASSWORD";

// The same, for a folder named by the bytes the system gives for it. A folder's
// name need not be UTF-8, and a QString would lose the bytes that are not, so
// the program's own folder is carried as bytes from the system to the engine.
QByteArray nativeDatabasePath(const QByteArray &programFolder);

// The database password: the setting QUVERA_DB_PASSWORD when it is set, else
// the password the delivered file was made with. Never logged or shown.
QByteArray databasePassword();

} // namespace store
