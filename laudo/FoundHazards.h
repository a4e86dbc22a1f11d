#pragma once

#include "core/Result.h"
#include "store/LaudoRecord.h"

#include <vector>

namespace store {
class Database;
}

namespace laudo {

// The hazards the laudo has an entry for, in hazard order: those answered
// "Sim" on the screening form, those graded above 0 by their questionnaire,
// and those with an entry in `stored` already. Reads only.
core::Result<std::vector<int>> foundHazards(store::Database &database,
                                            const std::vector<store::LaudoAgent> &stored);

} // namespace laudo
