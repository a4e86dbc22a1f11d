#pragma once

#include "catalogue/HazardCatalogue.h"

#include <span>

// The report's words for the grades: the legend of the bands and the summary
// it prints for each hazard class.
namespace report {

struct Summary {
    const char *firstLine;
    const char *secondLine;
};

// The legend lines of the report, in report order (that of grading::kBands),
// e.g. "Nota 10 - MUITO GRAVE".
std::span<const char *const> legendLines();

// The report's summary of a class for its class grade, or nullptr when the
// grade is in no band.
const Summary *classSummary(catalogue::HazardClass hazardClass, int classGrade);

} // namespace report
