#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace app {

SingleInstance::SingleInstance(const QString &programFolder) : lock_(lockPath(programFolder))
{
    // Only a dead owner makes a lock stale; a slow start must not be overtaken.
    lock_.setStaleLockTime(0);
}

bool SingleInstance::tryAcquire()
{
    return lock_.tryLock(0);
}

QString SingleInstance::lockPath(const QString &programFolder)
{
    QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    const QByteArray digest =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QDir(QDir::tempPath())
        .filePath(
            QStringLiteral("quvera-%1-%2.lock").arg(::getuid()).arg(QString::fromLatin1(digest)));
}

} // namespace app
