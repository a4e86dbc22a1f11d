/*
 * Wraps the platform's default SQLite VFS in a pass-through layer, which is registered as the new
 * default so that every connection's files go through guardOpen and guardMethods. Each open file
 * is a GuardFile at the front of the engine's file buffer, with the platform's own file struct
 * right after it. Nearly every method forwards to that inner struct. While armed, the layer
 * refuses and records these calls: opening any named file except the allowed main database,
 * opening with create, writing or truncating a named file, mapping shared memory, and deleting an
 * existing file. disarmFileGuard hands back that record and clears it. installFileGuard must run
 * before connections open for the layer to see them.
 */
#include "fuzz/FileGuard.h"

#include "store/sqlcipher.h"

#include <QFile>
#include <QFileInfo>

#include <new>
#include <string>
#include <utility>

namespace fuzzing {

namespace {

// base comes first, so the engine's sqlite3_file pointer is also a GuardFile pointer. real points
// past this struct, into the platform->szOsFile extra bytes that guard.szOsFile reserves.
struct GuardFile {
    sqlite3_file base;
    sqlite3_file *real;
    std::string name; // empty for a nameless temporary file
};

// This state is shared by every connection in the process. platform is set once, by
// installFileGuard. armed, allowed and refused are set by arm and disarm and read by the
// callbacks.
sqlite3_vfs *platform = nullptr;
sqlite3_vfs guard{};
bool armed = false;
// Compared as a byte string with the exact name the engine passes to xOpen.
std::string allowed;
QStringList refused;

GuardFile *guardOf(sqlite3_file *file)
{
    return reinterpret_cast<GuardFile *>(file);
}

sqlite3_file *realOf(sqlite3_file *file)
{
    return guardOf(file)->real;
}

// Records an entry such as "write /tmp/x/file" and returns the caller's code, so one refusal both
// fails the engine's call and is listed for disarmFileGuard.
int refuse(const char *what, const std::string &name, int code)
{
    refused << QStringLiteral("%1 %2").arg(QLatin1StringView(what), QString::fromStdString(name));
    return code;
}

// Installed only when the inner open set pMethods. The name was built by placement new in
// guardOpen, so its destructor runs by hand: the engine frees the buffer itself.
int fileClose(sqlite3_file *file)
{
    GuardFile *g = guardOf(file);
    const int rc = g->real->pMethods ? g->real->pMethods->xClose(g->real) : SQLITE_OK;
    g->name.~basic_string();
    return rc;
}

int fileRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}

int fileWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    // Nameless temporary files may still be written while armed.
    if (armed && !guardOf(file)->name.empty())
        return refuse("write", guardOf(file)->name, SQLITE_IOERR_WRITE);
    return realOf(file)->pMethods->xWrite(realOf(file), buffer, amount, offset);
}

int fileTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    if (armed && !guardOf(file)->name.empty())
        return refuse("truncate", guardOf(file)->name, SQLITE_IOERR_TRUNCATE);
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}

int fileSync(sqlite3_file *file, int flags)
{
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}

int fileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}

int fileLock(sqlite3_file *file, int level)
{
    return realOf(file)->pMethods->xLock(realOf(file), level);
}

int fileUnlock(sqlite3_file *file, int level)
{
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}

int fileCheckReservedLock(sqlite3_file *file, int *result)
{
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), result);
}

int fileControl(sqlite3_file *file, int op, void *argument)
{
    return realOf(file)->pMethods->xFileControl(realOf(file), op, argument);
}

int fileSectorSize(sqlite3_file *file)
{
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}

int fileDeviceCharacteristics(sqlite3_file *file)
{
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

// Shared memory belongs to write-ahead logging, which reading the program's
// files never needs: its file would appear beside the database.
int fileShmMap(sqlite3_file *file, int page, int size, int extend, void volatile **memory)
{
    if (armed)
        return refuse("shared memory for", guardOf(file)->name, SQLITE_IOERR_SHMMAP);
    // An inner file below version 2 has no shared-memory entries, so the call fails here rather
    // than calling through a slot it lacks.
    if (realOf(file)->pMethods->iVersion < 2)
        return SQLITE_IOERR_SHMMAP;
    return realOf(file)->pMethods->xShmMap(realOf(file), page, size, extend, memory);
}

int fileShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    return realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
}

void fileShmBarrier(sqlite3_file *file)
{
    realOf(file)->pMethods->xShmBarrier(realOf(file));
}

int fileShmUnmap(sqlite3_file *file, int deleteFlag)
{
    // An inner file without shared memory had nothing mapped, so unmapping has nothing to do.
    if (realOf(file)->pMethods->iVersion < 2)
        return SQLITE_OK;
    return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteFlag);
}

int fileFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **page)
{
    // Memory-mapped reads exist from version 3 on. A null page with SQLITE_OK makes the engine
    // read through xRead instead.
    if (realOf(file)->pMethods->iVersion < 3) {
        *page = nullptr;
        return SQLITE_OK;
    }
    return realOf(file)->pMethods->xFetch(realOf(file), offset, amount, page);
}

int fileUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    if (realOf(file)->pMethods->iVersion < 3)
        return SQLITE_OK;
    return realOf(file)->pMethods->xUnfetch(realOf(file), offset, page);
}

