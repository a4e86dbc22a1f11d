#pragma once

#include <QLockFile>
#include <QString>

namespace app {

// One running copy per program folder. The lock is a file in the temporary
// folder holding the owner's pid: a copy that crashed or was killed leaves a
// lock whose pid is gone, and the next start takes it over at once.
class SingleInstance {
public:
    explicit SingleInstance(const QString &programFolder);
    // False when another live copy holds the lock.
    bool tryAcquire();

    static QString lockPath(const QString &programFolder);

private:
    QLockFile lock_;
};

} // namespace app
