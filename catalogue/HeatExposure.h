#pragma once

#include "catalogue/MeasuredValues.h"

#include <span>
#include <vector>

// Heat by NR-15's Anexo 3 as Portaria SEPRT 1.359/2019 wrote it, measured by
// Fundacentro's NHO-06: the IBUTG and the metabolic rate weighted over the
// worst 60 consecutive minutes, against Quadro 1's greatest IBUTG for that rate.
// The Anexo (item 1.1.1 of the 2019 text) leaves out work in the open air
// without an artificial heat source: whether a situation is within it is the
// consultant's call; the numbers are computed alike.
namespace catalogue {

struct HeatSituation {
    double tbn = 0; // natural wet bulb, °C
    double tg = 0;  // globe, °C
    double tbs = 0; // dry bulb, °C; used only with solar load
    bool solarLoad = false;
    double minutes = 0;
    double metabolicRateW = 0; // M, in W
};

// IBUTG = 0,7 tbn + 0,3 tg without solar load, 0,7 tbn + 0,2 tg + 0,1 tbs with it.
double ibutg(const HeatSituation &situation);

struct HeatLimitRow {
    int metabolicRateW;
    double maximumIbutg; // °C
};
std::span<const HeatLimitRow> nr15HeatTable();

struct HeatResult {
    double ibutg = 0;          // weighted over the 60 minutes, °C
    double metabolicRateW = 0; // weighted over the 60 minutes
    HeatLimitRow row{};        // Quadro 1's row that gives the limit
    bool aboveLimit = false;   // IBUTG above the row's greatest IBUTG
    EsocialUnit unit = EsocialUnit::DegreeCelsius;
    const char *technique = "NHO-06";
};
// The situations must add up to the 60 minutes.
Assessed<HeatResult> assessHeat(const std::vector<HeatSituation> &situations);

} // namespace catalogue
