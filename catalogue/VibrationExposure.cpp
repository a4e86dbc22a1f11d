#include "catalogue/VibrationExposure.h"

namespace catalogue {

Assessed<VibrationResult> assessVibration(VibrationMeasure measure, double value)
{
    if (!(value >= 0))
        return refuse<VibrationResult>("O valor da vibração não pode ser negativo.");
    VibrationResult result;
    switch (measure) {
    case VibrationMeasure::HandArmAren:
        // NR-15, Anexo 8, item 2: aren 5,0 m/s²; NR-09, Anexo 1: 2,5 m/s².
        result.actionLevel = 2.5;
        result.limit = 5.0;
        result.technique = "NHO-10";
        break;
    case VibrationMeasure::WholeBodyAren:
        // NR-15, Anexo 8, item 2: aren 1,1 m/s²; NR-09, Anexo 1: 0,5 m/s².
        result.actionLevel = 0.5;
        result.limit = 1.1;
        result.technique = "NHO-09";
        break;
    case VibrationMeasure::WholeBodyVdvr:
        // NR-15, Anexo 8, item 2: VDVR 21,0 m/s^1,75; NR-09, Anexo 1: 9,1.
        result.actionLevel = 9.1;
        result.limit = 21.0;
        result.unit = EsocialUnit::MetrePerSecondTo175;
        result.technique = "NHO-09";
        break;
    }
    // Both texts speak of values "superados": the limit itself is not above.
    result.aboveActionLevel = exceeds(value, result.actionLevel);
    result.aboveLimit = exceeds(value, result.limit);
    return accept(result);
}

} // namespace catalogue
