// The writing side of the crash test: opens an assessment file and stores
// answers through the program's own walks, one write after another, until it is
// killed. Resets are written as the screening form writes them: a run in one
// transaction, and the resets of an opening together in one more around them.
// Usage: quvera_crash_writer FILE START
//
// Once the file is open it gives every run scores other than 0, in one
// transaction, so that the resets find something to reset, and prints "ready".
// For every write, that first one included, it prints
//   begin <what> <key>=<value> <key>=<value> ...
// listing the rows the write stores, in the order it stores them, and "end"
// when the write has returned. Each line goes out in one write(2) of less than
// PIPE_BUF bytes, so a kill leaves every line in the pipe whole or not at all.
#include "screening/AnswerKeys.h"
#include "screening/HazardCatalogue.h"
#include "store/AnswerWalks.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/TableCursor.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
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

[[noreturn]] void fail(const char *what, const store::Error &error)
{
    std::fprintf(stderr, "%s failed: %d %s\n", what, error.code,
                 error.description.toUtf8().constData());
    std::exit(1);
}

using Values = std::vector<std::optional<qint16>>;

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
        const store::Status filled = store::writeTogether(database_, [&] {
            for (const catalogue::Hazard &h : catalogue::hazards()) {
                const Values &scores = runs[static_cast<size_t>(h.number - 1)];
                if (store::Status s = store::writeRun(cursor_, h.baseKey, scores); !s)
                    return s;
            }
            return store::Status{};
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
        if (store::Status s = store::writeRun(cursor_, h.baseKey, scores); !s)
            fail("writeRun", s.error());
        say("end");
    }

    store::Status resetInOneTransaction(const catalogue::Hazard &h)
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
        if (store::Status s = resetInOneTransaction(h); !s)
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
            if (store::Status s = cursor_.Seek(u"=", static_cast<qint16>(n)); !s)
                fail("Seek", s.error());
            if (auto code = cursor_.Field(u"Valor"); !code)
                fail("Field", code.error());
            if (next != nao.cend() && (*next)->number == n) {
                if (store::Status s = resetInOneTransaction(**next); !s)
                    fail("resetRun", s.error());
                ++next;
            }
        }
        if (store::Status s = restoring.commit(); !s)
            fail("commit", s.error());
        say("end");
    }

    void saveScreening()
    {
        const Values codes = values(catalogue::kScreeningKeyCount);
        say(announce("first", 1, codes));
        if (store::Status s = store::writeFirstRows(cursor_, codes); !s)
            fail("writeFirstRows", s.error());
        say("end");
    }

    void clearEverything()
    {
        std::string line = "begin clear";
        for (int key : catalogue::answerKeys())
            line += ' ' + std::to_string(key) + "=0";
        say(line);
        if (store::Status s = store::clearAll(cursor_); !s)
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: quvera_crash_writer FILE START\n");
        return 2;
    }
    auto opened =
        store::Database::OpenDatabase(QString::fromLocal8Bit(argv[1]), store::databasePassword());
    if (!opened)
        fail("OpenDatabase", opened.error());
    auto cursor = opened.value()->OpenRecordset(u"Analise");
    if (!cursor)
        fail("OpenRecordset", cursor.error());
    if (store::Status s = (*cursor)->SetIndex(u"PrimaryKey"); !s)
        fail("SetIndex", s.error());

    // Ends with the test that started it, should the test die first.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 4;

    Writer writer(*opened.value(), **cursor,
                  static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    writer.fillRuns();
    say("ready");
    for (int i = 0; i < 100000; ++i)
        writer.writeOne();
    return 0;
}