// This is a version 3 table with every slot filled. The Shm and Fetch entries check the inner
// file's version before calling through.
const sqlite3_io_methods guardMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

int guardOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    // The engine hands over guard.szOsFile bytes; GuardFile is built at their front, and real
    // points to the rest. base.pMethods starts null, so a refused or failed open leaves the engine
    // no xClose to call.
    auto *g = new (file) GuardFile{
        {nullptr},
        reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + sizeof(GuardFile)),
        name != nullptr ? std::string(name) : std::string()};
    if (armed && name != nullptr) {
        int rc = SQLITE_OK;
        // Refused: any other named file, or the allowed one opened as anything but the main
        // database, such as a journal beside it.
        if (g->name != allowed || (flags & SQLITE_OPEN_MAIN_DB) == 0)
            rc = refuse("open", g->name, SQLITE_CANTOPEN);
        else if ((flags & SQLITE_OPEN_CREATE) != 0)
            rc = refuse("open with the right to create", g->name, SQLITE_CANTOPEN);
        if (rc != SQLITE_OK) {
            g->name.~basic_string();
            return rc;
        }
    }
    // The guard's methods go in exactly when the inner open set its own, because the engine will
    // then call xClose. Otherwise no close will come, so the name is destroyed here.
    const int rc = platform->xOpen(platform, name, g->real, flags, outFlags);
    if (g->real->pMethods != nullptr) {
        g->base.pMethods = &guardMethods;
    } else {
        g->name.~basic_string();
    }
    return rc;
}

int guardDelete(sqlite3_vfs *, const char *name, int syncDirectory)
{
    if (armed) {
        // The engine clears away a log that may not exist (beside an empty
        // file, for one): only deleting a file that is there touches it.
        int exists = 0;
        if (platform->xAccess(platform, name, SQLITE_ACCESS_EXISTS, &exists) == SQLITE_OK &&
            exists == 0)
            return SQLITE_IOERR_DELETE_NOENT;
        // A file that exists is never deleted while armed.
        return refuse("delete", name, SQLITE_IOERR_DELETE);
    }
    return platform->xDelete(platform, name, syncDirectory);
}

int guardAccess(sqlite3_vfs *, const char *name, int flags, int *result)
{
    return platform->xAccess(platform, name, flags, result);
}

int guardFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return platform->xFullPathname(platform, name, size, out);
}

void *guardDlOpen(sqlite3_vfs *, const char *name)
{
    return platform->xDlOpen(platform, name);
}

void guardDlError(sqlite3_vfs *, int size, char *message)
{
    platform->xDlError(platform, size, message);
}

void (*guardDlSym(sqlite3_vfs *, void *library, const char *symbol))(void)
{
    return platform->xDlSym(platform, library, symbol);
}

void guardDlClose(sqlite3_vfs *, void *library)
{
    platform->xDlClose(platform, library);
}

int guardRandomness(sqlite3_vfs *, int size, char *out)
{
    return platform->xRandomness(platform, size, out);
}

int guardSleep(sqlite3_vfs *, int microseconds)
{
    return platform->xSleep(platform, microseconds);
}

int guardCurrentTime(sqlite3_vfs *, double *now)
{
    return platform->xCurrentTime(platform, now);
}

int guardGetLastError(sqlite3_vfs *, int size, char *message)
{
    return platform->xGetLastError(platform, size, message);
}

int guardCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now)
{
    return platform->xCurrentTimeInt64(platform, now);
}

} // namespace

void installFileGuard()
{
    // Later calls return here, keeping the VFS found the first time.
    if (platform != nullptr)
        return;
    platform = sqlite3_vfs_find(nullptr);
    // A version 2 struct fills the fields up to xCurrentTimeInt64, which are all set below.
    guard.iVersion = 2;
    // Room for a GuardFile followed by the platform's own file struct, laid out as guardOpen
    // expects.
    guard.szOsFile = static_cast<int>(sizeof(GuardFile)) + platform->szOsFile;
    guard.mxPathname = platform->mxPathname;
    guard.zName = "quvera-file-guard";
    guard.xOpen = guardOpen;
    guard.xDelete = guardDelete;
    guard.xAccess = guardAccess;
    guard.xFullPathname = guardFullPathname;
    guard.xDlOpen = guardDlOpen;
    guard.xDlError = guardDlError;
    guard.xDlSym = guardDlSym;
    guard.xDlClose = guardDlClose;
    guard.xRandomness = guardRandomness;
    guard.xSleep = guardSleep;
    guard.xCurrentTime = guardCurrentTime;
    guard.xGetLastError = guardGetLastError;
    guard.xCurrentTimeInt64 = guardCurrentTimeInt64;
    // The second argument, 1, makes this the default, so connections that name no VFS use the
    // guard.
    sqlite3_vfs_register(&guard, 1);
}

void armFileGuard(const QString &path)
{
    // canonicalFilePath is empty when the file does not exist, and the path as given is used then.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    allowed = QFile::encodeName(canonical.isEmpty() ? path : canonical).toStdString();
    // Refusals from an earlier armed span are dropped.
    refused.clear();
    armed = true;
}

QStringList disarmFileGuard()
{
    armed = false;
    // Hands back the list and leaves it empty for the next span.
    return std::exchange(refused, {});
}

} // namespace fuzzing
