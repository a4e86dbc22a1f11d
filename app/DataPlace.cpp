#include "app/DataPlace.h"

#include "core/FilePath.h"
#include "core/SystemError.h"
#include "store/AssessmentFile.h"
#include "store/DatabaseLocation.h"

#include <QtGlobal>

#include <cerrno>
#include <sys/stat.h>

namespace app {

namespace {

bool isPackaged(const QByteArray &programFolder)
{
    return programFolder == "/usr" || programFolder.startsWith("/usr/");
}

QByteArray userDataFolder()
{
    QByteArray base = qgetenv("XDG_DATA_HOME");
    // A relative setting is to be ignored, as the base directory rules say.
    if (!base.startsWith('/'))
        base = qgetenv("HOME") + "/.local/share";
    return base + "/quvera";
}

// mkdir -p, the last folder private to the user.
core::Status makeFolders(const QByteArray &folder)
{
    struct stat info {};
    if (::stat(folder.constData(), &info) == 0)
        return {};
    const QByteArray parent = core::folderOf(folder);
    if (parent != folder && parent != "/" && parent != ".")
        if (core::Status made = makeFolders(parent); !made)
            return made;
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return core::namingFile(core::systemError(errno), folder);
    return {};
}

} // namespace

DataPlace dataPlaceFor(const QByteArray &programFolder)
{
    if (!isPackaged(programFolder))
        return {programFolder, {}};
    // /usr/bin/quvera finds /usr/share/quvera/QuveraData.mdb.
    return {userDataFolder(),
            core::folderOf(programFolder) + "/share/quvera/" + store::kDatabaseFileName};
}

core::Status makeMissingFile(const QByteArray &file, const QByteArray &templateFile,
                             const QByteArray &password)
{
    struct stat info {};
    if (::lstat(file.constData(), &info) == 0 || errno != ENOENT)
        return {}; // there, or for the opening to say why not
    if (core::Status folder = makeFolders(core::folderOf(file)); !folder)
        return folder;
    return store::createFromTemplate(templateFile, file, password);
}

} // namespace app
