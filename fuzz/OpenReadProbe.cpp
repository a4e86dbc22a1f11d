/*
 * Writes fuzzer bytes to a file in a private temporary folder and opens it with the program's own
 * Database code while the file guard is armed. It then walks Parametro and Analise, and reads and
 * grades the run of each catalogued hazard. Each promise the path breaks is appended to
 * Reading::broken as a sentence, together with whatever the guard refused and any change to the
 * file's bytes. readEverything compares runs with the walked values only when both walks reached
 * their end, since a stopped walk leaves answers incomplete. requireKept turns a non-empty list
 * into an abort that the fuzzer keeps.
 */
#include "fuzz/OpenReadProbe.h"

#include "fuzz/FileGuard.h"
#include "grading/Grading.h"
#include "store/AnswerWalks.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/TableCursor.h"
#include "support/DatabasePath.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <limits>

namespace fuzzing {

namespace {

// A walk longer than this has lost its way: no file of a few pages holds as
// many rows.
constexpr int kMostRows = 1 << 20;

void requireDescribed(const core::Error &error, const QString &what, QStringList &broken)
{
    // A zero code and a blank description each count as undescribed, even when the other part is
    // present.
    if (error.code == 0 || error.description.trimmed().isEmpty())
        broken << QStringLiteral(
                      "%1 failed without the engine's number and description (%2, \"%3\")")
                      .arg(what)
                      .arg(error.code)
                      .arg(error.description);
}

// Walks a whole table, reading `fields` of every row. False when the walk
// stopped on an error before the end.
bool walk(store::TableCursor &cursor, std::initializer_list<const char16_t *> fields,
          const QString &table, const std::function<void(qint64, const QVariantList &)> &row,
          QStringList &broken)
{
    // Keys must strictly increase, so a repeated key is reported just like a step backwards.
    std::optional<qint64> previous;
    for (int steps = 0; !cursor.Eof(); ++steps) {
        // steps counts the rows already visited, so the walk gives up on row kMostRows + 2.
        if (steps > kMostRows) {
            broken << QStringLiteral("the walk over %1 does not end").arg(table);
            return false;
        }
        const std::optional<qint64> key = cursor.currentKey();
        if (!key) {
            broken << QStringLiteral("the cursor on %1 has no row before its end").arg(table);
            return false;
        }
        if (previous && *key <= *previous) {
            broken << QStringLiteral("the cursor on %1 went from key %2 to key %3")
                          .arg(table)
                          .arg(*previous)
                          .arg(*key);
            return false;
        }
        previous = key;
        QVariantList values;
        for (const char16_t *field : fields) {
            // Fields are read in the order given, so row receives values in that same order.
            auto value = cursor.Field(field);
            if (!value) {
                requireDescribed(value.error(), QStringLiteral("reading %1").arg(table), broken);
                return false;
            }
            values << *value;
        }
        row(*key, values);
        if (core::Status moved = cursor.MoveNext(); !moved) {
            requireDescribed(moved.error(), QStringLiteral("moving on in %1").arg(table), broken);
            return false;
        }
    }
    return true;
}

// The grade the run must get when it holds only whole numbers and Nulls: the
// largest above 0, or 0; empty when the largest cannot be a grade.
std::optional<std::optional<qint16>> plainGrade(const std::vector<QVariant> &scores)
{
    // Starting at 0 means a run of only Nulls, or only negative scores, is expected to get grade
    // 0.
    qint64 largest = 0;
    for (const QVariant &score : scores) {
        if (score.isNull())
            continue;
        if (score.typeId() != QMetaType::LongLong)
            return std::nullopt; // text, fractions and blobs: not predicted here
        largest = std::max(largest, score.toLongLong());
    }
    // For example, a score of 40000 is above qint16's 32767. The outer optional is then set and
    // the inner one left empty: the expectation is "no grade".
    if (largest > std::numeric_limits<qint16>::max())
        return std::optional<qint16>{};
    return std::optional<qint16>{static_cast<qint16>(largest)};
}

void readEverything(store::Database &database, Reading &reading)
{
    bool complete = true;
    auto company = database.OpenRecordset(u"Parametro");
    if (company) {
        // walk is called first so that it runs even when complete is already false.
        complete =
            walk(
                **company, {u"Data", u"nome", u"Ramo"}, QStringLiteral("Parametro"),
                [&](qint64, const QVariantList &) { ++reading.companyRecords; }, reading.broken) &&
            complete;
    } else {
        requireDescribed(company.error(), QStringLiteral("opening a cursor on Parametro"),
                         reading.broken);
        complete = false;
    }

    auto opened = database.OpenRecordset(u"Analise");
    if (!opened) {
        requireDescribed(opened.error(), QStringLiteral("opening a cursor on Analise"),
                         reading.broken);
        // Without an Analise cursor there is nothing to read runs or grades from, so
        // walkedEverything stays false.
        return;
    }
    store::TableCursor &cursor = **opened;
    complete = walk(
                   cursor, {u"Valor"}, QStringLiteral("Analise"),
                   [&](qint64 key, const QVariantList &values) {
                       // Each key keeps only its Valor value.
                       reading.answers.insert(key, values.first());
                   },
                   reading.broken) &&
               complete;
    reading.walkedEverything = complete;

    for (const catalogue::Hazard &h : catalogue::hazards()) {
        const QString hazard = QStringLiteral("hazard %1").arg(h.number);
        bool present = true;
        // With baseKey 100 and rowCount 3, present needs all of keys 100, 101 and 102 to have been
        // seen by the walk.
        for (int i = 0; i < h.rowCount; ++i)
            present = present && reading.answers.contains(h.baseKey + i);

        // readRun and GradeHazard get the same cursor that the walk left at its end.
        auto run = store::readRun(cursor, h.baseKey, h.rowCount);
        if (run) {
            // The checks run in order: size first, then a run read despite a missing key, then the
            // values one by one. The last two are trusted only after a complete walk.
            if (run->size() != static_cast<size_t>(h.rowCount))
                reading.broken << QStringLiteral("the run of %1 came back with %2 rows")
                                      .arg(hazard)
                                      .arg(run->size());
            else if (complete && !present)
                reading.broken << QStringLiteral("the run of %1 was read although one of its "
                                                 "keys is missing from the table")
                                      .arg(hazard);
            else if (complete) {
                for (int i = 0; i < h.rowCount; ++i) {
                    if ((*run)[static_cast<size_t>(i)] != reading.answers.value(h.baseKey + i))
                        reading.broken << QStringLiteral("the run of %1 holds another value for "
                                                         "key %2 than the table")
                                              .arg(hazard)
                                              .arg(h.baseKey + i);
                }
            }
        } else {
            requireDescribed(run.error(), QStringLiteral("reading the run of %1").arg(hazard),
                             reading.broken);
            // A refusal breaks a promise only when the walk saw every key of the run.
            if (complete && present)
                reading.broken << QStringLiteral("the run of %1 was refused although all its "
                                                 "keys are in the table (%2)")
                                      .arg(hazard, run.error().description);
        }

        auto grade = grading::GradeHazard(cursor, h.number);
        // Hazard numbers start at 1, hence h.number - 1. A refused grading leaves the slot empty.
        if (grade)
            reading.grades[static_cast<size_t>(h.number - 1)] = *grade;
        else
            requireDescribed(grade.error(), QStringLiteral("grading %1").arg(hazard),
                             reading.broken);
        // A grade given for a run that could not be read breaks the rule that grading needs a
        // whole run.
        if (!run && grade)
            reading.broken
                << QStringLiteral("%1 was graded from a run that cannot be read").arg(hazard);
        if (run && complete) {
            // Runs holding text, fractions or blobs give no expectation and are not checked.
            const auto expected = plainGrade(*run);
            const std::optional<qint16> &got = reading.grades[static_cast<size_t>(h.number - 1)];
            // Comparing optionals also catches a grade given where none should be, and a missing
            // grade where one was due.
            if (expected && *expected != got) {
                const auto text = [](const std::optional<qint16> &g) {
                    return g ? QString::number(*g) : QStringLiteral("none");
                };
                reading.broken << QStringLiteral("%1 got grade %2 instead of %3")
                                      .arg(hazard, text(got), text(*expected));
            }
        }
    }
}

} // namespace

// A probe stopped by a broken promise leaves its folder behind, named so.
OpenReadProbe::OpenReadProbe() : dir_(QDir::tempPath() + QStringLiteral("/quvera-probe-XXXXXX"))
{
    // qFatal ends the process, because the probe has nowhere to put its file.
    if (!dir_.isValid())
        qFatal("no temporary folder for the probe");
    // Installed before any file is opened, so the first connection already goes through it.
    installFileGuard();
}

QString OpenReadProbe::filePath() const
{
    return testing::databasePath(dir_.path());
}

Reading OpenReadProbe::read(const QByteArray &fileBytes)
{
    const QString path = filePath();
    {
        QFile file(path);
        // Written with QFile, outside the engine, before arming. A short write is fatal, since the
        // probe would otherwise read other bytes than the input.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(fileBytes) != fileBytes.size())
            qFatal("cannot write the probe's file %s", qPrintable(path));
    }

    Reading reading;
    // Each reading starts with an empty refusal list.
    armFileGuard(path);
    {
        auto opened = store::Database::OpenDatabase(path, store::databasePassword());
        if (opened) {
            reading.opened = true;
            readEverything(**opened, reading);
        } else {
            reading.openingError = opened.error();
            requireDescribed(opened.error(), QStringLiteral("opening the file"), reading.broken);
        }
    } // every cursor and the connection are closed here, still under watch
    // Each refusal reads like "the engine tried to write /path".
    for (const QString &refusal : disarmFileGuard())
        reading.broken << QStringLiteral("the engine tried to %1").arg(refusal);

    QFile file(path);
    // Comparing byte for byte with what was written catches any change the guard did not refuse.
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != fileBytes)
        reading.broken << QStringLiteral("the file is no longer as it was written");
    return reading;
}

void requireKept(const Reading &reading)
{
    // A reading with nothing broken returns normally and the fuzzer goes on.
    if (reading.broken.isEmpty())
        return;
    for (const QString &promise : reading.broken)
        std::fprintf(stderr, "broken: %s\n", promise.toUtf8().constData());
    // abort is what the fuzzer counts as a crash, so it keeps the input.
    std::abort();
}

} // namespace fuzzing
