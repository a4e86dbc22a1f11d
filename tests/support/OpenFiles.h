#pragma once

#include <QByteArray>
#include <QString>

namespace testing {

// Whether the process `pid` has a descriptor of the file named `path` by the
// system's bytes (which need not be UTF-8), through whatever links lead to it.
bool hasOpen(qint64 pid, const QByteArray &path);
bool hasOpen(qint64 pid, const QString &path);

// The same for this process.
bool holdsDescriptorOf(const QString &path);

} // namespace testing
