#pragma once

#include "catalogue/MeasuredValues.h"

#include <cstddef>
#include <vector>

// Chemical agents by NR-15's Anexo 11 and mineral dust by its Anexo 12: the
// samples' time-weighted mean against the limit of tolerance as typed, each
// sample against Anexo 11's maximum value, and crystalline silica's limit from
// the quartz content.
namespace catalogue {

enum class ConcentrationUnit { Ppm, MilligramPerCubicMetre };
enum class ChemicalAnnex { Anexo11, Anexo12 };

struct ChemicalLimit {
    double value = 0;
    ConcentrationUnit unit = ConcentrationUnit::Ppm;
    bool ceiling = false;        // "valor teto"
    bool skinAbsorption = false; // "absorção também pela pele"
    ChemicalAnnex annex = ChemicalAnnex::Anexo11;
};

struct ChemicalSample {
    double value = 0; // in the limit's unit
    double minutes = 0;
};

// Anexo 11, item 6 and Quadro 2: the factor of the maximum value, by the limit.
double maximumValueFactor(double limit);

struct ChemicalResult {
    double timeWeightedMean = 0;
    double maximumValue = 0; // the limit itself for a "valor teto"
    bool meanAboveLimit = false;
    std::size_t samplesAboveMaximum = 0; // above the limit itself for a "valor teto"
    // The mean above the limit, or with "valor teto" any sample above it.
    bool aboveLimit = false;
    // Without "valor teto", a sample above the maximum value (Anexo 11, item 6).
    bool graveAndImminentRisk = false;
    bool skinAbsorption = false; // carried from the limit, for the laudo to say
    EsocialUnit unit = EsocialUnit::Ppm;
};
Assessed<ChemicalResult> assessChemical(const ChemicalLimit &limit,
                                        const std::vector<ChemicalSample> &samples);

enum class DustFraction { Respirable, Total };
// Anexo 12, sílica livre cristalizada: 8 / (% quartzo + 2) mg/m³ for the
// respirable dust, 24 / (% quartzo + 3) mg/m³ for the total dust.
Assessed<double> silicaLimit(DustFraction fraction, double quartzPercent);

} // namespace catalogue
