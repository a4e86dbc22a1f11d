// The writing side of the crash test: opens an assessment file and stores
// answers through the program's own walks, one write after another, until it is
// killed. Resets are written as the screening form writes them: a run in one
// transaction, and the resets of an opening together in one more around them;
// "Limpar dados" as the company form writes it, every row in one transaction.
// Usage: quvera_crash_writer FILE START [KILLPOINT]
//
// Once the file is open it gives every run scores other than 0, in one
// transaction, so that the resets find something to reset, and prints "ready".
// For every write, that first one included, it prints
//   begin <what> <key>=<value> <key>=<value> ...
// listing the rows the write stores, in the order it stores them, and "end"
// when the write has returned. Each line goes out in one write(2) of less than
// PIPE_BUF bytes, so a kill leaves every line in the pipe whole or not at all.
//
// With a KILLPOINT (<moment>:<n>) it makes no random writes: after "ready" it
// stores screening codes other than 0, so that every answer holds a value other
// than 0, then clears every answer and kills itself with SIGKILL at the n-th
// moment of that kind inside the clearing, after printing "at KILLPOINT":
//   row             a row of Analise changed (the engine's update hook)
//   commit          the commit about to begin (the engine's commit hook)
//   journal-sync    the journal synced to disk
//   file-write      a page written into the file
//   file-sync       the file synced to disk
//   journal-delete  the journal deleted
// The last four are seen through a layer over the engine's file system that
// passes every call on unchanged.
#include "catalogue/AnswerKeys.h"
#include "catalogue/HazardCatalogue.h"
#include "store/AnswerWalks.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/TableCursor.h"
#include "store/sqlcipher.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

void say(std::string line)
{
    line += '\n';
    const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
    if (written != static_cast<ssize_t>(line.size()))
        std::_Exit(3);
}

[[noreturn]] void fail(const char *what, const core::Error &error)
{
    std::fprintf(stderr, "%s failed: %d %s\n", what, error.code,
                 error.description.toUtf8().constData());
    std::exit(1);
}

using Values = std::vector<std::optional<qint16>>;

// The moment of the clearing at which the writer kills itself.
enum class Moment { Row, Commit, JournalSync, FileWrite, FileSync, JournalDelete };

struct KillPoint {
    std::string text; // as given, printed on arrival
    Moment moment;
    int count; // the n-th moment of its kind
    bool armed = false;
    int seen = 0;
};

std::optional<KillPoint> killPoint;

std::optional<KillPoint> parseKillPoint(const char *text)
{
    static const std::pair<const char *, Moment> kMoments[] = {
        {"row", Moment::Row},
        {"commit", Moment::Commit},
        {"journal-sync", Moment::JournalSync},
        {"file-write", Moment::FileWrite},
        {"file-sync", Moment::FileSync},
        {"journal-delete", Moment::JournalDelete},
    };
    const char *colon = std::strchr(text, ':');
    if (colon == nullptr)
        return std::nullopt;
    const std::string name(text, colon);
    char *end = nullptr;
    const long count = std::strtol(colon + 1, &end, 10);
    if (*end != '\0' || count < 1 || count > 100000)
        return std::nullopt;
    for (const auto &[known, moment] : kMoments) {
        if (name == known)
            return KillPoint{text, moment, static_cast<int>(count)};
    }
    return std::nullopt;
}

// Called at every moment of the given kind; kills the process at the chosen
// one while the clearing runs.
void reached(Moment moment)
{
    if (!killPoint || !killPoint->armed || killPoint->moment != moment ||
        ++killPoint->seen != killPoint->count)
        return;
    say("at " + killPoint->text);
    ::kill(::getpid(), SIGKILL);
    std::_Exit(6); // not reached
}

// The layer over the engine's default file system: every call goes to the
// file system below; the moments of the main file and its journal are told to
// reached() once the call has succeeded.
sqlite3_vfs *baseVfs = nullptr;
sqlite3_vfs watchingVfs;
sqlite3_io_methods watchingMethods;

struct WatchedFile {
    sqlite3_file base;
    sqlite3_file *real; // the file below, in the same allocation, after this
    bool isMain;
    bool isJournal;
};

