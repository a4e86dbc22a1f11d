#pragma once

#include "catalogue/HazardCatalogue.h"
#include "core/Result.h"

#include <QVariant>

#include <array>
#include <span>

namespace store {
class TableCursor;
}

// Grades of hazards and classes, from the stored detailed scores. Reads only.
namespace grading {

// The running grade after seeing one stored score: only a strictly larger
// number replaces it; Null (and anything that is no number) is passed over; a
// fraction goes to the nearest integer, an exact half to the even one.
core::Result<qint16> raiseGrade(qint16 grade, const QVariant &score);

// The grade of hazard N: the largest score of its run, or 0 when none is
// above 0. A missing row of the run is reported, not skipped over.
core::Result<qint16> GradeHazard(store::TableCursor &cursor, int hazard);

// The largest grade of the class's hazards, starting from 0. `grades[i]` is
// the grade of hazard i + 1.
int ClassGrade(catalogue::HazardClass hazardClass, std::span<const int, 15> grades);

} // namespace grading
