#pragma once

#include "catalogue/MeasuredValues.h"

#include <optional>
#include <span>
#include <vector>

// Noise over the shift, as NR-15's Anexo 1 (q = 5) and Fundacentro's NHO-01
// (q = 3) judge it, and impact noise by NR-15's Anexo 2.
namespace catalogue {

struct NoisePeriod {
    double levelDbA = 0; // A weighting, slow response
    double minutes = 0;
};

struct NoiseShift {
    std::vector<NoisePeriod> periods;
    double shiftMinutes = 480;
};

// Anexo 1's table: a level and the greatest daily exposure it allows.
struct NoiseLimitRow {
    int levelDbA;
    int minutes;
};
std::span<const NoiseLimitRow> nr15NoiseTable();
// The minutes Anexo 1 allows at a level: the row of the level, or of the next
// higher level between rows; nullopt below 85 dB(A) (no limit) and above
// 115 dB(A) (no exposure allowed without adequate protection).
std::optional<double> nr15AllowedMinutes(double levelDbA);

struct Nr15NoiseResult {
    // C1/T1 + C2/T2 + ..., 1 being the limit; empty when a period is above
    // 115 dB(A), for which the Anexo allows no time.
    std::optional<double> dose;
    bool aboveLimit = false;           // dose above 1 (exactly 1 is not)
    bool graveAndImminentRisk = false; // a level above 115 dB(A)
    EsocialUnit unit = EsocialUnit::DailyNoiseDose;
    const char *technique = "NR-15, Anexo 1";
};
Assessed<Nr15NoiseResult> assessNr15Noise(const NoiseShift &shift);

struct DosimeterReading {
    double dosePercent = 0; // as the dosimeter shows it, q = 5, criterion 85 dB(A)
    double measuredMinutes = 0;
    double shiftMinutes = 480;
};
struct Nr15DosimeterResult {
    double projectedDosePercent = 0; // the dose over the whole shift
    double equivalentLevelDbA = 0;   // 16,61 · log10(D/100 · 480/T) + 85
    bool aboveLimit = false;         // projected dose above 100 %
    EsocialUnit unit = EsocialUnit::DailyNoiseDose;
    const char *technique = "NR-15, Anexo 1";
};
Assessed<Nr15DosimeterResult> assessNr15Dosimeter(const DosimeterReading &reading);

enum class ImpactWeighting {
    Linear, // peak in dB linear: limit 130, grave and imminent risk above 140
    CFast,  // dB(C), fast response: limit 120, grave and imminent risk above 130
};
struct ImpactNoiseResult {
    double limitDb = 0;
    bool aboveLimit = false;
    bool graveAndImminentRisk = false;
    EsocialUnit unit = EsocialUnit::DecibelLinear;
    const char *technique = "NR-15, Anexo 2";
};
Assessed<ImpactNoiseResult> assessImpactNoise(double peakDb, ImpactWeighting weighting);

struct Nho01Result {
    double dosePercent = 0;
    double effectiveMinutes = 0; // TE
    // NE over TE, and NEN normalised to 8 h; empty when the dose is zero.
    std::optional<double> neDbA;
    std::optional<double> nenDbA;
    bool aboveActionLevel = false;            // dose above 50 % (NEN 82 dB(A))
    bool aboveLimit = false;                  // dose above 100 % (NEN 85 dB(A))
    EsocialUnit unit = EsocialUnit::DecibelA; // the NEN is what is reported
    const char *technique = "NHO-01";
};
// The dose from periods: levels below 80 dB(A) add nothing, but their minutes
// are part of TE.
Assessed<Nho01Result> assessNho01(const NoiseShift &shift);
// NE and NEN from a dose read on a dosimeter over TE minutes.
Assessed<Nho01Result> assessNho01Dose(double dosePercent, double effectiveMinutes);

} // namespace catalogue
