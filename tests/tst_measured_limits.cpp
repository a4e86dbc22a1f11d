// The computations of the measured agents in catalogue/: noise by NR-15's
// Anexos 1 and 2 and by NHO-01, heat by Anexo 3 (2019), vibration by Anexo 8,
// chemical agents and dust by Anexos 11 and 12, the refusals of wrong input,
// the reading of Brazilian decimals and the display of the results. Every
// expected number is written out, worked by hand from the source named.
#include "catalogue/ChemicalExposure.h"
#include "catalogue/HeatExposure.h"
#include "catalogue/MeasuredValues.h"
#include "catalogue/NoiseExposure.h"
#include "catalogue/VibrationExposure.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

using Periods = std::vector<catalogue::NoisePeriod>;
using Situations = std::vector<catalogue::HeatSituation>;
using Samples = std::vector<catalogue::ChemicalSample>;
Q_DECLARE_METATYPE(Periods)
Q_DECLARE_METATYPE(Situations)
Q_DECLARE_METATYPE(Samples)
Q_DECLARE_METATYPE(catalogue::VibrationMeasure)
Q_DECLARE_METATYPE(catalogue::DustFraction)

namespace {

// Hand-worked values carry ten significant digits at most.
bool near(double actual, double expected)
{
    return std::abs(actual - expected) < 1e-6;
}
#define QCOMPARE_NEAR(actual, expected)                                                            \
    QVERIFY2(near((actual), (expected)), qPrintable(QStringLiteral("%1 is %2, not %3")             \
                                                        .arg(QLatin1String(#actual))               \
                                                        .arg((actual), 0, 'g', 12)                 \
                                                        .arg((expected), 0, 'g', 12)))

QString text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

catalogue::HeatSituation indoors(double tbn, double tg, double minutes, double rate)
{
    return {tbn, tg, 0, false, minutes, rate};
}

} // namespace

class MeasuredLimitsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // NR-15, Anexo 1, Quadro: every row, and a whole row's time is a dose of 1
    // that is not above the limit.
    void nr15NoiseRows_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("minutes");
        const int rows[][2] = {{85, 480}, {86, 420}, {87, 360}, {88, 300}, {89, 270}, {90, 240},
                               {91, 210}, {92, 180}, {93, 160}, {94, 135}, {95, 120}, {96, 105},
                               {98, 75},  {100, 60}, {102, 45}, {104, 35}, {105, 30}, {106, 25},
                               {108, 20}, {110, 15}, {112, 10}, {114, 8},  {115, 7}};
        for (const auto &row : rows)
            QTest::addRow("%d dB(A)", row[0]) << double(row[0]) << double(row[1]);
    }
    void nr15NoiseRows()
    {
        QFETCH(double, level);
        QFETCH(double, minutes);
        QCOMPARE(catalogue::nr15NoiseTable().size(), std::size_t(23));
        const std::optional<double> allowed = catalogue::nr15AllowedMinutes(level);
        QVERIFY(allowed.has_value());
        QCOMPARE(*allowed, minutes);
        const auto result = catalogue::assessNr15Noise({{{level, minutes}}, 480});
        QVERIFY(result.ok());
        QVERIFY(result.value.dose.has_value());
        QCOMPARE_NEAR(*result.value.dose, 1.0);
        QVERIFY(!result.value.aboveLimit);
        QVERIFY(!result.value.graveAndImminentRisk);
    }

