#pragma once

#include "screening/HazardCatalogue.h"

#include <cstdint>
#include <span>

// Grade bands, as the result boxes colour them and the report's legend names them, and the
// two-line summary the report prints for each hazard class. Plain data, no Qt.
namespace grading {

struct Band {
    std::span<const int> grades; // the grades that fall in the band
    const char *legend;          // legend line of the report, e.g. "Nota 10 - MUITO GRAVE"
    std::uint32_t colour;        // result box background, 0x00BBGGRR
};

// The four bands in report order: 10, 08, 03/05, 00.
std::span<const Band> bands();
// The band of a grade, or nullptr for a grade that belongs to no band (its box keeps its colour).
const Band *bandForGrade(int grade);
// The legend lines of the report, in report order.
std::span<const char *const> legendLines();

struct Summary {
    const char *firstLine;
    const char *secondLine;
};

// The report's summary of a class for its class grade, or nullptr when the grade is in no band.
const Summary *classSummary(catalogue::HazardClass hazardClass, int classGrade);

} // namespace grading
