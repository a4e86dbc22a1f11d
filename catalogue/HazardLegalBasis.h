#pragma once

#include <span>

// Where the law puts each of the fifteen hazards, as the laudo prints it, the
// agent's name as its annex names it, and the eSocial code (Tabela 24, agentes
// nocivos) of the hazard's exposure.
namespace catalogue {

struct HazardLegalBasis {
    int hazard;             // 1..15, as in HazardCatalogue
    const char *agentName;  // printed exactly as it stands, e.g. "Calor"
    const char *legalBasis; // printed exactly as it stands, e.g. "NR-15, Anexo 3"
    // The first and last code of the hazard's range in Tabela 24, the same code
    // twice when there is one; nullptr for both when the table has none.
    const char *esocialFirst;
    const char *esocialLast;
    const char *esocialNote; // how to read the range, or nullptr
};

std::span<const HazardLegalBasis> hazardLegalBases();
// The legal basis of a hazard; asserts 1 <= hazard <= 15.
const HazardLegalBasis &hazardLegalBasis(int hazard);

} // namespace catalogue
