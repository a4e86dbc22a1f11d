#pragma once

#include "store/DatabaseLocation.h"

#include <QDir>
#include <QString>

// Tests, tools and benchmarks name their folders as QStrings; the program
// names its own folder by the system's bytes (store::nativeDatabasePath).
namespace testing {

// The assessment file in the program folder `programFolder`.
inline QString databasePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QLatin1StringView(store::kDatabaseFileName));
}

} // namespace testing