sqlite3_file *below(sqlite3_file *file)
{
    return reinterpret_cast<WatchedFile *>(file)->real;
}

int watchedOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *watched = reinterpret_cast<WatchedFile *>(file);
    watched->real = reinterpret_cast<sqlite3_file *>(watched + 1);
    watched->isMain = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    watched->isJournal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
    const int rc = baseVfs->xOpen(baseVfs, name, watched->real, flags, outFlags);
    watched->base.pMethods = watched->real->pMethods != nullptr ? &watchingMethods : nullptr;
    return rc;
}

int watchedDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    const int rc = baseVfs->xDelete(baseVfs, name, syncDir);
    const size_t length = std::strlen(name);
    if (rc == SQLITE_OK && length > 8 && std::strcmp(name + length - 8, "-journal") == 0)
        reached(Moment::JournalDelete);
    return rc;
}

void installWatchingVfs()
{
    baseVfs = sqlite3_vfs_find(nullptr);
    if (baseVfs == nullptr) {
        std::fprintf(stderr, "no file system to watch\n");
        std::exit(1);
    }
    watchingVfs = *baseVfs;
    watchingVfs.pNext = nullptr;
    watchingVfs.zName = "quvera-crash-watch";
    watchingVfs.szOsFile = static_cast<int>(sizeof(WatchedFile)) + baseVfs->szOsFile;
    watchingVfs.xOpen = watchedOpen;
    watchingVfs.xDelete = watchedDelete;

    // Version 1: no shared memory and no memory mapping, which the rollback
    // journal the store uses does not need.
    watchingMethods = sqlite3_io_methods{};
    watchingMethods.iVersion = 1;
    watchingMethods.xClose = [](sqlite3_file *f) {
        return below(f)->pMethods->xClose(below(f));
    };
    watchingMethods.xRead = [](sqlite3_file *f, void *data, int amount, sqlite3_int64 offset) {
        return below(f)->pMethods->xRead(below(f), data, amount, offset);
    };
    watchingMethods.xWrite = [](sqlite3_file *f, const void *data, int amount,
                                sqlite3_int64 offset) {
        const int rc = below(f)->pMethods->xWrite(below(f), data, amount, offset);
        if (rc == SQLITE_OK && reinterpret_cast<WatchedFile *>(f)->isMain)
            reached(Moment::FileWrite);
        return rc;
    };
    watchingMethods.xTruncate = [](sqlite3_file *f, sqlite3_int64 size) {
        return below(f)->pMethods->xTruncate(below(f), size);
    };
    watchingMethods.xSync = [](sqlite3_file *f, int flags) {
        const int rc = below(f)->pMethods->xSync(below(f), flags);
        const auto *watched = reinterpret_cast<WatchedFile *>(f);
        if (rc == SQLITE_OK && watched->isMain)
            reached(Moment::FileSync);
        else if (rc == SQLITE_OK && watched->isJournal)
            reached(Moment::JournalSync);
        return rc;
    };
    watchingMethods.xFileSize = [](sqlite3_file *f, sqlite3_int64 *size) {
        return below(f)->pMethods->xFileSize(below(f), size);
    };
    watchingMethods.xLock = [](sqlite3_file *f, int lock) {
        return below(f)->pMethods->xLock(below(f), lock);
    };
    watchingMethods.xUnlock = [](sqlite3_file *f, int lock) {
        return below(f)->pMethods->xUnlock(below(f), lock);
    };
    watchingMethods.xCheckReservedLock = [](sqlite3_file *f, int *reserved) {
        return below(f)->pMethods->xCheckReservedLock(below(f), reserved);
    };
    watchingMethods.xFileControl = [](sqlite3_file *f, int op, void *arg) {
        return below(f)->pMethods->xFileControl(below(f), op, arg);
    };
    watchingMethods.xSectorSize = [](sqlite3_file *f) {
        return below(f)->pMethods->xSectorSize(below(f));
    };
    watchingMethods.xDeviceCharacteristics = [](sqlite3_file *f) {
        return below(f)->pMethods->xDeviceCharacteristics(below(f));
    };
    if (sqlite3_vfs_register(&watchingVfs, 1) != SQLITE_OK) {
        std::fprintf(stderr, "cannot install the watching file system\n");
        std::exit(1);
    }
}

