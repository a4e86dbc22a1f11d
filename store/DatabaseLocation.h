#pragma once

#include <QByteArray>
#include <QString>

namespace store {

inline constexpr const char *kDatabaseFileName = "QuveraData.mdb";
inline constexpr const char *kPasswordVariable = "QUVERA_DB_PASSWORD";

// The assessment file in the program's folder.
QString databasePath(const QString &programFolder);

// The database password: the setting QUVERA_DB_PASSWORD when it is set, else
// the password the delivered file was made with. Never logged or shown.
QByteArray databasePassword();

} // namespace store
