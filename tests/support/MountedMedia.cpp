#include "support/MountedMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/statvfs.h>
#include <unistd.h>

namespace testing {

namespace {

// The driver serving `mountPoint`, found by its command line.
QList<pid_t> driversOf(const QString &mountPoint)
{
    QList<pid_t> found;
    if (mountPoint.isEmpty())
        return found;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = static_cast<pid_t>(entry.toInt(&number));
        if (!number || pid == ::getpid())
            continue;
        QFile cmdline(proc.filePath(entry + QStringLiteral("/cmdline")));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> arguments = cmdline.readAll().split('\0');
        const bool isDriver = !arguments.isEmpty() && (arguments.first().contains("exfat") ||
                                                       arguments.first().contains("fusefat"));
        if (isDriver && arguments.contains(QFile::encodeName(mountPoint)))
            found << pid;
    }
    return found;
}

} // namespace

const char *MountedMedia::kindName(Kind kind)
{
    return kind == Kind::ExFat ? "exFAT" : "FAT";
}

MountedMedia::MountedMedia(Kind kind, int megabytes)
{
    if (::geteuid() != 0) {
        whyNot_ = QStringLiteral("mounting a file system needs root");
        return;
    }
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
        whyNot_ = QStringLiteral("no /dev/fuse");
        return;
    }
    const QStringList tools =
        kind == Kind::ExFat
            ? QStringList{QStringLiteral("mkfs.exfat"), QStringLiteral("mount.exfat-fuse"),
                          QStringLiteral("losetup")}
            : QStringList{QStringLiteral("mkfs.vfat"), QStringLiteral("fusefat")};
    for (const QString &tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty() &&
            QStandardPaths::findExecutable(tool,
                                           {QStringLiteral("/sbin"), QStringLiteral("/usr/sbin")})
                .isEmpty()) {
            whyNot_ = QStringLiteral("%1 is not installed").arg(tool);
            return;
        }
    }
    image_ = work_.filePath(QStringLiteral("stick.img"));
    mountPoint_ = work_.filePath(QStringLiteral("stick"));
    QDir().mkpath(mountPoint_);
    {
        QFile image(image_);
        if (!image.open(QIODevice::WriteOnly) || !image.resize(qint64(megabytes) << 20)) {
            whyNot_ = QStringLiteral("cannot make the image");
            return;
        }
    }
    if (kind == Kind::ExFat) {
        if (!run(QStringLiteral("mkfs.exfat"), {image_}) ||
            !run(QStringLiteral("losetup"),
                 {QStringLiteral("-f"), QStringLiteral("--show"), image_}, &loopDevice_)) {
            whyNot_ = QStringLiteral("cannot make the exFAT file system or its loop device");
            return;
        }
        loopDevice_ = loopDevice_.trimmed();
        run(QStringLiteral("mount.exfat-fuse"), {loopDevice_, mountPoint_});
    } else {
        if (!run(QStringLiteral("mkfs.vfat"), {image_})) {
            whyNot_ = QStringLiteral("cannot make the FAT file system");
            return;
        }
        run(QStringLiteral("fusefat"),
            {QStringLiteral("-o"), QStringLiteral("rw+"), image_, mountPoint_});
    }
    // Whatever the driver said: writing into an unmounted mount point would
    // write onto the machine's own disk.
    if (!isMounted())
        whyNot_ = QStringLiteral("the %1 file system could not be mounted")
                      .arg(QLatin1StringView(kindName(kind)));
}

MountedMedia::~MountedMedia()
{
    letGo();
    if (!mountPoint_.isEmpty()) {
        if (!run(QStringLiteral("fusermount"), {QStringLiteral("-u"), mountPoint_}))
            run(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint_});
    }
    if (!loopDevice_.isEmpty())
        run(QStringLiteral("losetup"), {QStringLiteral("-d"), loopDevice_});
}

qint64 MountedMedia::freeBytes() const
{
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(mountPoint_).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

void MountedMedia::holdStill()
{
    for (pid_t driver : driversOf(mountPoint_))
        ::kill(driver, SIGSTOP);
}

void MountedMedia::letGo()
{
    for (pid_t driver : driversOf(mountPoint_))
        ::kill(driver, SIGCONT);
}

void MountedMedia::pullOut()
{
    for (pid_t driver : driversOf(mountPoint_))
        ::kill(driver, SIGKILL);
}

bool MountedMedia::run(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList path = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
    QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(program, path);
    process.start(found, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    const QString said = QString::fromLocal8Bit(process.readAll());
    if (output != nullptr)
        *output = said;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool MountedMedia::isMounted() const
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    const QByteArray point = QFile::encodeName(QFileInfo(mountPoint_).canonicalFilePath());
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 2 && fields.at(1) == point && fields.at(2).startsWith("fuse"))
            return true;
    }
    return false;
}

} // namespace testing