// The rows and the commit, seen through the engine's hooks on the connection.
void watchConnection(sqlite3 *db)
{
    sqlite3_update_hook(
        db,
        [](void *, int operation, const char *, const char *table, sqlite3_int64) {
            if (operation == SQLITE_UPDATE && std::strcmp(table, "Analise") == 0)
                reached(Moment::Row);
        },
        nullptr);
    sqlite3_commit_hook(
        db,
        [](void *) {
            reached(Moment::Commit);
            return 0; // the commit goes on
        },
        nullptr);
}

class Writer {
public:
    Writer(store::Database &database, store::TableCursor &cursor, unsigned start)
        : database_(database), cursor_(cursor), random_(start)
    {
    }

    // Every run given scores other than 0, in one transaction.
    void fillRuns()
    {
        std::vector<Values> runs;
        std::string line = "begin fill";
        for (const catalogue::Hazard &h : catalogue::hazards()) {
            Values scores;
            for (int i = 0; i < h.rowCount; ++i)
                scores.emplace_back(static_cast<qint16>(pick(1, 32767)));
            line += rows(h.baseKey, scores);
            runs.push_back(std::move(scores));
        }
        say(line);
        const core::Status filled = store::writeTogether(database_, [&] {
            for (const catalogue::Hazard &h : catalogue::hazards()) {
                const Values &scores = runs[static_cast<size_t>(h.number - 1)];
                if (core::Status s = store::writeRun(cursor_, h.baseKey, scores); !s)
                    return s;
            }
            return core::Status{};
        });
        if (!filled)
            fail("fill", filled.error());
        say("end");
    }

    // One write, chosen at random: a questionnaire saved, a questionnaire reset
    // by "Não", the resets of an opening with "Não" stored, the screening
    // answers saved, or every answer cleared.
    void writeOne()
    {
        const int choice = pick(0, 99);
        if (choice < 45)
            saveQuestionnaire();
        else if (choice < 65)
            resetQuestionnaire();
        else if (choice < 80)
            restoreScreening();
        else if (choice < 95)
            saveScreening();
        else
            clearEverything();
    }

