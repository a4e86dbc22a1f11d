#include "grading/Grading.h"

#include "store/AnswerWalks.h"
#include "store/TableCursor.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace grading {

core::Result<qint16> raiseGrade(qint16 grade, const QVariant &score)
{
    if (score.isNull())
        return grade;
    bool isNumber = false;
    const double value = score.toDouble(&isNumber);
    if (!isNumber || std::isnan(value) || !(grade < value))
        return grade;
    // Rounds half to even under the default rounding mode.
    const double rounded = std::nearbyint(value);
    if (rounded > std::numeric_limits<qint16>::max())
        return core::Error{
            core::Domain::Database, 25,
            QStringLiteral("A nota %1 está fora do intervalo permitido.").arg(value)};
    return static_cast<qint16>(rounded);
}

core::Result<qint16> GradeHazard(store::TableCursor &cursor, int hazard)
{
    const catalogue::Hazard &h = catalogue::hazard(hazard);
    auto scores = store::readRun(cursor, h.baseKey, h.rowCount);
    if (!scores)
        return scores.error();
    qint16 grade = 0;
    for (const QVariant &score : *scores) {
        auto raised = raiseGrade(grade, score);
        if (!raised)
            return raised.error();
        grade = *raised;
    }
    return grade;
}

int ClassGrade(catalogue::HazardClass hazardClass, std::span<const int, 15> grades)
{
    int classGrade = 0;
    for (const catalogue::Hazard &h : catalogue::hazards()) {
        if (h.hazardClass == hazardClass && grades[static_cast<size_t>(h.number - 1)] > classGrade)
            classGrade = grades[static_cast<size_t>(h.number - 1)];
    }
    return classGrade;
}

} // namespace grading
