#pragma once

#include <QByteArray>

#include <sys/mount.h>

namespace testing {

// A small tmpfs mounted over the folder `at` while it lives, for a disk that
// is full. Needs the right to mount: `mounted` is false without it.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const QByteArray &at, const char *options = "size=64k")
        : at_(at), mounted(::mount("tmpfs", at.constData(), "tmpfs", 0, options) == 0)
    {
    }
    ~SmallTmpfs()
    {
        if (mounted)
            ::umount2(at_.constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

private:
    QByteArray at_;

public:
    const bool mounted;
};

} // namespace testing
