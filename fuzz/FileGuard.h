#pragma once

#include <QString>
#include <QStringList>

// A layer under the engine, between it and the system's files, for the reading
// probe. It passes every call on; while armed it lets the engine open one file
// only (besides nameless temporary files, which are never visible), never with
// the right to create it, and write to, cut or delete no named file. Anything
// else is refused and recorded. Installed as the engine's default, so the
// program's own opening code goes through it unchanged.
namespace fuzzing {

// Installs the layer once per process; later calls do nothing.
void installFileGuard();

// From now on only `path` may be opened, and only for reading.
void armFileGuard(const QString &path);

// Ends the watch and returns what was refused since armFileGuard().
QStringList disarmFileGuard();

} // namespace fuzzing
