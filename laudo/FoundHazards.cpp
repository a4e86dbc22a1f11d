#include "laudo/FoundHazards.h"

#include "catalogue/HazardCatalogue.h"
#include "grading/Grading.h"
#include "store/AnswerWalks.h"
#include "store/Database.h"
#include "store/TableCursor.h"

#include <algorithm>

namespace laudo {

namespace {

// The screening form's code for "Sim".
constexpr double kSim = 1;

bool answeredSim(const QVariant &value)
{
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    return !value.isNull() && isNumber && number == kSim;
}

} // namespace

core::Result<std::vector<int>> foundHazards(store::Database &database,
                                            const std::vector<store::LaudoAgent> &stored)
{
    auto opened = store::openAnswers(database);
    if (!opened)
        return opened.error();
    store::TableCursor &cursor = **opened;
    const store::ReadTransaction reading(database);
    auto answers = store::readRun(cursor, 1, catalogue::kScreeningKeyCount);
    if (!answers)
        return answers.error();

    std::vector<int> found;
    for (int n = 1; n <= catalogue::kHazardCount; ++n) {
        const bool entered = std::any_of(stored.begin(), stored.end(),
                                         [n](const auto &agent) { return agent.hazard == n; });
        bool graded = false;
        if (!entered && !answeredSim((*answers)[static_cast<size_t>(n - 1)])) {
            auto grade = grading::GradeHazard(cursor, n);
            if (!grade)
                return grade.error();
            graded = *grade > 0;
        }
        if (entered || graded || answeredSim((*answers)[static_cast<size_t>(n - 1)]))
            found.push_back(n);
    }
    return found;
}

} // namespace laudo
