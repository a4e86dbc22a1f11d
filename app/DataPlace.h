#pragma once

// Where the program keeps its own assessment file. A program installed in its
// own folder (the per-user install, the build tree) keeps it beside itself.
// A packaged program runs from under /usr, where nothing is the user's: its
// file is QuveraData.mdb in the user's data folder ($XDG_DATA_HOME/quvera, by
// default ~/.local/share/quvera), made at the first start from the delivered
// file the package holds, and never replaced after that.
#include "core/Result.h"

#include <QByteArray>

namespace app {

struct DataPlace {
    // The folder whose QuveraData.mdb is the program's own file (the
    // program folder of ProgramState), as the system's bytes.
    QByteArray folder;
    // For a packaged program, the delivered file the user's own is made from
    // when it is missing; empty otherwise.
    QByteArray templateFile;
};

// The place for a program running from `programFolder`, with the user's
// folders taken from the environment (XDG_DATA_HOME, HOME).
DataPlace dataPlaceFor(const QByteArray &programFolder);

// Makes the file at `file` from `templateFile` when there is none, in a
// folder private to the user made for it; a file that is there stays as it
// is. The failures are those of opening the file.
core::Status makeMissingFile(const QByteArray &file, const QByteArray &templateFile,
                             const QByteArray &password);

} // namespace app
