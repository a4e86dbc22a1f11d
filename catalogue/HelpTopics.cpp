#include "catalogue/HelpTopics.h"

namespace catalogue {

namespace {

// The same pictures as the hazards' questionnaire windows.
static constexpr const char *kNoise[] = {":/hazards/noise.svg"};
static constexpr const char *kHeat[] = {":/hazards/heat.svg"};
static constexpr const char *kBiological[] = {":/hazards/biological.svg"};
static constexpr const char *kExplosivesAndGas[] = {":/hazards/explosives.svg",
                                                    ":/hazards/flammable-gas.svg"};
static constexpr const char *kIonizing[] = {":/hazards/ionizing.svg"};

// hazard, title, help text, client height in twips, pictures.
static constexpr HelpTopic kTopics[] = {
    {1, "Ruído",
     "Aqui estamos fazendo referência ao ruído que incomoda produzido por máquinas ou equipamentos "
     "por exemplo.",
     5805, kNoise},
    {2, "Calor",
     "Fontes emissoras de calor (Fornos, Forjas, ou outros equipamentos)  que contribuem para "
     "aumentar a temperatura do local de trabalho.",
     5805, kHeat},
    {10, "Agentes Biológicos",
     "Em Hospitais ao ser detectado que o paciente possui doença infecto contagiosa,  mesmo é "
     "isolado em um quarto. Funcionários de saúde ou de limpeza podem ter contato com o mesmo  ou "
     "com objetos de seu uso, desde que obedecidos padrões de proteção definidos pelo hospital.",
     5745, kBiological},
    {11, "Explosivos, inflamáveis líquidos ou Gasosos",
     "As atividades de fabricação, utilização, importação, exportação, tráfego e comércio de "
     "explosivos devem obedecer ao disposto na legislação específica, em especial ao Regulamento "
     "para Fiscalização de Produtos Controlados (R-105) do Exército Brasileiro.",
     5805, kExplosivesAndGas},
    {15, "Radiações ionizantes",
     "Por exemplo com trabalhos que utilizam minerais radiotivos (Urânio e Tório), que utilizam "
     "aparelhos de RX, de diagnóstico médico e odontológico.",
     5745, kIonizing},
};

} // namespace

std::span<const HelpTopic> helpTopics()
{
    return kTopics;
}

const HelpTopic *helpTopic(int hazard)
{
    for (const HelpTopic &topic : kTopics) {
        if (topic.hazard == hazard)
            return &topic;
    }
    return nullptr;
}

} // namespace catalogue
