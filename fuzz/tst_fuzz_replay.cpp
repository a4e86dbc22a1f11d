// The fuzz targets' starting files and every input that once broke a promise of the
// reading path, replayed through the same probe in the ordinary build (and so
// under the sanitizers of the asan build). Each must keep every promise the
// probe checks, and each starting file must read as it was made to.
#include "catalogue/AnswerKeys.h"
#include "fuzz/OpenReadProbe.h"
#include "fuzz/StartingFiles.h"
#include "store/DatabaseLocation.h"
#include "support/DatabasePath.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

enum class Target { Open, Pages };

// The bytes the target hands to the probe.
QByteArray fileFor(Target target, const QByteArray &input)
{
    if (target == Target::Open)
        return input;
    return fuzzing::pageTargetFile(input);
}

QString describe(const QStringList &broken)
{
    return broken.join(QStringLiteral("; "));
}

} // namespace

class FuzzReplayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void inputKeepsThePromises_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<fuzzing::Expect>("expect");

        const QString delivered = testing::databasePath(folder_.path());
        testing::makeAssessmentFile(delivered);
        for (const fuzzing::StartingFile &start : fuzzing::wholeFiles(delivered))
            QTest::addRow("open starting file %s", qPrintable(start.name))
                << Target::Open << start.bytes << start.expect;
        for (const fuzzing::StartingFile &start : fuzzing::plainPages(delivered))
            QTest::addRow("pages starting file %s", qPrintable(start.name))
                << Target::Pages << start.bytes << start.expect;

        const QDir regressions(QStringLiteral(QUVERA_FUZZ_REGRESSIONS));
        for (const auto &[sub, target] :
             {std::pair{"open", Target::Open}, std::pair{"pages", Target::Pages}}) {
            const QDir dir(regressions.filePath(QLatin1StringView(sub)));
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
                if (name.endsWith(QLatin1StringView(".md")))
                    continue;
                QTest::addRow("%s regression %s", sub, qPrintable(name))
                    << target << testing::fileBytes(dir.filePath(name))
                    << fuzzing::Expect::Unpredicted;
            }
        }
    }

    void inputKeepsThePromises()
    {
        QFETCH(Target, target);
        QFETCH(QByteArray, input);
        QFETCH(fuzzing::Expect, expect);

        const fuzzing::Reading reading = probe_.read(fileFor(target, input));
        QVERIFY2(reading.broken.isEmpty(), qPrintable(describe(reading.broken)));

        switch (expect) {
        case fuzzing::Expect::Unpredicted:
            return;
        case fuzzing::Expect::Refused:
            QVERIFY(!reading.opened);
            return;
        default:
            break;
        }
        QVERIFY2(reading.opened, qPrintable(reading.openingError.description));
        QVERIFY(reading.walkedEverything);
        for (const catalogue::Hazard &h : catalogue::hazards()) {
            const std::optional<qint16> grade = reading.grades[static_cast<size_t>(h.number - 1)];
            switch (expect) {
            case fuzzing::Expect::AllZero:
                QCOMPARE(grade, std::optional<qint16>(0));
                break;
            case fuzzing::Expect::ScoresByKey: {
                int largest = 0;
                for (int key = h.baseKey; key < h.baseKey + h.rowCount; ++key)
                    largest = std::max(largest, key % 11);
                QCOMPARE(grade, std::optional<qint16>(static_cast<qint16>(largest)));
                break;
            }
            case fuzzing::Expect::FirstRunRefused:
                QCOMPARE(grade, h.number == 1 ? std::nullopt : std::optional<qint16>(0));
                break;
            default:
                break;
            }
        }
        if (expect == fuzzing::Expect::AllZero || expect == fuzzing::Expect::ScoresByKey) {
            for (int key : catalogue::answerKeys())
                QCOMPARE(reading.answers.value(key),
                         QVariant::fromValue<qlonglong>(
                             expect == fuzzing::Expect::AllZero ? 0 : key % 11));
        }
    }

private:
    QTemporaryDir folder_;
    fuzzing::OpenReadProbe probe_;
};

QTEST_GUILESS_MAIN(FuzzReplayTest)
#include "tst_fuzz_replay.moc"
