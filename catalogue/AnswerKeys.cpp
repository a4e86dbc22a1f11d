#include "catalogue/AnswerKeys.h"

#include "catalogue/HazardCatalogue.h"

#include <algorithm>

namespace catalogue {

std::vector<int> answerKeys()
{
    std::vector<int> keys;
    for (int key = 1; key <= kScreeningKeyCount; ++key)
        keys.push_back(key);
    for (const Hazard &h : hazards()) {
        for (int q = 1; q <= h.rowCount; ++q)
            keys.push_back(detailKey(h, q));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace catalogue