    // Anexo 1, item 4: a level between rows takes the next higher row's time;
    // below 85 dB(A) there is none, nor above 115 dB(A).
    void nr15LevelsBetweenRows_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("minutes"); // -1: no time
        QTest::newRow("97 takes 98's 1 h 15") << 97.0 << 75.0;
        QTest::newRow("85,5 takes 86's 7 h") << 85.5 << 420.0;
        QTest::newRow("99 takes 100's 1 h") << 99.0 << 60.0;
        QTest::newRow("113 takes 114's 8 min") << 113.0 << 8.0;
        QTest::newRow("84,9: no limit") << 84.9 << -1.0;
        QTest::newRow("115,1: no time allowed") << 115.1 << -1.0;
    }
    void nr15LevelsBetweenRows()
    {
        QFETCH(double, level);
        QFETCH(double, minutes);
        const std::optional<double> allowed = catalogue::nr15AllowedMinutes(level);
        if (minutes < 0) {
            QVERIFY(!allowed.has_value());
        } else {
            QVERIFY(allowed.has_value());
            QCOMPARE(*allowed, minutes);
        }
    }

    // Anexo 1, item 6: C1/T1 + C2/T2 + ..., above 1 exceeds the limit.
    void nr15NoiseDose_data()
    {
        QTest::addColumn<Periods>("periods");
        QTest::addColumn<double>("dose"); // -1: none, a level above 115 dB(A)
        QTest::addColumn<bool>("aboveLimit");
        QTest::addColumn<bool>("grave");
        QTest::newRow("85 dB(A) for 8 h: 480/480") << Periods{{85, 480}} << 1.0 << false << false;
        QTest::newRow("86 dB(A) for 7 h: 420/420") << Periods{{86, 420}} << 1.0 << false << false;
        // 480 / 420 = 1,142857142857
        QTest::newRow("86 dB(A) for 8 h") << Periods{{86, 480}} << 1.142857142857 << true << false;
        // 80 / 75 = 1,066666666667
        QTest::newRow("97 dB(A) for 80 min, by 98's 75 min")
            << Periods{{97, 80}} << 1.066666666667 << true << false;
        // 120/240 + 60/120 + 15/60 = 0,5 + 0,5 + 0,25
        QTest::newRow("90 for 2 h, 95 for 1 h, 100 for 15 min")
            << Periods{{90, 120}, {95, 60}, {100, 15}} << 1.25 << true << false;
        // 240/480 + 120/240 = 0,5 + 0,5: exactly the limit
        QTest::newRow("85 for 4 h and 90 for 2 h")
            << Periods{{85, 240}, {90, 120}} << 1.0 << false << false;
        // 80 dB(A) adds nothing; 150/300 = 0,5
        QTest::newRow("80 for 4 h and 88 for 2 h 30")
            << Periods{{80, 240}, {88, 150}} << 0.5 << false << false;
        QTest::newRow("115 dB(A) for its 7 min") << Periods{{115, 7}} << 1.0 << false << false;
        // 8 / 7 = 1,142857142857
        QTest::newRow("115 dB(A) for 8 min")
            << Periods{{115, 8}} << 1.142857142857 << true << false;
        QTest::newRow("116 dB(A) for 1 min") << Periods{{116, 1}} << -1.0 << true << true;
    }
    void nr15NoiseDose()
    {
        QFETCH(Periods, periods);
        QFETCH(double, dose);
        QFETCH(bool, aboveLimit);
        QFETCH(bool, grave);
        const auto result = catalogue::assessNr15Noise({periods, 480});
        QVERIFY2(result.ok(), result.problem.c_str());
        if (dose < 0) {
            QVERIFY(!result.value.dose.has_value());
        } else {
            QVERIFY(result.value.dose.has_value());
            QCOMPARE_NEAR(*result.value.dose, dose);
        }
        QCOMPARE(result.value.aboveLimit, aboveLimit);
        QCOMPARE(result.value.graveAndImminentRisk, grave);
        QCOMPARE(catalogue::esocialCode(result.value.unit), 1);
    }

    // A dosimeter's dose projected to the shift, and its equivalent level
    // 16,61 · log10(D/100 · 480/T) + 85.
    void nr15Dosimeter_data()
    {
        QTest::addColumn<double>("dosePercent");
        QTest::addColumn<double>("measured");
        QTest::addColumn<double>("shift");
        QTest::addColumn<double>("projected");
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("aboveLimit");
        // 25 · 480/120 = 100; 16,61 · log10(1) + 85 = 85
        QTest::newRow("25 % in 2 h of 8 h") << 25.0 << 120.0 << 480.0 << 100.0 << 85.0 << false;
        // 60 · 480/240 = 120; 16,61 · log10(1,2) + 85 = 86,315200497
        QTest::newRow("60 % in 4 h of 8 h")
            << 60.0 << 240.0 << 480.0 << 120.0 << 86.315200497 << true;
        // 100 · 360/360 = 100; 16,61 · log10(480/360) + 85 = 87,075232415
        QTest::newRow("100 % over a 6 h shift")
            << 100.0 << 360.0 << 360.0 << 100.0 << 87.075232415 << false;
        // 80 · 440/400 = 88; 16,61 · log10(0,88 · 480/440) + 85 = 84,705525181
        QTest::newRow("80 % in 400 of 440 min")
            << 80.0 << 400.0 << 440.0 << 88.0 << 84.705525181 << false;
    }
    void nr15Dosimeter()
    {
        QFETCH(double, dosePercent);
        QFETCH(double, measured);
        QFETCH(double, shift);
        QFETCH(double, projected);
        QFETCH(double, level);
        QFETCH(bool, aboveLimit);
        const auto result = catalogue::assessNr15Dosimeter({dosePercent, measured, shift});
        QVERIFY2(result.ok(), result.problem.c_str());
        QCOMPARE_NEAR(result.value.projectedDosePercent, projected);
        QCOMPARE_NEAR(result.value.equivalentLevelDbA, level);
        QCOMPARE(result.value.aboveLimit, aboveLimit);
        QCOMPARE(catalogue::esocialCode(result.value.unit), 1);
    }

    // NR-15, Anexo 2: 130 dB linear or 120 dB(C) fast; grave and imminent risk
    // above 140 dB linear or 130 dB(C).
    void impactNoise_data()
    {
        QTest::addColumn<bool>("linear");
        QTest::addColumn<double>("peak");
        QTest::addColumn<bool>("aboveLimit");
        QTest::addColumn<bool>("grave");
        QTest::addColumn<int>("unit");
        QTest::newRow("130 dB linear") << true << 130.0 << false << false << 2;
        QTest::newRow("130,1 dB linear") << true << 130.1 << true << false << 2;
        QTest::newRow("140 dB linear") << true << 140.0 << true << false << 2;
        QTest::newRow("140,1 dB linear") << true << 140.1 << true << true << 2;
        QTest::newRow("120 dB(C)") << false << 120.0 << false << false << 3;
        QTest::newRow("120,1 dB(C)") << false << 120.1 << true << false << 3;
        QTest::newRow("130 dB(C)") << false << 130.0 << true << false << 3;
        QTest::newRow("130,1 dB(C)") << false << 130.1 << true << true << 3;
    }
    void impactNoise()
    {
        QFETCH(bool, linear);
        QFETCH(double, peak);
        QFETCH(bool, aboveLimit);
        QFETCH(bool, grave);
        QFETCH(int, unit);
        const auto result = catalogue::assessImpactNoise(
            peak, linear ? catalogue::ImpactWeighting::Linear : catalogue::ImpactWeighting::CFast);
        QVERIFY2(result.ok(), result.problem.c_str());
        QCOMPARE(result.value.limitDb, linear ? 130.0 : 120.0);
        QCOMPARE(result.value.aboveLimit, aboveLimit);
        QCOMPARE(result.value.graveAndImminentRisk, grave);
        QCOMPARE(catalogue::esocialCode(result.value.unit), unit);
    }

    // NHO-01: T = 480 / 2^((L − 85)/3), threshold 80 dB(A);
    // NE = 10 log(480/TE · D/100) + 85, NEN = NE + 10 log(TE/480).
    void nho01Periods_data()
    {
        QTest::addColumn<Periods>("periods");
        QTest::addColumn<double>("dose");
        QTest::addColumn<double>("te");
        QTest::addColumn<double>("ne");
        QTest::addColumn<double>("nen");
        QTest::addColumn<bool>("aboveAction");
        QTest::addColumn<bool>("aboveLimit");
        QTest::newRow("85 dB(A) for 8 h")
            << Periods{{85, 480}} << 100.0 << 480.0 << 85.0 << 85.0 << true << false;
        // T = 240; NE = 10 log(2) + 85 = 88,010299957; NEN = 85
        QTest::newRow("88 dB(A) for 4 h")
            << Periods{{88, 240}} << 100.0 << 240.0 << 88.010299957 << 85.0 << true << false;
        // 79 dB(A) does not count, its minutes do: D = 240/480 = 50 %, TE = 480,
        // NE = NEN = 10 log(0,5) + 85 = 81,989700043, the action level itself
        QTest::newRow("79 dB(A) not counted") << Periods{{79, 240}, {85, 240}} << 50.0 << 480.0
                                              << 81.989700043 << 81.989700043 << false << false;
        // T = 480 · 2^(5/3); D = 100 / 2^(5/3) = 31,498026247;
        // NE = NEN = 10 log(0,31498026247) + 85 = 79,982833406 (q = 3 is not
        // exactly 10 log 2)
        QTest::newRow("80 dB(A), the threshold, counts")
            << Periods{{80, 480}} << 31.498026247 << 480.0 << 79.982833406 << 79.982833406 << false
            << false;
        // 91 dB(A): T = 120; 120 min is 100 %, plus 94 dB(A) for 30 min (T = 60): 150 %
        // TE = 150; NE = 10 log(480/150 · 1,5) + 85 = 10 log(4,8) + 85 = 91,812412374;
        // NEN = 10 log(1,5) + 85 = 86,760912591
        QTest::newRow("91 for 2 h and 94 for 30 min")
            << Periods{{91, 120}, {94, 30}} << 150.0 << 150.0 << 91.812412374 << 86.760912591
            << true << true;
    }
    void nho01Periods()
    {
        QFETCH(Periods, periods);
        QFETCH(double, dose);
        QFETCH(double, te);
        QFETCH(double, ne);
        QFETCH(double, nen);
        QFETCH(bool, aboveAction);
        QFETCH(bool, aboveLimit);
        const auto result = catalogue::assessNho01({periods, 480});
        QVERIFY2(result.ok(), result.problem.c_str());
        QCOMPARE_NEAR(result.value.dosePercent, dose);
        QCOMPARE_NEAR(result.value.effectiveMinutes, te);
        QVERIFY(result.value.neDbA.has_value() && result.value.nenDbA.has_value());
        QCOMPARE_NEAR(*result.value.neDbA, ne);
        QCOMPARE_NEAR(*result.value.nenDbA, nen);
        QCOMPARE(result.value.aboveActionLevel, aboveAction);
        QCOMPARE(result.value.aboveLimit, aboveLimit);
        QCOMPARE(catalogue::esocialCode(result.value.unit), 4);
        QCOMPARE(QByteArray(result.value.technique), QByteArray("NHO-01"));
    }

    void nho01NothingAboveThreshold()
    {
        const auto result = catalogue::assessNho01({{{79.9, 480}}, 480});
        QVERIFY2(result.ok(), result.problem.c_str());
        QCOMPARE(result.value.dosePercent, 0.0);
        QCOMPARE(result.value.effectiveMinutes, 480.0);
        QVERIFY(!result.value.neDbA.has_value());
        QVERIFY(!result.value.aboveActionLevel);
    }

    void nho01FromDose_data()
    {
        QTest::addColumn<double>("dose");
        QTest::addColumn<double>("te");
        QTest::addColumn<double>("ne");
        QTest::addColumn<double>("nen");
        QTest::addColumn<bool>("aboveAction");
        QTest::addColumn<bool>("aboveLimit");
        // NE = 10 log(2 · 0,5) + 85 = 85; NEN = 85 + 10 log(0,5) = 81,989700043
        QTest::newRow("50 % over 4 h") << 50.0 << 240.0 << 85.0 << 81.989700043 << false << false;
        // NE = NEN = 10 log(2) + 85 = 88,010299957
        QTest::newRow("200 % over 8 h")
            << 200.0 << 480.0 << 88.010299957 << 88.010299957 << true << true;
        // NE = 10 log(0,8 · 4) + 85 = 90,051499783; NEN = NE + 10 log(1,25) = 91,020599913
        QTest::newRow("400 % over 10 h")
            << 400.0 << 600.0 << 90.051499783 << 91.020599913 << true << true;
        // NEN = 10 log(0,6) + 85 = 82,781512504
        QTest::newRow("60 % over 8 h")
            << 60.0 << 480.0 << 82.781512504 << 82.781512504 << true << false;
    }
    void nho01FromDose()
    {
        QFETCH(double, dose);
        QFETCH(double, te);
        QFETCH(double, ne);
        QFETCH(double, nen);
        QFETCH(bool, aboveAction);
        QFETCH(bool, aboveLimit);
        const auto result = catalogue::assessNho01Dose(dose, te);
        QVERIFY2(result.ok(), result.problem.c_str());
        QCOMPARE_NEAR(*result.value.neDbA, ne);
        QCOMPARE_NEAR(*result.value.nenDbA, nen);
        QCOMPARE(result.value.aboveActionLevel, aboveAction);
        QCOMPARE(result.value.aboveLimit, aboveLimit);
    }

    // NR-15, Anexo 3 and NHO-06: the IBUTG without and with solar load.
    void ibutgFormulas_data()
    {
        QTest::addColumn<double>("tbn");
        QTest::addColumn<double>("tg");
        QTest::addColumn<double>("tbs");
        QTest::addColumn<bool>("solar");
        QTest::addColumn<double>("ibutg");
        // 0,7 · 25 + 0,3 · 35 = 17,5 + 10,5
        QTest::newRow("without solar load") << 25.0 << 35.0 << 30.0 << false << 28.0;
        // the dry bulb does not count without solar load
        QTest::newRow("without solar load, tbs ignored") << 25.0 << 35.0 << 60.0 << false << 28.0;
        // 0,7 · 25 + 0,2 · 40 + 0,1 · 32 = 17,5 + 8 + 3,2
        QTest::newRow("with solar load") << 25.0 << 40.0 << 32.0 << true << 28.7;
    }
    void ibutgFormulas()
    {
        QFETCH(double, tbn);
        QFETCH(double, tg);
        QFETCH(double, tbs);
        QFETCH(bool, solar);
        QFETCH(double, ibutg);
        QCOMPARE_NEAR(catalogue::ibutg({tbn, tg, tbs, solar, 60, 300}), ibutg);
    }

    // Quadro 1's rows, as the transcriptions compared give them.
    void heatQuadroRows_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("maximum");
        QTest::newRow("first, 100 W") << 100 << 33.7;
        QTest::newRow("178 W") << 178 << 30.8;
        QTest::newRow("300 W") << 300 << 28.2;
        QTest::newRow("332 W") << 332 << 27.7;
        QTest::newRow("414 W") << 414 << 26.6;
        QTest::newRow("last, 606 W") << 606 << 24.7;
    }
    void heatQuadroRows()
    {
        QFETCH(int, rate);
        QFETCH(double, maximum);
        const auto table = catalogue::nr15HeatTable();
        QCOMPARE(table.size(), std::size_t(91));
        const auto row = std::find_if(table.begin(), table.end(),
                                      [&](const auto &r) { return r.metabolicRateW == rate; });
        QVERIFY(row != table.end());
        QCOMPARE(row->maximumIbutg, maximum);
        // A whole hour at the row's M gives the row's limit.
        const auto result = catalogue::assessHeat({indoors(20, 30, 60, rate)});
        QVERIFY2(result.ok(), result.problem.c_str());
        QCOMPARE(result.value.row.maximumIbutg, maximum);
    }

    void heat_data()
    {
        QTest::addColumn<Situations>("situations");
        QTest::addColumn<double>("ibutg");
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("limit");
        QTest::addColumn<bool>("aboveLimit");
        // 0,7 · 24 + 0,3 · 39 = 28,5 at M = 300 W: Quadro 1's row 300 W
        // allows 28,2 °C, so 28,5 °C is above it.
        QTest::newRow("IBUTG 28,5 at 300 W")
            << Situations{indoors(24, 39, 60, 300)} << 28.5 << 300.0 << 300 << 28.2 << true;
        // 0,7 · 23,1 + 0,3 · 40,1 = 16,17 + 12,03 = 28,2, the limit itself, though
        // doubles make it 28,200000000000003: not above.
        QTest::newRow("IBUTG at the limit itself")
            << Situations{indoors(23.1, 40.1, 60, 300)} << 28.2 << 300.0 << 300 << 28.2 << false;
        // M = 290 W is between 289 W (28,4) and 294 W (28,3): 294's 28,3.
        // 0,7 · 25 + 0,3 · 36 = 28,3: the limit itself is not above it.
        QTest::newRow("M between rows takes the next higher row")
            << Situations{indoors(25, 36, 60, 290)} << 28.3 << 290.0 << 294 << 28.3 << false;
        // 40 min at 0,7 · 26 + 0,3 · 38 = 29,6 and 400 W, 20 min at
        // 0,7 · 22 + 0,3 · 28 = 23,8 and 150 W: IBUTG (1 184 + 476)/60 =
        // 27,666666667, M (16 000 + 3 000)/60 = 316,666666667, row 319 W, 27,9.
        QTest::newRow("two situations weighted")
            << Situations{indoors(26, 38, 40, 400), indoors(22, 28, 20, 150)} << 27.666666667
            << 316.666666667 << 319 << 27.9 << false;
        // With solar load: 0,7 · 25 + 0,2 · 40 + 0,1 · 32 = 28,7 at 100 W (33,7).
        QTest::newRow("solar load at the first row")
            << Situations{{25, 40, 32, true, 60, 100}} << 28.7 << 100.0 << 100 << 33.7 << false;
        // 0,7 · 20 + 0,3 · 30 = 23 at the last row, 606 W (24,7).
        QTest::newRow("the last row")
            << Situations{indoors(20, 30, 60, 606)} << 23.0 << 606.0 << 606 << 24.7 << false;
    }
    void heat()
    {
        QFETCH(Situations, situations);
        QFETCH(double, ibutg);
        QFETCH(double, rate);
        QFETCH(int, row);
        QFETCH(double, limit);
        QFETCH(bool, aboveLimit);
        const auto result = catalogue::assessHeat(situations);
        QVERIFY2(result.ok(), result.problem.c_str());
        QCOMPARE_NEAR(result.value.ibutg, ibutg);
        QCOMPARE_NEAR(result.value.metabolicRateW, rate);
        QCOMPARE(result.value.row.metabolicRateW, row);
        QCOMPARE(result.value.row.maximumIbutg, limit);
        QCOMPARE(result.value.aboveLimit, aboveLimit);
        QCOMPARE(catalogue::esocialCode(result.value.unit), 10);
        QCOMPARE(QByteArray(result.value.technique), QByteArray("NHO-06"));
    }

    // NR-15, Anexo 8 (limits) and NR-09, Anexo 1 (action levels).
    void vibration_data()
    {
        using catalogue::VibrationMeasure;
        QTest::addColumn<VibrationMeasure>("measure");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("aboveAction");
        QTest::addColumn<bool>("aboveLimit");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QByteArray>("technique");
        const VibrationMeasure handArm = VibrationMeasure::HandArmAren;
        const VibrationMeasure bodyAren = VibrationMeasure::WholeBodyAren;
        const VibrationMeasure bodyVdv = VibrationMeasure::WholeBodyVdvr;
        QTest::newRow("hand-arm 2,49")
            << handArm << 2.49 << false << false << 5 << QByteArray("NHO-10");
        QTest::newRow("hand-arm 2,5")
            << handArm << 2.5 << false << false << 5 << QByteArray("NHO-10");
        QTest::newRow("hand-arm 2,51")
            << handArm << 2.51 << true << false << 5 << QByteArray("NHO-10");
        QTest::newRow("hand-arm 5,0")
            << handArm << 5.0 << true << false << 5 << QByteArray("NHO-10");
        QTest::newRow("hand-arm 5,01")
            << handArm << 5.01 << true << true << 5 << QByteArray("NHO-10");
        QTest::newRow("body aren 0,5")
            << bodyAren << 0.5 << false << false << 5 << QByteArray("NHO-09");
        QTest::newRow("body aren 0,51")
            << bodyAren << 0.51 << true << false << 5 << QByteArray("NHO-09");
        QTest::newRow("body aren 1,1")
            << bodyAren << 1.1 << true << false << 5 << QByteArray("NHO-09");
        QTest::newRow("body aren 1,11")
            << bodyAren << 1.11 << true << true << 5 << QByteArray("NHO-09");
        QTest::newRow("body VDVR 9,1")
            << bodyVdv << 9.1 << false << false << 6 << QByteArray("NHO-09");
        QTest::newRow("body VDVR 9,11")
            << bodyVdv << 9.11 << true << false << 6 << QByteArray("NHO-09");
        QTest::newRow("body VDVR 21,0")
            << bodyVdv << 21.0 << true << false << 6 << QByteArray("NHO-09");
        QTest::newRow("body VDVR 21,01")
            << bodyVdv << 21.01 << true << true << 6 << QByteArray("NHO-09");
        QTest::newRow("none") << bodyVdv << 0.0 << false << false << 6 << QByteArray("NHO-09");
    }
    void vibration()
    {
        QFETCH(catalogue::VibrationMeasure, measure);
        QFETCH(double, value);
        QFETCH(bool, aboveAction);
        QFETCH(bool, aboveLimit);
        QFETCH(int, unit);
        QFETCH(QByteArray, technique);
        const auto result = catalogue::assessVibration(measure, value);
        QVERIFY2(result.ok(), result.problem.c_str());
        QCOMPARE(result.value.aboveActionLevel, aboveAction);
        QCOMPARE(result.value.aboveLimit, aboveLimit);
        QCOMPARE(catalogue::esocialCode(result.value.unit), unit);
        QCOMPARE(QByteArray(result.value.technique), technique);
    }

    // NR-15, Anexo 11, Quadro 2: each band's edges.
    void maximumValueFactor_data()
    {
        QTest::addColumn<double>("limit");
        QTest::addColumn<double>("factor");
        QTest::newRow("0,1") << 0.1 << 3.0;
        QTest::newRow("1") << 1.0 << 3.0;
        QTest::newRow("1,01") << 1.01 << 2.0;
        QTest::newRow("10") << 10.0 << 2.0;
        QTest::newRow("10,01") << 10.01 << 1.5;
        QTest::newRow("100") << 100.0 << 1.5;
        QTest::newRow("100,01") << 100.01 << 1.25;
        QTest::newRow("1 000") << 1000.0 << 1.25;
        QTest::newRow("1 000,01") << 1000.01 << 1.1;
        QTest::newRow("5 000") << 5000.0 << 1.1;
    }
    void maximumValueFactor()
    {
        QFETCH(double, limit);
        QFETCH(double, factor);
        QCOMPARE(catalogue::maximumValueFactor(limit), factor);
    }

    void chemical_data()
    {
        using catalogue::ChemicalAnnex;
        using catalogue::ChemicalLimit;
        using catalogue::ConcentrationUnit;
        QTest::addColumn<double>("limit");
        QTest::addColumn<bool>("ceiling");
        QTest::addColumn<bool>("anexo12");
        QTest::addColumn<Samples>("samples");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("samplesAbove");
        QTest::addColumn<bool>("aboveLimit");
        QTest::addColumn<bool>("grave");
        // 78 ppm: factor 1,5, maximum value 117. (70 · 120 + 80 · 120)/240 = 75
        QTest::newRow("mean below the limit")
            << 78.0 << false << false << Samples{{70, 120}, {80, 120}} << 75.0 << 117.0 << 0
            << false << false;
        // (70 · 60 + 90 · 60)/120 = 80
        QTest::newRow("mean above the limit")
            << 78.0 << false << false << Samples{{70, 60}, {90, 60}} << 80.0 << 117.0 << 0 << true
            << false;
        // (30 · 100 + 120 · 20)/120 = 45; 120 passes the maximum value 117
        QTest::newRow("a sample above the maximum value")
            << 78.0 << false << false << Samples{{30, 100}, {120, 20}} << 45.0 << 117.0 << 1
            << false << true;
        // 117 is the maximum value itself
        QTest::newRow("a sample at the maximum value")
            << 78.0 << false << false << Samples{{30, 100}, {117, 20}} << 44.5 << 117.0 << 0
            << false << false;
        // valor teto 8: (5 · 60 + 9 · 10)/70 = 5,571428571; 9 passes 8 itself
        QTest::newRow("valor teto, a sample above it")
            << 8.0 << true << false << Samples{{5, 60}, {9, 10}} << 5.571428571 << 8.0 << 1 << true
            << false;
        // 1 mg/m³: factor 3. (0,5 · 300 + 2 · 60)/360 = 0,75, weighted by the minutes
        QTest::newRow("samples of unequal length")
            << 1.0 << false << false << Samples{{0.5, 300}, {2, 60}} << 0.75 << 3.0 << 0 << false
            << false;
        // Anexo 12 sets no maximum value: (2,5 · 30 + 0,3 · 450)/480 = 0,4375
        QTest::newRow("Anexo 12 judges the mean only")
            << 0.667 << false << true << Samples{{2.5, 30}, {0.3, 450}} << 0.4375 << 2.001 << 0
            << false << false;
    }
    void chemical()
    {
        QFETCH(double, limit);
        QFETCH(bool, ceiling);
        QFETCH(bool, anexo12);
        QFETCH(Samples, samples);
        QFETCH(double, mean);
        QFETCH(double, maximum);
        QFETCH(int, samplesAbove);
        QFETCH(bool, aboveLimit);
        QFETCH(bool, grave);
        catalogue::ChemicalLimit typed;
        typed.value = limit;
        typed.ceiling = ceiling;
        typed.annex =
            anexo12 ? catalogue::ChemicalAnnex::Anexo12 : catalogue::ChemicalAnnex::Anexo11;
        const auto result = catalogue::assessChemical(typed, samples);
        QVERIFY2(result.ok(), result.problem.c_str());
        QCOMPARE_NEAR(result.value.timeWeightedMean, mean);
        QCOMPARE_NEAR(result.value.maximumValue, maximum);
        QCOMPARE(int(result.value.samplesAboveMaximum), samplesAbove);
        QCOMPARE(result.value.aboveLimit, aboveLimit);
        QCOMPARE(result.value.graveAndImminentRisk, grave);
    }

    void chemicalCarriesFlagsAndUnit()
    {
        catalogue::ChemicalLimit typed;
        typed.value = 0.04;
        typed.unit = catalogue::ConcentrationUnit::MilligramPerCubicMetre;
        typed.skinAbsorption = true;
        const auto result = catalogue::assessChemical(typed, {{0.01, 480}});
        QVERIFY2(result.ok(), result.problem.c_str());
        QVERIFY(result.value.skinAbsorption);
        QCOMPARE(catalogue::esocialCode(result.value.unit), 8);
        typed.unit = catalogue::ConcentrationUnit::Ppm;
        typed.skinAbsorption = false;
        const auto inPpm = catalogue::assessChemical(typed, {{0.01, 480}});
        QVERIFY(!inPpm.value.skinAbsorption);
        QCOMPARE(catalogue::esocialCode(inPpm.value.unit), 7);
    }

    // NR-15, Anexo 12: 8/(% quartzo + 2) respirable, 24/(% quartzo + 3) total.
    void silica_data()
    {
        QTest::addColumn<catalogue::DustFraction>("fraction");
        QTest::addColumn<double>("quartz");
        QTest::addColumn<double>("limit");
        const auto respirable = catalogue::DustFraction::Respirable;
        const auto total = catalogue::DustFraction::Total;
        QTest::newRow("respirable, 10 %: 8/12") << respirable << 10.0 << 0.666666667;
        QTest::newRow("total, 10 %: 24/13") << total << 10.0 << 1.846153846;
        QTest::newRow("respirable, 0 %: 8/2") << respirable << 0.0 << 4.0;
        QTest::newRow("total, 100 %: 24/103") << total << 100.0 << 0.233009709;
    }
    void silica()
    {
        QFETCH(catalogue::DustFraction, fraction);
        QFETCH(double, quartz);
        QFETCH(double, limit);
        const auto result = catalogue::silicaLimit(fraction, quartz);
        QVERIFY2(result.ok(), result.problem.c_str());
        QCOMPARE_NEAR(result.value, limit);
    }

    void refusedNoise_data()
    {
        QTest::addColumn<Periods>("periods");
        QTest::addColumn<double>("shift");
        QTest::addColumn<QString>("problem");
        QTest::newRow("negative time")
            << Periods{{90, -10}} << 480.0
            << QStringLiteral("O tempo de um período não pode ser negativo.");
        QTest::newRow("more than the shift")
            << Periods{{90, 300}, {85, 200}} << 480.0
            << QStringLiteral("Os períodos somam mais minutos que a jornada.");
        QTest::newRow("level below 40")
            << Periods{{39.9, 60}} << 480.0
            << QStringLiteral("O nível de 39,9 dB está fora da faixa de 40 a 160 dB.");
        QTest::newRow("level above 160")
            << Periods{{160.5, 60}} << 480.0
            << QStringLiteral("O nível de 160,5 dB está fora da faixa de 40 a 160 dB.");
        QTest::newRow("no shift") << Periods{{90, 0}} << 0.0
                                  << QStringLiteral("A jornada deve ter mais de zero minuto.");
    }
    void refusedNoise()
    {
        QFETCH(Periods, periods);
        QFETCH(double, shift);
        QFETCH(QString, problem);
        QCOMPARE(text(catalogue::assessNr15Noise({periods, shift}).problem), problem);
        QCOMPARE(text(catalogue::assessNho01({periods, shift}).problem), problem);
    }

    void refusedNoiseReadings_data()
    {
        QTest::addColumn<int>("kind"); // 0 dosimeter, 1 NHO-01 dose, 2 impact
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("c");
        QTest::addColumn<QString>("problem");
        QTest::newRow("dosimeter, no dose")
            << 0 << 0.0 << 240.0 << 480.0
            << QStringLiteral("A dose medida deve ser maior que zero.");
        QTest::newRow("dosimeter, negative time")
            << 0 << 50.0 << -240.0 << 480.0 << QStringLiteral("O tempo não pode ser negativo.");
        QTest::newRow("dosimeter, nothing measured")
            << 0 << 50.0 << 0.0 << 480.0
            << QStringLiteral("O tempo medido deve ter mais de zero minuto.");
        QTest::newRow("dosimeter, longer than the shift")
            << 0 << 50.0 << 500.0 << 480.0
            << QStringLiteral("O tempo medido é maior que a jornada.");
        QTest::newRow("NHO-01, no dose")
            << 1 << 0.0 << 480.0 << 0.0 << QStringLiteral("A dose deve ser maior que zero.");
        QTest::newRow("NHO-01, negative TE")
            << 1 << 50.0 << -1.0 << 0.0 << QStringLiteral("O tempo não pode ser negativo.");
        QTest::newRow("NHO-01, no TE")
            << 1 << 50.0 << 0.0 << 0.0
            << QStringLiteral("O tempo de exposição deve ter mais de zero minuto.");
        QTest::newRow("impact, 161 dB")
            << 2 << 161.0 << 0.0 << 0.0
            << QStringLiteral("O nível de 161,0 dB está fora da faixa de 40 a 160 dB.");
    }
    void refusedNoiseReadings()
    {
        QFETCH(int, kind);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, c);
        QFETCH(QString, problem);
        std::string refused;
        if (kind == 0)
            refused = catalogue::assessNr15Dosimeter({a, b, c}).problem;
        else if (kind == 1)
            refused = catalogue::assessNho01Dose(a, b).problem;
        else
            refused = catalogue::assessImpactNoise(a, catalogue::ImpactWeighting::Linear).problem;
        QCOMPARE(text(refused), problem);
    }

    void refusedHeat_data()
    {
        QTest::addColumn<Situations>("situations");
        QTest::addColumn<QString>("problem");
        const QString temperature =
            QStringLiteral("As temperaturas devem estar entre −10 °C e 70 °C.");
        QTest::newRow("negative time")
            << Situations{indoors(25, 35, -10, 300), indoors(25, 35, 70, 300)}
            << QStringLiteral("O tempo de uma situação não pode ser negativo.");
        QTest::newRow("more than 60 minutes")
            << Situations{indoors(25, 35, 40, 300), indoors(25, 35, 30, 300)}
            << QStringLiteral("As situações somam mais de 60 minutos.");
        QTest::newRow("less than 60 minutes")
            << Situations{indoors(25, 35, 50, 300)}
            << QStringLiteral(
                   "As situações devem somar os 60 minutos corridos mais desfavoráveis.");
        QTest::newRow("tbn below −10 °C") << Situations{indoors(-10.5, 35, 60, 300)} << temperature;
        QTest::newRow("tg above 70 °C") << Situations{indoors(25, 70.5, 60, 300)} << temperature;
        QTest::newRow("tbs above 70 °C with solar load")
            << Situations{{25, 35, 71, true, 60, 300}} << temperature;
        QTest::newRow("M below Quadro 1")
            << Situations{indoors(25, 35, 60, 99)}
            << QStringLiteral("A taxa metabólica média (99 W) está fora do Quadro 1 do Anexo 3, "
                              "de 100 a 606 W.");
        QTest::newRow("M above Quadro 1")
            << Situations{indoors(25, 35, 60, 607)}
            << QStringLiteral("A taxa metabólica média (607 W) está fora do Quadro 1 do Anexo 3, "
                              "de 100 a 606 W.");
        QTest::newRow("a situation without M")
            << Situations{indoors(25, 35, 30, 0), indoors(25, 35, 30, 300)}
            << QStringLiteral("A taxa metabólica de uma situação deve ser maior que zero.");
        QTest::newRow("no situation")
            << Situations{} << QStringLiteral("Informe ao menos uma situação térmica.");
    }
    void refusedHeat()
    {
        QFETCH(Situations, situations);
        QFETCH(QString, problem);
        QCOMPARE(text(catalogue::assessHeat(situations).problem), problem);
    }

    void refusedOthers_data()
    {
        QTest::addColumn<int>("kind"); // 0 vibration, 1 chemical limit, 2 samples, 3 silica
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<QString>("problem");
        QTest::newRow("negative vibration")
            << 0 << -0.1 << 0.0 << QStringLiteral("O valor da vibração não pode ser negativo.");
        QTest::newRow("limit 0") << 1 << 0.0 << 0.0
                                 << QStringLiteral(
                                        "O limite de tolerância deve ser maior que zero.");
        QTest::newRow("negative limit")
            << 1 << -5.0 << 0.0
            << QStringLiteral("O limite de tolerância deve ser maior que zero.");
        QTest::newRow("sample of negative time")
            << 2 << 10.0 << -30.0
            << QStringLiteral("O tempo de uma amostra não pode ser negativo.");
        QTest::newRow("negative concentration")
            << 2 << -1.0 << 30.0
            << QStringLiteral("A concentração de uma amostra não pode ser negativa.");
        QTest::newRow("samples of no time")
            << 2 << 10.0 << 0.0 << QStringLiteral("As amostras devem somar mais de zero minuto.");
        QTest::newRow("quartz below 0 %")
            << 3 << -1.0 << 0.0 << QStringLiteral("O teor de quartzo deve estar entre 0 e 100%.");
        QTest::newRow("quartz above 100 %")
            << 3 << 100.5 << 0.0 << QStringLiteral("O teor de quartzo deve estar entre 0 e 100%.");
    }
    void refusedOthers()
    {
        QFETCH(int, kind);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QString, problem);
        catalogue::ChemicalLimit limit;
        limit.value = 10;
        std::string refused;
        switch (kind) {
        case 0:
            refused =
                catalogue::assessVibration(catalogue::VibrationMeasure::HandArmAren, a).problem;
            break;
        case 1:
            limit.value = a;
            refused = catalogue::assessChemical(limit, {{1, 60}}).problem;
            break;
        case 2:
            refused = catalogue::assessChemical(limit, {{a, b}}).problem;
            break;
        default:
            refused = catalogue::silicaLimit(catalogue::DustFraction::Respirable, a).problem;
        }
        QCOMPARE(text(refused), problem);
    }

    void noSamples()
    {
        catalogue::ChemicalLimit limit;
        limit.value = 10;
        QCOMPARE(text(catalogue::assessChemical(limit, {}).problem),
                 QStringLiteral("Informe ao menos uma amostra."));
    }

    void brazilianDecimal_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("problem");
        const QString notANumber = QStringLiteral("Não é um número.");
        const QString ambiguous = QStringLiteral("Número ambíguo: use a vírgula para os decimais, "
                                                 "sem o ponto (por exemplo, 1234 ou 1,234).");
        QTest::newRow("85,5") << QByteArray("85,5") << 85.5 << QString();
        QTest::newRow("1.234,5") << QByteArray("1.234,5") << 1234.5 << QString();
        QTest::newRow("85.5") << QByteArray("85.5") << 85.5 << QString();
        QTest::newRow("0.125") << QByteArray("0.125") << 0.125 << QString();
        QTest::newRow("85") << QByteArray("85") << 85.0 << QString();
        QTest::newRow("blanks around") << QByteArray(" 85,5 ") << 85.5 << QString();
        QTest::newRow("-3,2") << QByteArray("-3,2") << -3.2 << QString();
        QTest::newRow("1.234.567,89") << QByteArray("1.234.567,89") << 1234567.89 << QString();
        QTest::newRow("1.234.567") << QByteArray("1.234.567") << 1234567.0 << QString();
        QTest::newRow("1234,5") << QByteArray("1234,5") << 1234.5 << QString();
        QTest::newRow("1234.567,8") << QByteArray("1234.567,8") << 0.0 << notANumber;
        QTest::newRow("1.234 is ambiguous") << QByteArray("1.234") << 0.0 << ambiguous;
        QTest::newRow("abc") << QByteArray("abc") << 0.0 << notANumber;
        QTest::newRow("empty") << QByteArray("") << 0.0 << QStringLiteral("Informe um número.");
        QTest::newRow("85,") << QByteArray("85,") << 0.0 << notANumber;
        QTest::newRow(",5") << QByteArray(",5") << 0.0 << notANumber;
        QTest::newRow("1,2,3") << QByteArray("1,2,3") << 0.0 << notANumber;
        QTest::newRow("12.34,5") << QByteArray("12.34,5") << 0.0 << notANumber;
        QTest::newRow("85.") << QByteArray("85.") << 0.0 << notANumber;
        QTest::newRow("85 dB") << QByteArray("85 dB") << 0.0 << notANumber;
        QTest::newRow("-") << QByteArray("-") << 0.0 << notANumber;
    }
    void brazilianDecimal()
    {
        QFETCH(QByteArray, typed);
        QFETCH(double, value);
        QFETCH(QString, problem);
        const auto read = catalogue::readBrazilianDecimal(typed.toStdString());
        QCOMPARE(text(read.problem), problem);
        if (problem.isEmpty())
            QCOMPARE(read.value, value);
    }

    void shown_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("level 85,46")
            << text(catalogue::formatLevel(85.46)) << QStringLiteral("85,5");
        QTest::newRow("level 85,44")
            << text(catalogue::formatLevel(85.44)) << QStringLiteral("85,4");
        QTest::newRow("level 85") << text(catalogue::formatLevel(85)) << QStringLiteral("85,0");
        QTest::newRow("°C 28,25") << text(catalogue::formatCelsius(28.25))
                                  << QStringLiteral("28,3 °C");
        QTest::newRow("°C −3,26") << text(catalogue::formatCelsius(-3.26))
                                  << QStringLiteral("-3,3 °C");
        QTest::newRow("°C −0,04") << text(catalogue::formatCelsius(-0.04))
                                  << QStringLiteral("0,0 °C");
        QTest::newRow("dose 99,5")
            << text(catalogue::formatDosePercent(99.5)) << QStringLiteral("100%");
        QTest::newRow("dose 114,29")
            << text(catalogue::formatDosePercent(114.2857)) << QStringLiteral("114%");
        QTest::newRow("dose 0,4") << text(catalogue::formatDosePercent(0.4))
                                  << QStringLiteral("0%");
    }
    void shown()
    {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QCOMPARE(shown, expected);
    }

    // S-2240, agNoc/unMed, as evtExpRisco's schema (leiaute S-1.x) numbers them.
    void esocialUnits()
    {
        using catalogue::EsocialUnit;
        QCOMPARE(catalogue::esocialCode(EsocialUnit::DailyNoiseDose), 1);
        QCOMPARE(catalogue::esocialCode(EsocialUnit::DecibelLinear), 2);
        QCOMPARE(catalogue::esocialCode(EsocialUnit::DecibelC), 3);
        QCOMPARE(catalogue::esocialCode(EsocialUnit::DecibelA), 4);
        QCOMPARE(catalogue::esocialCode(EsocialUnit::MetrePerSecondSquared), 5);
        QCOMPARE(catalogue::esocialCode(EsocialUnit::MetrePerSecondTo175), 6);
        QCOMPARE(catalogue::esocialCode(EsocialUnit::Ppm), 7);
        QCOMPARE(catalogue::esocialCode(EsocialUnit::MilligramPerCubicMetre), 8);
        QCOMPARE(catalogue::esocialCode(EsocialUnit::DegreeCelsius), 10);
    }
};

QTEST_GUILESS_MAIN(MeasuredLimitsTest)
#include "tst_measured_limits.moc"
