#pragma once

#include <QByteArray>

namespace core {

// The folder that holds the file at `path`, in the system's bytes: "/" for a
// file at the root, "." for a bare file name.
QByteArray folderOf(const QByteArray &path);

} // namespace core
