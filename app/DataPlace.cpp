#include "app/DataPlace.h"

#include "core/FilePath.h"
#include "core/SystemError.h"
#include "store/AssessmentFile.h"
#include "store/DatabaseLocation.h"

#include <QtGlobal>

#include <cerrno>
#include <sys/stat.h>
#include <vector>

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

// mkdir -p, the last folder private to the user; `made` gets each folder
// made, outermost first.
core::Status makeFolders(const QByteArray &folder, std::vector<QByteArray> &made)
{
    struct stat info {};
    if (::stat(folder.constData(), &info) == 0)
        return {};
    const QByteArray parent = core::folderOf(folder);
    if (parent != folder && parent != "/" && parent != ".")
        if (core::Status parentMade = makeFolders(parent, made); !parentMade)
            return parentMade;
    if (::mkdir(folder.constData(), 0700) == 0)
        made.push_back(folder);
    else if (errno != EEXIST)
        return core::namingFile(core::systemError(errno), folder);
    return {};
}

// Takes back the folders made for a file that could not be made: each only
// while empty, so nothing put there meanwhile is lost.
void removeFolders(const std::vector<QByteArray> &made)
{
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
        ::rmdir(folder->constData());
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
    // A first start whose template cannot be used leaves nothing behind.
    std::vector<QByteArray> made;
    if (core::Status folder = makeFolders(core::folderOf(file), made); !folder) {
        removeFolders(made);
        return folder;
    }
    core::Status created = store::createFromTemplate(templateFile, file, password);
    if (!created)
        removeFolders(made);
    return created;
}

} // namespace app
