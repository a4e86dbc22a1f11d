/*
 * Registers a test-owned p11-kit module file that points at the logging spy while the object
 * lives. The PKCS11SPY and PKCS11SPY_OUTPUT settings, held for the same lifetime, name the module
 * the spy forwards to and the log file. The destructor undoes only what the constructor did, and
 * calls and log read the spy's log.
 */
#include "support/SpiedTokenModule.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace testing {

namespace {

const QString kModulesFolder = QStringLiteral("/etc/pkcs11/modules");
// The first line of the module file, telling a test's own, left behind by a
// run that was killed, from an administrator's.
const QByteArray kMark = "# Quvera test: put in softhsm2's place while a test runs\n";

} // namespace

QString SpiedTokenModule::spy()
{
    return QStringLiteral("/usr/lib/x86_64-linux-gnu/pkcs11-spy.so");
}

SpiedTokenModule::SpiedTokenModule(const QString &module, const QString &log)
    : log_(log), file_(QDir(kModulesFolder).filePath(QStringLiteral("softhsm2.module")))
{
    spied_ = std::make_unique<EnvironmentSetting>("PKCS11SPY", QFile::encodeName(module));
    output_ = std::make_unique<EnvironmentSetting>("PKCS11SPY_OUTPUT", QFile::encodeName(log));
    for (const QString &folder : {QStringLiteral("/etc/pkcs11"), kModulesFolder}) {
        // Only folders this call created are recorded. They are prepended, so the destructor
        // removes the modules folder before its parent; rmdir leaves any folder that is not empty.
        if (!QFileInfo::exists(folder) && QDir().mkdir(folder))
            madeFolders_.prepend(folder);
    }
    QFile file(file_);
    // A file that cannot be opened, as when none exists, is written; a readable one is kept unless
    // it begins with kMark.
    if (file.open(QIODevice::ReadOnly) && !file.readAll().startsWith(kMark))
        return; // an administrator's: left alone
    file.close();
    registered_ = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                  file.write(kMark + "module: " + QFile::encodeName(spy()) + '\n') > 0;
}

SpiedTokenModule::~SpiedTokenModule()
{
    if (registered_)
        QFile::remove(file_);
    for (const QString &folder : madeFolders_)
        QDir().rmdir(folder);
}

int SpiedTokenModule::calls(const QString &function) const
{
    // Each call starts a line "<number>: <function>".
    const QRegularExpression call(QStringLiteral("^\\d+: %1\\s*$").arg(function),
                                  QRegularExpression::MultilineOption);
    return int(log().count(call));
}

QString SpiedTokenModule::log() const
{
    QFile file(log_);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace testing
