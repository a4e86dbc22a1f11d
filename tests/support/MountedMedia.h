#pragma once

// A real removable file system, as a consultant's USB stick has it: exFAT
// through exfat-fuse on a loop device, or FAT through fusefat on an image.
// Mounting needs root and FUSE; where either is missing, `whyNot()` says so
// and the test skips, never passes.
#include <QString>
#include <QTemporaryDir>

namespace testing {

class MountedMedia {
public:
    enum class Kind { ExFat, Fat };

    MountedMedia(Kind kind, int megabytes);
    ~MountedMedia();
    MountedMedia(const MountedMedia &) = delete;
    MountedMedia &operator=(const MountedMedia &) = delete;

    // Empty once the file system is mounted and seen in the mount table.
    QString whyNot() const { return whyNot_; }
    QString path() const { return mountPoint_; }

    // Free bytes, as the file system tells them.
    qint64 freeBytes() const;

    // As a slow stick: every use of the mount point waits until letGo().
    void holdStill();
    void letGo();

    // As if the stick were pulled out: the driver ends, and every later use
    // of the mount point fails.
    void pullOut();

    static const char *kindName(Kind kind);

private:
    bool run(const QString &program, const QStringList &arguments, QString *output = nullptr);
    bool isMounted() const;

    QTemporaryDir work_;
    QString image_;
    QString mountPoint_;
    QString loopDevice_;
    QString whyNot_;
};

} // namespace testing
