#include "catalogue/HeatExposure.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>

namespace catalogue {

namespace {

// clang-format off
// NR-15, Anexo 3 (Portaria SEPRT 1.359/2019), Quadro 1, "Limite de exposição
// ocupacional ao calor": the mean metabolic rate M in W and the greatest IBUTG
// in °C. Transcribed from catalogue data; the Portaria's own text (DOU of
// 11/12/2019, rectified in the DOU of 08/01/2020) was not at hand. Two public
// transcriptions agree on all 91 rows, a third on 178 W and 332 W, and every
// row equals round(56,7 − 11,5 · log10 M, 1).
constexpr HeatLimitRow kQuadro1[] = {
    {100, 33.7}, {102, 33.6}, {104, 33.5}, {106, 33.4}, {108, 33.3}, {110, 33.2}, {112, 33.1},
    {115, 33.0}, {117, 32.9}, {119, 32.8}, {122, 32.7}, {124, 32.6}, {127, 32.5}, {129, 32.4},
    {132, 32.3}, {135, 32.2}, {137, 32.1}, {140, 32.0}, {143, 31.9}, {146, 31.8}, {149, 31.7},
    {152, 31.6}, {155, 31.5}, {158, 31.4}, {161, 31.3}, {165, 31.2}, {168, 31.1}, {171, 31.0},
    {175, 30.9}, {178, 30.8}, {182, 30.7}, {186, 30.6}, {189, 30.5}, {193, 30.4}, {197, 30.3},
    {201, 30.2}, {205, 30.1}, {209, 30.0}, {214, 29.9}, {218, 29.8}, {222, 29.7}, {227, 29.6},
    {231, 29.5}, {236, 29.4}, {241, 29.3}, {246, 29.2}, {251, 29.1}, {256, 29.0}, {261, 28.9},
    {266, 28.8}, {272, 28.7}, {277, 28.6}, {283, 28.5}, {289, 28.4}, {294, 28.3}, {300, 28.2},
    {306, 28.1}, {313, 28.0}, {319, 27.9}, {325, 27.8}, {332, 27.7}, {339, 27.6}, {346, 27.5},
    {353, 27.4}, {360, 27.3}, {367, 27.2}, {374, 27.1}, {382, 27.0}, {390, 26.9}, {398, 26.8},
    {406, 26.7}, {414, 26.6}, {422, 26.5}, {431, 26.4}, {440, 26.3}, {448, 26.2}, {458, 26.1},
    {467, 26.0}, {476, 25.9}, {486, 25.8}, {496, 25.7}, {506, 25.6}, {516, 25.5}, {526, 25.4},
    {537, 25.3}, {548, 25.2}, {559, 25.1}, {570, 25.0}, {582, 24.9}, {594, 24.8}, {606, 24.7},
};
// clang-format on

constexpr bool quadro1IsOrdered()
{
    for (std::size_t i = 1; i < std::size(kQuadro1); ++i) {
        if (kQuadro1[i].metabolicRateW <= kQuadro1[i - 1].metabolicRateW ||
            kQuadro1[i].maximumIbutg >= kQuadro1[i - 1].maximumIbutg)
            return false;
    }
    return std::size(kQuadro1) == 91;
}
static_assert(quadro1IsOrdered());

// What a thermometer of a heat survey reads: beyond it, a typing mistake.
constexpr double kLowestTemperature = -10;
constexpr double kHighestTemperature = 70;

constexpr double kWindowMinutes = 60;

bool temperatureInRange(double celsius)
{
    return celsius >= kLowestTemperature && celsius <= kHighestTemperature;
}

// The row for a mean M. Between two rows the Quadro says nothing; the row of
// the next higher M is taken, whose limit is the lower one: a worker is never
// judged by a limit more lenient than any M he may have had, and the error
// is at most 0,1 °C.
const HeatLimitRow *rowFor(double metabolicRateW)
{
    for (const HeatLimitRow &row : kQuadro1) {
        if (!exceeds(metabolicRateW, row.metabolicRateW))
            return exceeds(kQuadro1[0].metabolicRateW, metabolicRateW) ? nullptr : &row;
    }
    return nullptr;
}

} // namespace

double ibutg(const HeatSituation &s)
{
    return s.solarLoad ? 0.7 * s.tbn + 0.2 * s.tg + 0.1 * s.tbs : 0.7 * s.tbn + 0.3 * s.tg;
}

std::span<const HeatLimitRow> nr15HeatTable()
{
    return kQuadro1;
}

Assessed<HeatResult> assessHeat(const std::vector<HeatSituation> &situations)
{
    if (situations.empty())
        return refuse<HeatResult>("Informe ao menos uma situação térmica.");
    double minutes = 0;
    double weightedIbutg = 0;
    double weightedRate = 0;
    for (const HeatSituation &s : situations) {
        if (s.minutes < 0)
            return refuse<HeatResult>("O tempo de uma situação não pode ser negativo.");
        if (!temperatureInRange(s.tbn) || !temperatureInRange(s.tg) ||
            (s.solarLoad && !temperatureInRange(s.tbs)))
            return refuse<HeatResult>("As temperaturas devem estar entre −10 °C e 70 °C.");
        if (!(s.metabolicRateW > 0))
            return refuse<HeatResult>("A taxa metabólica de uma situação deve ser maior que zero.");
        minutes += s.minutes;
        weightedIbutg += ibutg(s) * s.minutes;
        weightedRate += s.metabolicRateW * s.minutes;
    }
    if (exceeds(minutes, kWindowMinutes))
        return refuse<HeatResult>("As situações somam mais de 60 minutos.");
    // NHO-06: t1 + t2 + ... + tn = 60; a shorter window would weigh the
    // situations typed as if they were the whole hour.
    if (exceeds(kWindowMinutes, minutes))
        return refuse<HeatResult>("As situações devem somar os 60 minutos corridos mais "
                                  "desfavoráveis.");
    HeatResult result;
    result.ibutg = weightedIbutg / kWindowMinutes;
    result.metabolicRateW = weightedRate / kWindowMinutes;
    const HeatLimitRow *row = rowFor(result.metabolicRateW);
    if (row == nullptr)
        return refuse<HeatResult>("A taxa metabólica média (" +
                                  std::to_string(std::lround(result.metabolicRateW)) +
                                  " W) está fora do Quadro 1 do Anexo 3, de 100 a 606 W.");
    result.row = *row;
    result.aboveLimit = exceeds(result.ibutg, row->maximumIbutg);
    return accept(result);
}

} // namespace catalogue
