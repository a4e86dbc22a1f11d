/*
 * Holds the report's grade bands (the grades each covers, a legend and a colour) and two summary
 * lines per band for each hazard class, and answers lookups into them. bandForGrade finds the band
 * that lists a grade, and classSummary uses that band's position in kBands to take the summary at
 * the same index. Every table must therefore keep the band order: the static_asserts check only
 * the counts, not the order. A grade that no band lists gives nullptr from both lookups.
 */
#include "results/GradeTables.h"

#include <iterator>

namespace grading {

namespace {

// Each band's grade list; bandForGrade compares against these values one by one, so a grade listed
// in two bands would resolve to the earlier band.
static constexpr int kVeryGrave[] = {10};
static constexpr int kGrave[] = {8};
static constexpr int kAttention[] = {3, 5};
static constexpr int kNoRisk[] = {0};

// In report order; the summaries below follow the same order.
static constexpr Band kBands[] = {
    {kVeryGrave, "Nota 10 - MUITO GRAVE", 255},     // red
    {kGrave, "Nota 08 - GRAVE", 65535},             // yellow
    {kAttention, "Nota 03/05 - ATENÇÃO", 16776960}, // cyan
    {kNoRisk, "Nota 00 - SEM RISCO", 65280},        // green
};

// Written out by index, so a band added to or moved in kBands must be repeated here by hand.
static constexpr const char *kLegendLines[] = {
    kBands[0].legend,
    kBands[1].legend,
    kBands[2].legend,
    kBands[3].legend,
};

// Two lines per band: the first and the second line of the summary.
static constexpr Summary kInsalubridade[] = {
    // Class grade 10
    {"Muito Grave - Alta gravidade para Insalubridade. Detectado atividade ou operação com ALTO "
     "POTENCIAL de gerar adicional",
     "trabalhista de insalubridade com percentuais conforme tabela anexa."},
    // Class grade 8
    {"Grave - Gravidade  para Insalubridade. Detectado atividade ou operação com considerável "
     "potencial  de gerar adicional",
     "trabalhista de insalubridade com percentuais conforme tabela anexa."},
    // Class grade 3 or 5
    {"De Atenção - Baixo risco para Insalubridade. Detectado atividade ou operação com "
     "considerável baixo potencial de",
     "gerar adicional trabalhista de insalubridade com percentuais conforme tabela abaixo."},
    // Class grade 0
    {"Sem Risco - Não foram detectadas atividades ou operações com potencial de gerar adicionais "
     "de insalubridade",
     "conforme especificações da NR-15 da Portaria 3214/78."},
};

static constexpr Summary kPericulosidade[] = {
    // Class grade 10
    {"Muito Grave  - Alta gravidade para Periculosidade - Detectado atividade ou operação com ALTO "
     "POTENCIAL de gerar",
     "adicional trabalhista Periculosidade equivalente a 30% do salário do funcionário."},
    // Class grade 8
    {"Grave  - Gravidade para Periculosidade - Detectado atividade ou operação com considerável "
     "potencial de gerar",
     "adicional trabalhista Periculosidade equivalente a 30% do salário do funcionário."},
    // Class grade 3 or 5
    {"De Atenção - Baixo risco para Periculosidade. Detectado atividade ou operação com "
     "considerável baixo potencial de gerar",
     "adicional trabalhista Periculosidade equivalente a 30% do salário do funcionário."},
    // Class grade 0
    {"Sem Risco - Não foram detectadas atividades ou operações com potencial de gerar adicional de "
     "periculosidade",
     "conforme especificações da NR-16 da Portaria 3214/78."},
};

// Catches a table with a missing or extra row, but not one whose rows are in another order.
static_assert(std::size(kLegendLines) == std::size(kBands));
static_assert(std::size(kInsalubridade) == std::size(kBands));
static_assert(std::size(kPericulosidade) == std::size(kBands));

} // namespace

std::span<const Band> bands()
{
    return kBands;
}

const Band *bandForGrade(int grade)
{
    // First match in report order wins: grade 5 is found in the third band's list {3, 5}, while
    // grade 4 matches none and falls through to nullptr.
    for (const Band &band : kBands) {
        for (int g : band.grades) {
            if (g == grade)
                return &band;
        }
    }
    return nullptr;
}

std::span<const char *const> legendLines()
{
    return kLegendLines;
}

const Summary *classSummary(catalogue::HazardClass hazardClass, int classGrade)
{
    const Band *band = bandForGrade(classGrade);
    if (band == nullptr)
        return nullptr;
    // The band's offset in kBands, such as 2 for the grade 3/5 band, which indexes the same row of
    // either summary table.
    const auto index = band - std::begin(kBands);
    // Any hazard class other than Insalubridade reads the Periculosidade table.
    return hazardClass == catalogue::HazardClass::Insalubridade ? &kInsalubridade[index]
                                                                : &kPericulosidade[index];
}

} // namespace grading
