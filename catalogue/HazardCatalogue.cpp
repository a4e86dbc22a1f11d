#include "catalogue/HazardCatalogue.h"

#include <cassert>
#include <iterator>

namespace catalogue {

namespace {

using enum HazardClass;

// One entry per hazard, in screening order: number, class, screening question, first key of the
// detailed run, rows in the run, whether a help dialog exists.
// clang-format off
static constexpr Hazard kHazards[] = {
    {1, Insalubridade, "Possui equipamentos que geram ruído?", 21, 8, true},
    {2, Insalubridade, "Existem fontes geradoras de calor na empresa?", 31, 2, true},
    {3, Insalubridade,
     "Realiza trabalhos em ambientes onde o trabalhador é obrigado a suportar pressões maiores que "
     "a pressão atmosférica?",
     41, 2, false},
    {4, Insalubridade,
     "Existem atividades com emissões de Radiações Eletromagnéticas ou materiais radioativos?",
     51, 3, false},
    {5, Insalubridade, "Realiza operações utilizando soldas (Elétricas, Mig, TIG)?", 61, 4, false},
    {6, Insalubridade,
     "Existem equipamentos  que transmitem vibração a partes do corpo ou ao corpo inteiro do "
     "funcionário?",
     71, 2, false},
    {7, Insalubridade,
     "Existem atividades desenvolvidas em ambientes artificialmente frios com temperaturas "
     "inferiores a 15ºC?",
     81, 3, false},
    {8, Insalubridade,
     "Existem atividades  executadas em locais alagados ou encharcados, com umidade excessiva?",
     91, 1, false},
    {9, Insalubridade,
     "O funcionário possui contato com algum tipo de produto químico?",
     101, 4, false},
    {10, Insalubridade,
     "O funcionário possui contato com pacientes em isolamento por doenças infecto-contagiosas, "
     "bem como objetos de seu uso?",
     111, 11, true},
    {11, Periculosidade,
     "Utiliza no processo produtivo algum tipo de material classificado como explosivos ou "
     "inflamável?",
     131, 13, true},
    {12, Periculosidade,
     "Sua empresa presta atividades de Vigilância Pessoal ou de Segurança Patrimonial?",
     151, 9, false},
    {13, Periculosidade,
     "Possui funcionário que executa atividades ou operações em instalações ou equipamentos "
     "elétricos?",
     161, 3, false},
    {14, Periculosidade,
     "Possui funcionário que realiza atividades laborais com utilização de motocicleta ou motoneta "
     "em vias públicas?",
     171, 1, false},
    {15, Periculosidade,
     "Atividades perigosas com radiações ionizantes ou substâncias radioativas?",
     181, 1, true},
};
// clang-format on

static_assert(std::size(kHazards) == kHazardCount);

// Entry N - 1 is hazard N, hazards 1 to 10 are insalubridade, and every run lies above the
// screening keys and after the run of the hazard before it.
constexpr bool tableIsConsistent()
{
    int nextFreeKey = kScreeningKeyCount + 1;
    for (int i = 0; i < kHazardCount; ++i) {
        const Hazard &h = kHazards[i];
        if (h.number != i + 1 || (h.hazardClass == Insalubridade) != (h.number <= 10))
            return false;
        if (h.rowCount < 1 || h.baseKey < nextFreeKey)
            return false;
        nextFreeKey = h.baseKey + h.rowCount;
    }
    return true;
}
static_assert(tableIsConsistent());

} // namespace

std::span<const Hazard> hazards()
{
    return kHazards;
}

const Hazard &hazard(int number)
{
    assert(number >= 1 && number <= kHazardCount);
    return kHazards[number - 1];
}

int detailKey(const Hazard &h, int question)
{
    assert(question >= 1 && question <= h.rowCount);
    return h.baseKey + question - 1;
}

const char *classCaption(HazardClass c)
{
    return c == Insalubridade ? "Insalubridade: " : "Periculosidade: ";
}

} // namespace catalogue
