#include "catalogue/LaudoTerms.h"

#include "catalogue/HazardCatalogue.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace catalogue {

namespace {

using enum Conclusion;

constexpr Conclusion kConclusions[] = {NaoCaracterizada,   InsalubreGrauMinimo,
                                       InsalubreGrauMedio, InsalubreGrauMaximo,
                                       Periculosa,         RequerAvaliacaoQuantitativa};

// The grades each annex gives (NR-15, item 15.2: 40 % máximo, 20 % médio,
// 10 % mínimo; NR-16, item 16.2: 30 %). Read from the annexes as two agreeing
// transcriptions give them; the physical agents have one grade each, the
// chemical agents the substance's or the activity's grade.
// NR-15 Anexos 1 and 2 (noise), 3 (heat), 7 (non-ionizing radiation), 8
// (vibration), 9 (cold), 10 (humidity): grau médio.
constexpr Conclusion kGrauMedio[] = {NaoCaracterizada, InsalubreGrauMedio};
// NR-15 Anexos 6 (hyperbaric pressure) and 5 (ionizing radiation): grau máximo.
constexpr Conclusion kGrauMaximo[] = {NaoCaracterizada, InsalubreGrauMaximo};
// NR-15 Anexo 11 (mínimo, médio or máximo by the substance's row of Quadro
// 1), Anexo 12 (mineral dust: máximo), Anexo 13 (by the activity).
constexpr Conclusion kEveryGrade[] = {NaoCaracterizada, InsalubreGrauMinimo, InsalubreGrauMedio,
                                      InsalubreGrauMaximo};
// NR-15 Anexo 14 (biological agents): médio or máximo by the activity.
constexpr Conclusion kMedioOrMaximo[] = {NaoCaracterizada, InsalubreGrauMedio, InsalubreGrauMaximo};
// NR-16, item 16.2 (and Portaria MTE 518/2003 for radioactive substances).
constexpr Conclusion kPericulosa[] = {NaoCaracterizada, Periculosa};

// Hazard N's conclusions at entry N - 1; see HazardLegalBasis for the annexes.
constexpr std::span<const Conclusion> kOffered[] = {
    kGrauMedio,     // 1 noise, Anexos 1 e 2
    kGrauMedio,     // 2 heat, Anexo 3
    kGrauMaximo,    // 3 hyperbaric pressure, Anexo 6
    kGrauMaximo,    // 4 ionizing radiation, Anexo 5
    kGrauMedio,     // 5 non-ionizing radiation, Anexo 7
    kGrauMedio,     // 6 vibration, Anexo 8
    kGrauMedio,     // 7 cold, Anexo 9
    kGrauMedio,     // 8 humidity, Anexo 10
    kEveryGrade,    // 9 chemical agents, Anexos 11, 12 e 13
    kMedioOrMaximo, // 10 biological agents, Anexo 14
    kPericulosa,    // 11 to 15, NR-16
    kPericulosa,    kPericulosa, kPericulosa, kPericulosa,
};
static_assert(std::size(kOffered) == kHazardCount);

constexpr LaudoScope kScopes[] = {LaudoScope::Individual, LaudoScope::Coletivo};
constexpr ExposureRoute kRoutes[] = {ExposureRoute::Respiratoria, ExposureRoute::Cutanea,
                                     ExposureRoute::Digestiva};
constexpr int kChemicalAgents = 9;
constexpr int kBiologicalAgents = 10;

constexpr Exposure kExposures[] = {Exposure::HabitualEPermanente, Exposure::Intermitente,
                                   Exposure::Eventual};
constexpr Profession kProfessions[] = {Profession::EngenheiroSeguranca, Profession::MedicoTrabalho};

} // namespace

const char *conclusionText(Conclusion conclusion)
{
    // A blank before each %, as the laudo prints it.
    switch (conclusion) {
    case NaoCaracterizada:
        return "Não caracterizada";
    case InsalubreGrauMinimo:
        return "Insalubre, grau mínimo (10 %)";
    case InsalubreGrauMedio:
        return "Insalubre, grau médio (20 %)";
    case InsalubreGrauMaximo:
        return "Insalubre, grau máximo (40 %)";
    case Periculosa:
        return "Periculosa (30 %)";
    case RequerAvaliacaoQuantitativa:
        return "Pendente: requer avaliação quantitativa";
    }
    return "";
}

std::span<const Conclusion> conclusions()
{
    return kConclusions;
}

std::span<const Conclusion> conclusionsOffered(int hazard)
{
    assert(hazard >= 1 && hazard <= kHazardCount);
    return kOffered[hazard - 1];
}

bool isPending(Conclusion conclusion)
{
    return conclusion == RequerAvaliacaoQuantitativa;
}

bool isAllowedFor(int hazard, Conclusion conclusion)
{
    const std::span<const Conclusion> offered = conclusionsOffered(hazard);
    return isPending(conclusion) ||
           std::find(offered.begin(), offered.end(), conclusion) != offered.end();
}

const char *exposureText(Exposure exposure)
{
    switch (exposure) {
    case Exposure::HabitualEPermanente:
        return "habitual e permanente";
    case Exposure::Intermitente:
        return "intermitente";
    case Exposure::Eventual:
        return "eventual";
    }
    return "";
}

std::span<const Exposure> exposures()
{
    return kExposures;
}

const char *scopeText(LaudoScope scope)
{
    switch (scope) {
    case LaudoScope::Individual:
        return "Individual";
    case LaudoScope::Coletivo:
        return "Coletivo";
    }
    return "";
}

std::span<const LaudoScope> scopes()
{
    return kScopes;
}

const char *routeText(ExposureRoute route)
{
    switch (route) {
    case ExposureRoute::Respiratoria:
        return "respiratória";
    case ExposureRoute::Cutanea:
        return "cutânea";
    case ExposureRoute::Digestiva:
        return "digestiva";
    }
    return "";
}

std::span<const ExposureRoute> exposureRoutes()
{
    return kRoutes;
}

bool routeApplies(int hazard)
{
    return hazard == kChemicalAgents || hazard == kBiologicalAgents;
}

const char *professionText(Profession profession)
{
    switch (profession) {
    case Profession::EngenheiroSeguranca:
        return "Engenheiro(a) de Segurança do Trabalho";
    case Profession::MedicoTrabalho:
        return "Médico(a) do Trabalho";
    }
    return "";
}

std::span<const Profession> professions()
{
    return kProfessions;
}

} // namespace catalogue
