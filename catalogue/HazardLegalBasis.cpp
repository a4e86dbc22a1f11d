#include "catalogue/HazardLegalBasis.h"

#include "catalogue/HazardCatalogue.h"

#include <cassert>
#include <iterator>

namespace catalogue {

namespace {

// clang-format off
// The agents' names follow the titles of the annexes (NR-15, Anexos 1 to 14;
// NR-16, Anexos 1 to 5; Portaria MTE 518/2003): hazard 1 takes Anexo 1's,
// the noise measured over the shift, and stays with Anexo 2's impact noise.
constexpr HazardLegalBasis kLegalBases[] = {
    {1,  "Ruído contínuo ou intermitente", "NR-15, Anexos 1 e 2", "02.01.001", "02.01.001", nullptr},
    {2,  "Calor",                          "NR-15, Anexo 3",      "02.01.014", "02.01.014", nullptr},
    {3,  "Condições hiperbáricas",         "NR-15, Anexo 6",      "02.01.015", "02.01.018", nullptr},
    {4,  "Radiações ionizantes",           "NR-15, Anexo 5",      "02.01.006", "02.01.013", nullptr},
    {5,  "Radiações não ionizantes",       "NR-15, Anexo 7",      nullptr,     nullptr,     nullptr},
    {6,  "Vibrações",                      "NR-15, Anexo 8",      "02.01.002", "02.01.005", nullptr},
    {7,  "Frio",                           "NR-15, Anexo 9",      nullptr,     nullptr,     nullptr},
    {8,  "Umidade",                        "NR-15, Anexo 10",     nullptr,     nullptr,     nullptr},
    {9,  "Agentes químicos",               "NR-15, Anexos 11, 12 e 13", "01.01.001", "01.19.041",
     "um código por agente químico"},
    {10, "Agentes biológicos",             "NR-15, Anexo 14",     "03.01.001", "03.01.007", nullptr},
    {11, "Explosivos e inflamáveis",       "NR-16, Anexos 1 e 2", nullptr,     nullptr,     nullptr},
    {12, "Roubos ou outras espécies de violência física", "NR-16, Anexo 3", nullptr, nullptr, nullptr},
    {13, "Energia elétrica",               "NR-16, Anexo 4",      nullptr,     nullptr,     nullptr},
    {14, "Atividades em motocicleta",      "NR-16, Anexo 5",      nullptr,     nullptr,     nullptr},
    {15, "Radiações ionizantes ou substâncias radioativas", "Portaria MTE 518/2003", "02.01.006",
     "02.01.013", nullptr},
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