    // Screening codes other than 0 (in one transaction: one durable commit
    // rather than fifteen), then every answer cleared with the kill point
    // armed: the writer dies inside the clearing.
    void clearUntilKilled()
    {
        const Values codes(catalogue::kScreeningKeyCount, qint16{1});
        say(announce("first", 1, codes));
        if (core::Status s = store::writeTogether(
                database_, [&] { return store::writeFirstRows(cursor_, codes); });
            !s)
            fail("writeFirstRows", s.error());
        say("end");
        killPoint->armed = true;
        clearEverything();
        std::fprintf(stderr, "the clearing ended before %s\n", killPoint->text.c_str());
        std::exit(5);
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // Mostly a new number; now and then an empty value, which keeps its row.
    Values values(int count)
    {
        Values result;
        for (int i = 0; i < count; ++i) {
            if (pick(0, 5) == 0)
                result.emplace_back();
            else
                result.emplace_back(static_cast<qint16>(pick(-32768, 32767)));
        }
        return result;
    }

    static std::string rows(int firstKey, const Values &values)
    {
        std::string line;
        for (size_t i = 0; i < values.size(); ++i) {
            if (values[i])
                line += ' ' + std::to_string(firstKey + static_cast<int>(i)) + '=' +
                        std::to_string(*values[i]);
        }
        return line;
    }

    static std::string announce(const char *what, int firstKey, const Values &values)
    {
        return std::string("begin ") + what + rows(firstKey, values);
    }

    const catalogue::Hazard &anyHazard()
    {
        return catalogue::hazard(pick(1, catalogue::kHazardCount));
    }

    void saveQuestionnaire()
    {
        const catalogue::Hazard &h = anyHazard();
        const Values scores = values(h.rowCount);
        say(announce("run", h.baseKey, scores));
        if (core::Status s = store::writeRun(cursor_, h.baseKey, scores); !s)
            fail("writeRun", s.error());
        say("end");
    }

    core::Status resetInOneTransaction(const catalogue::Hazard &h)
    {
        return store::writeTogether(
            database_, [&] { return store::resetRun(cursor_, h.baseKey, h.rowCount); });
    }

    static std::string zeros(const catalogue::Hazard &h)
    {
        std::string rows;
        for (int key = h.baseKey; key < h.baseKey + h.rowCount; ++key)
            rows += ' ' + std::to_string(key) + "=0";
        return rows;
    }

    void resetQuestionnaire()
    {
        const catalogue::Hazard &h = anyHazard();
        say("begin reset" + zeros(h));
        if (core::Status s = resetInOneTransaction(h); !s)
            fail("resetRun", s.error());
        say("end");
    }

    // The screening form's opening: the fifteen codes read, and the run of
    // each hazard stored as "Não" reset, all in one transaction.
    void restoreScreening()
    {
        std::vector<const catalogue::Hazard *> nao;
        for (const catalogue::Hazard &h : catalogue::hazards()) {
            if (pick(0, 1) == 0)
                nao.push_back(&h);
        }
        std::string line = "begin restore";
        for (const catalogue::Hazard *h : nao)
            line += zeros(*h);
        say(line);
        store::WriteTransaction restoring(database_);
        if (!restoring.begun())
            fail("begin", restoring.begun().error());
        auto next = nao.cbegin();
        for (int n = 1; n <= catalogue::kHazardCount; ++n) {
            if (core::Status s = cursor_.Seek(u"=", static_cast<qint16>(n)); !s)
                fail("Seek", s.error());
            if (auto code = cursor_.Field(u"Valor"); !code)
                fail("Field", code.error());
            if (next != nao.cend() && (*next)->number == n) {
                if (core::Status s = resetInOneTransaction(**next); !s)
                    fail("resetRun", s.error());
                ++next;
            }
        }
        if (core::Status s = restoring.commit(); !s)
            fail("commit", s.error());
        say("end");
    }

    void saveScreening()
    {
        const Values codes = values(catalogue::kScreeningKeyCount);
        say(announce("first", 1, codes));
        if (core::Status s = store::writeFirstRows(cursor_, codes); !s)
            fail("writeFirstRows", s.error());
        say("end");
    }

    void clearEverything()
    {
        std::string line = "begin clear";
        for (int key : catalogue::answerKeys())
            line += ' ' + std::to_string(key) + "=0";
        say(line);
        // As "Limpar dados" stores it: every row in one transaction.
        if (core::Status s =
                store::writeTogether(database_, [&] { return store::clearAll(cursor_); });
            !s)
            fail("clearAll", s.error());
        say("end");
    }

    store::Database &database_;
    store::TableCursor &cursor_;
    std::mt19937 random_;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: quvera_crash_writer FILE START [KILLPOINT]\n");
        return 2;
    }
    if (argc == 4) {
        killPoint = parseKillPoint(argv[3]);
        if (!killPoint) {
            std::fprintf(stderr, "not a kill point: %s\n", argv[3]);
            return 2;
        }
        installWatchingVfs();
    }
    auto opened =
        store::Database::OpenDatabase(QString::fromLocal8Bit(argv[1]), store::databasePassword());
    if (!opened)
        fail("OpenDatabase", opened.error());
    auto cursor = opened.value()->OpenRecordset(u"Analise");
    if (!cursor)
        fail("OpenRecordset", cursor.error());
    if (core::Status s = (*cursor)->SetIndex(u"PrimaryKey"); !s)
        fail("SetIndex", s.error());
    if (killPoint)
        watchConnection(opened.value()->handle());

    // Ends with the test that started it, should the test die first.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 4;

    Writer writer(*opened.value(), **cursor,
                  static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    writer.fillRuns();
    say("ready");
    if (killPoint)
        writer.clearUntilKilled();
    for (int i = 0; i < 100000; ++i)
        writer.writeOne();
    return 0;
}
