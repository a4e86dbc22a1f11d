#include "catalogue/HazardLegalBasis.h"

#include "catalogue/HazardCatalogue.h"

#include <cassert>
#include <iterator>

namespace catalogue {

namespace {

// clang-format off
constexpr HazardLegalBasis kLegalBases[] = {
    {1,  "NR-15, Anexos 1 e 2",       "02.01.001", "02.01.001", nullptr},
    {2,  "NR-15, Anexo 3",            "02.01.014", "02.01.014", nullptr},
    {3,  "NR-15, Anexo 6",            "02.01.015", "02.01.018", nullptr},
    {4,  "NR-15, Anexo 5",            "02.01.006", "02.01.013", nullptr},
    {5,  "NR-15, Anexo 7",            nullptr,     nullptr,     nullptr},
    {6,  "NR-15, Anexo 8",            "02.01.002", "02.01.005", nullptr},
    {7,  "NR-15, Anexo 9",            nullptr,     nullptr,     nullptr},
    {8,  "NR-15, Anexo 10",           nullptr,     nullptr,     nullptr},
    {9,  "NR-15, Anexos 11, 12 e 13", "01.01.001", "01.19.041", "um código por agente químico"},
    {10, "NR-15, Anexo 14",           "03.01.001", "03.01.007", nullptr},
    {11, "NR-16, Anexos 1 e 2",       nullptr,     nullptr,     nullptr},
    {12, "NR-16, Anexo 3",            nullptr,     nullptr,     nullptr},
    {13, "NR-16, Anexo 4",            nullptr,     nullptr,     nullptr},
    {14, "NR-16, Anexo 5",            nullptr,     nullptr,     nullptr},
    {15, "Portaria MTE 518/2003",     "02.01.006", "02.01.013", nullptr},
};
// clang-format on

// Entry N - 1 is hazard N, and a range has both ends or neither.
constexpr bool legalBasesAreConsistent()
{
    if (std::size(kLegalBases) != kHazardCount)
        return false;
    for (int i = 0; i < kHazardCount; ++i) {
        const HazardLegalBasis &b = kLegalBases[i];
        if (b.hazard != i + 1 || (b.esocialFirst == nullptr) != (b.esocialLast == nullptr))
            return false;
    }
    return true;
}
static_assert(legalBasesAreConsistent());

} // namespace

std::span<const HazardLegalBasis> hazardLegalBases()
{
    return kLegalBases;
}

const HazardLegalBasis &hazardLegalBasis(int hazard)
{
    assert(hazard >= 1 && hazard <= kHazardCount);
    return kLegalBases[hazard - 1];
}

} // namespace catalogue
