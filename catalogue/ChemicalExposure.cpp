#include "catalogue/ChemicalExposure.h"

namespace catalogue {

double maximumValueFactor(double limit)
{
    // NR-15, Anexo 11, item 6, Quadro 2 ("fator de desvio"): each band holds
    // its upper edge (a limit of exactly 10 takes 2).
    if (limit <= 1)
        return 3;
    if (limit <= 10)
        return 2;
    if (limit <= 100)
        return 1.5;
    if (limit <= 1000)
        return 1.25;
    return 1.1;
}

Assessed<ChemicalResult> assessChemical(const ChemicalLimit &limit,
                                        const std::vector<ChemicalSample> &samples)
{
    if (!(limit.value > 0))
        return refuse<ChemicalResult>("O limite de tolerância deve ser maior que zero.");
    if (samples.empty())
        return refuse<ChemicalResult>("Informe ao menos uma amostra.");
    double minutes = 0;
    double weighted = 0;
    for (const ChemicalSample &s : samples) {
        if (s.minutes < 0)
            return refuse<ChemicalResult>("O tempo de uma amostra não pode ser negativo.");
        if (s.value < 0)
            return refuse<ChemicalResult>("A concentração de uma amostra não pode ser negativa.");
        minutes += s.minutes;
        weighted += s.value * s.minutes;
    }
    if (!(minutes > 0))
        return refuse<ChemicalResult>("As amostras devem somar mais de zero minuto.");
    ChemicalResult result;
    // Item 7 speaks of the mean of the samples; weighted by their minutes it
    // is the same for samples of equal length, and right for unequal ones.
    // Weighted by the minutes sampled, not by the shift: what was not sampled
    // is taken to be like what was.
    result.timeWeightedMean = weighted / minutes;
    result.meanAboveLimit = exceeds(result.timeWeightedMean, limit.value);
    // Anexo 11, item 6: no sample may pass the maximum value, the limit times
    // Quadro 2's factor, "sob pena de ser considerada situação de risco grave
    // e iminente"; item 8: with "valor teto", no sample may pass the limit
    // itself, or the limit is exceeded. Anexo 12 sets no maximum value: its
    // limits are judged by the mean only.
    result.maximumValue =
        limit.ceiling ? limit.value : limit.value * maximumValueFactor(limit.value);
    if (limit.annex == ChemicalAnnex::Anexo11 || limit.ceiling) {
        for (const ChemicalSample &s : samples) {
            if (exceeds(s.value, result.maximumValue))
                ++result.samplesAboveMaximum;
        }
    }
    const bool anySampleAbove = result.samplesAboveMaximum > 0;
    result.aboveLimit = result.meanAboveLimit || (limit.ceiling && anySampleAbove);
    result.graveAndImminentRisk = !limit.ceiling && anySampleAbove;
    result.skinAbsorption = limit.skinAbsorption;
    result.unit = limit.unit == ConcentrationUnit::Ppm ? EsocialUnit::Ppm
                                                       : EsocialUnit::MilligramPerCubicMetre;
    return accept(result);
}

Assessed<double> silicaLimit(DustFraction fraction, double quartzPercent)
{
    if (!(quartzPercent >= 0 && quartzPercent <= 100))
        return refuse<double>("O teor de quartzo deve estar entre 0 e 100%.");
    // NR-15, Anexo 12, Sílica livre cristalizada, items 2 and 4.
    if (fraction == DustFraction::Respirable)
        return accept(8 / (quartzPercent + 2));
    return accept(24 / (quartzPercent + 3));
}

} // namespace catalogue
