#include "catalogue/LaudoTerms.h"

#include "catalogue/HazardCatalogue.h"

namespace catalogue {

namespace {

using enum Conclusion;

constexpr Conclusion kConclusions[] = {NaoCaracterizada,   InsalubreGrauMinimo,
                                       InsalubreGrauMedio, InsalubreGrauMaximo,
                                       Periculosa,         RequerAvaliacaoQuantitativa};
constexpr Conclusion kInsalubridadeConclusions[] = {NaoCaracterizada, InsalubreGrauMinimo,
                                                    InsalubreGrauMedio, InsalubreGrauMaximo,
                                                    RequerAvaliacaoQuantitativa};
constexpr Conclusion kPericulosidadeConclusions[] = {NaoCaracterizada, Periculosa,
                                                     RequerAvaliacaoQuantitativa};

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
        return "Requer avaliação quantitativa";
    }
    return "";
}

std::span<const Conclusion> conclusions()
{
    return kConclusions;
}

std::span<const Conclusion> conclusionsOffered(int hazard)
{
    if (catalogue::hazard(hazard).hazardClass == HazardClass::Insalubridade)
        return kInsalubridadeConclusions;
    return kPericulosidadeConclusions;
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
