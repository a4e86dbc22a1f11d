#pragma once

#include "catalogue/MeasuredValues.h"

// Vibration by NR-15's Anexo 8 (Portaria MTE 1.297/2014), measured by
// Fundacentro's NHO-10 (hand and arm) and NHO-09 (whole body), with NR-09's
// action levels (NR-09, Anexo 1, vibração).
namespace catalogue {

enum class VibrationMeasure {
    HandArmAren,   // aren, m/s²
    WholeBodyAren, // aren, m/s²
    WholeBodyVdvr, // VDVR, m/s^1,75
};

struct VibrationResult {
    double actionLevel = 0; // NR-09, Anexo 1
    double limit = 0;       // NR-15, Anexo 8
    bool aboveActionLevel = false;
    bool aboveLimit = false;
    EsocialUnit unit = EsocialUnit::MetrePerSecondSquared;
    const char *technique = "NHO-10";
};
Assessed<VibrationResult> assessVibration(VibrationMeasure measure, double value);

} // namespace catalogue
