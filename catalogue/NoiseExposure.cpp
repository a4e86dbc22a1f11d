#include "catalogue/NoiseExposure.h"

#include <cmath>
#include <iterator>
#include <string>

namespace catalogue {

namespace {

// NR-15, Anexo 1, "Limites de tolerância para ruído contínuo ou intermitente"
// (Portaria MTb 3.214/1978): the level in dB(A) and the greatest daily
// exposure allowed, in minutes. The rows (85 → 8 h ... 115 → 7 min) are those
// the transcriptions compared agree on (one page's 96 → 1 h 40 is a typo
// against all the others' 1 h 45). The Quadro has no row for 97, 99, 101,
// 103, 107, 109, 111 and 113 dB(A), which take the next higher row.
constexpr NoiseLimitRow kNr15NoiseTable[] = {
    {85, 480}, {86, 420}, {87, 360}, {88, 300}, {89, 270}, {90, 240}, {91, 210}, {92, 180},
    {93, 160}, {94, 135}, {95, 120}, {96, 105}, {98, 75},  {100, 60}, {102, 45}, {104, 35},
    {105, 30}, {106, 25}, {108, 20}, {110, 15}, {112, 10}, {114, 8},  {115, 7},
};

// What a sound level meter reads: levels outside it are typing mistakes.
constexpr double kLowestLevel = 40;
constexpr double kHighestLevel = 160;

// NHO-01: criterion level 85 dB(A) for 8 h, exchange rate q = 3, threshold
// 80 dB(A).
constexpr double kNho01Criterion = 85;
constexpr double kNho01ExchangeRate = 3;
constexpr double kNho01Threshold = 80;

std::string levelOutOfRange(double level)
{
    return "O nível de " + formatLevel(level) + " dB está fora da faixa de 40 a 160 dB.";
}

// The refusals common to a shift's periods; empty when they are right.
std::string checkShift(const NoiseShift &shift)
{
    if (!(shift.shiftMinutes > 0))
        return "A jornada deve ter mais de zero minuto.";
    double total = 0;
    for (const NoisePeriod &p : shift.periods) {
        if (p.minutes < 0)
            return "O tempo de um período não pode ser negativo.";
        if (!(p.levelDbA >= kLowestLevel && p.levelDbA <= kHighestLevel))
            return levelOutOfRange(p.levelDbA);
        total += p.minutes;
    }
    if (exceeds(total, shift.shiftMinutes))
        return "Os períodos somam mais minutos que a jornada.";
    return {};
}

} // namespace

std::span<const NoiseLimitRow> nr15NoiseTable()
{
    return kNr15NoiseTable;
}

std::optional<double> nr15AllowedMinutes(double levelDbA)
{
    // Below the first row there is no limit.
    if (levelDbA < kNr15NoiseTable[0].levelDbA)
        return std::nullopt;
    // Between rows, the next higher row's time (Anexo 1, item 4: "nível
    // imediatamente mais elevado").
    for (const NoiseLimitRow &row : kNr15NoiseTable) {
        if (levelDbA <= row.levelDbA)
            return row.minutes;
    }
    return std::nullopt;
}

Assessed<Nr15NoiseResult> assessNr15Noise(const NoiseShift &shift)
{
    if (std::string problem = checkShift(shift); !problem.empty())
        return refuse<Nr15NoiseResult>(std::move(problem));
    Nr15NoiseResult result;
    double dose = 0;
    for (const NoisePeriod &p : shift.periods) {
        // Anexo 1, items 5 and 7: above 115 dB(A) no exposure is allowed
        // without adequate protection (grave and imminent risk), and the
        // Anexo gives no time to divide by.
        if (p.levelDbA > std::prev(std::end(kNr15NoiseTable))->levelDbA) {
            if (p.minutes > 0)
                result.graveAndImminentRisk = true;
            continue;
        }
        if (const std::optional<double> allowed = nr15AllowedMinutes(p.levelDbA))
            dose += p.minutes / *allowed;
    }
    // Anexo 1, item 6: the mixed exposure exceeds the limit when the sum of
    // the fractions exceeds one.
    result.aboveLimit = result.graveAndImminentRisk || exceeds(dose, 1);
    if (!result.graveAndImminentRisk)
        result.dose = dose;
    return accept(result);
}

Assessed<Nr15DosimeterResult> assessNr15Dosimeter(const DosimeterReading &reading)
{
    if (!(reading.dosePercent > 0))
        return refuse<Nr15DosimeterResult>("A dose medida deve ser maior que zero.");
    if (reading.measuredMinutes < 0 || reading.shiftMinutes < 0)
        return refuse<Nr15DosimeterResult>("O tempo não pode ser negativo.");
    if (!(reading.measuredMinutes > 0))
        return refuse<Nr15DosimeterResult>("O tempo medido deve ter mais de zero minuto.");
    if (!(reading.shiftMinutes > 0))
        return refuse<Nr15DosimeterResult>("A jornada deve ter mais de zero minuto.");
    if (reading.measuredMinutes > reading.shiftMinutes)
        return refuse<Nr15DosimeterResult>("O tempo medido é maior que a jornada.");
    Nr15DosimeterResult result;
    // The rest of the shift is taken as exposed like the part measured.
    result.projectedDosePercent =
        reading.dosePercent * reading.shiftMinutes / reading.measuredMinutes;
    // The equivalent level of q = 5: 5 / log10(2) = 16,61.
    result.equivalentLevelDbA =
        16.61 * std::log10(result.projectedDosePercent / 100 * 480 / reading.shiftMinutes) + 85;
    result.aboveLimit = exceeds(result.projectedDosePercent, 100);
    return accept(result);
}

Assessed<ImpactNoiseResult> assessImpactNoise(double peakDb, ImpactWeighting weighting)
{
    if (!(peakDb >= kLowestLevel && peakDb <= kHighestLevel))
        return refuse<ImpactNoiseResult>(levelOutOfRange(peakDb));
    // NR-15, Anexo 2, items 2 and 3 (limit), 4 (grave and imminent risk).
    const bool linear = weighting == ImpactWeighting::Linear;
    ImpactNoiseResult result;
    result.limitDb = linear ? 130 : 120;
    result.aboveLimit = exceeds(peakDb, result.limitDb);
    result.graveAndImminentRisk = exceeds(peakDb, linear ? 140 : 130);
    result.unit = linear ? EsocialUnit::DecibelLinear : EsocialUnit::DecibelC;
    return accept(result);
}

Assessed<Nho01Result> assessNho01Dose(double dosePercent, double effectiveMinutes)
{
    if (!(dosePercent > 0))
        return refuse<Nho01Result>("A dose deve ser maior que zero.");
    if (effectiveMinutes < 0)
        return refuse<Nho01Result>("O tempo não pode ser negativo.");
    if (!(effectiveMinutes > 0))
        return refuse<Nho01Result>("O tempo de exposição deve ter mais de zero minuto.");
    Nho01Result result;
    result.dosePercent = dosePercent;
    result.effectiveMinutes = effectiveMinutes;
    // NHO-01 (Fundacentro, 2001): NE = 10 log(480/TE · D/100) + 85 and
    // NEN = NE + 10 log(TE/480).
    const double ne = 10 * std::log10(480 / effectiveMinutes * dosePercent / 100) + kNho01Criterion;
    result.neDbA = ne;
    result.nenDbA = ne + 10 * std::log10(effectiveMinutes / 480);
    // The dose decides: NEN 82 dB(A) is dose 50 % rounded (81,99 dB(A)).
    result.aboveActionLevel = exceeds(dosePercent, 50);
    result.aboveLimit = exceeds(dosePercent, 100);
    return accept(result);
}

Assessed<Nho01Result> assessNho01(const NoiseShift &shift)
{
    if (std::string problem = checkShift(shift); !problem.empty())
        return refuse<Nho01Result>(std::move(problem));
    double dosePercent = 0;
    double effectiveMinutes = 0;
    for (const NoisePeriod &p : shift.periods) {
        effectiveMinutes += p.minutes;
        if (p.levelDbA < kNho01Threshold)
            continue;
        const double allowed =
            480 / std::pow(2.0, (p.levelDbA - kNho01Criterion) / kNho01ExchangeRate);
        dosePercent += 100 * p.minutes / allowed;
    }
    if (dosePercent > 0)
        return assessNho01Dose(dosePercent, effectiveMinutes);
    // Nothing reached the threshold: a dose of zero, and no level to tell.
    Nho01Result none;
    none.effectiveMinutes = effectiveMinutes;
    return accept(none);
}

} // namespace catalogue
