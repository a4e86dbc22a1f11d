#include "questionnaires/QuestionnaireData.h"

#include "catalogue/HazardCatalogue.h"

#include <cassert>
#include <iterator>

namespace questionnaires {

namespace {

// Pictures, top to bottom.
static constexpr const char *kNoise[] = {":/hazards/noise.svg"};
static constexpr const char *kHeat[] = {":/hazards/heat.svg"};
static constexpr const char *kPressure[] = {":/hazards/pressure.svg"};
static constexpr const char *kIonizing[] = {":/hazards/ionizing.svg"};
static constexpr const char *kWelding[] = {":/hazards/welding.svg"};
static constexpr const char *kVibration[] = {":/hazards/vibration.svg"};
static constexpr const char *kCold[] = {":/hazards/cold.svg"};
static constexpr const char *kHumidity[] = {":/hazards/humidity.svg"};
static constexpr const char *kChemicals[] = {":/hazards/chemicals.svg"};
static constexpr const char *kBiological[] = {":/hazards/biological.svg"};
static constexpr const char *kExplosivesAndGas[] = {":/hazards/explosives.svg",
                                                    ":/hazards/flammable-gas.svg"};
static constexpr const char *kSecurity[] = {":/hazards/security.svg"};
static constexpr const char *kElectricity[] = {":/hazards/electricity.svg"};
static constexpr const char *kMotorcycle[] = {":/hazards/motorcycle.svg"};

// clang-format off

// Questions: text, "Sim" score, "Não" score, third option, and the label number where the text
// does not sit in Label<q>. Footnotes: label number, text.

// frmTela1: noise
static constexpr Question kTela1[] = {
    {"Foi realizado medição deste ruído?", 0, 8, {}},
    {"As medições de ruído apresentaram valores acima do Limite de Tolerância definidos por norma?",
     5, 0, {"Não sei", 8}},
    {"Há necessidade de uso de Proteção Auditiva?", 3, 0, {"Não sei", 8}},
    {"Os funcionários expostos utilizam a Proteção Auditiva?", 0, 10, {"Não necessário", 0}},
    {"Seus funcionários receberam treinamento para utilização do Protetor Auricular?", 0, 5, {}},
    {"O Protetor Auditivo é trocado sempre que necessário ou regularmente?", 0, 8, {}},
    {"O Protetor fornecido é anotado em Ficha de EPI? *", 0, 10, {"Nem sempre", 8}},
    {"O funcionário assina a Ficha de EPI ao receber o mesmo?", 0, 10, {"Nem sempre", 8}},
};
static constexpr Footnote kTela1Notes[] = {
    {9, "* Ficha de EPI - Ficha de Controle de Entrega do Equipamento de Proteção Individual"},
};

// frmTela2: heat
static constexpr Question kTela2[] = {
    {"Foi realizado medição deste calor?", 3, 10, {}},
    {"Os valores encontrados de medição de calor estão acima do Limite de Tolerância definidos "
     "por norma?",
     10, 0, {"Não sei", 8}},
};

// frmTela3: abnormal pressure
static constexpr Question kTela3[] = {
    {"O trabalhador realiza as descompressões necessárias conforme tabelas técnicas?",
     0, 10, {"Não Sei", 8}},
    {"O trabalhador recebeu treinamentos para trabalhos em ambientes com pressões anormais?",
     0, 10, {}},
};

// frmTela4: ionizing radiation
static constexpr Question kTela4[] = {
    {"Utiliza na produção Radiações Eletromagnéticas ou materiais radioativos (Exemplo: "
     "Raio X,  Uranio, Cobalto, Césio)?",
     10, 0, {}},
    {"É realizado dosimetrias de radiação periódica nos funcionários?", 3, 10, {}},
    {"Funcionários cujas doses excederam o Limite de Tolerância são afastados da atividade até "
     "findar o periodo de um ano na atividade?",
     3, 10, {}},
};

// frmTela5: non-ionizing radiation (welding)
static constexpr Question kTela5[] = {
    {"São fornecidos todos os EPIs necessários para as operações de soldagem? *",
     3, 10, {"Não todos", 5}},
    {"Os EPIs fornecidos são registrados na Ficha de EPI?", 0, 10, {"Não sei", 8}},
    {"Existem atividades que são realizadas a céu aberto? **", 10, 0, {}},
    {"Nos trabalhos executados a ceu aberto é fornecido ao funcionário cremes de proteção solar "
     "contra Radiação Solar?",
     0, 10, {}},
};
static constexpr Footnote kTela5Notes[] = {
    {5,
     "* EPIs necessários para Soldagem: Já os EPIs (Equipamento de Proteção Individual) para "
     "soldador são: Aventais raspa,  Máscaras de solda com Lentes na tonalidade correta, Blusão de "
     "soldador, Mangote de raspa,  Botas de proteção com solado isolante,  Luvas de vaqueta ou de "
     "raspa, Perneiras,  Touca de soldador, Máscara para fumos de solda, Óculos de proteção, "
     "Protetores auriculares."},
    {6,
     "** Trabalho em que o operador desenvolve suas atividades a céu aberto (Jardineiro, Pedreiro, "
     "etc)"},
};

// frmTela6: vibration
static constexpr Question kTela6[] = {
    {"Os valores encontrados de medição de vibração estão acima do Limite de Tolerância definidos "
     "por norma?",
     8, 0, {"Não sei", 8}},
    {"Os funcionários expostos à vibração operam máquinas ou ferramentas vibratórias por longos "
     "períodos sem pausas?",
     3, 0, {}},
};

// frmTela7: cold
static constexpr Question kTela7[] = {
    {"Nas atividades realizadas em ambientes artificialmente frios os funcionários estão "
     "devidamente vestidos?",
     0, 10, {}},
    {"Os funcionários que se expõem ao frio realizam pausas térmicas a cada 1:40 horas "
     "trabalhadas em ambiente termicamente adequados? *",
     0, 10, {}},
    {"É realizado registro das pausas térmicas realizadas pelos funcionários expostos?  **",
     0, 10, {"Não sei", 8}, 5}, // text in Label5; Label3 and Label4 hold the footnotes
};
static constexpr Footnote kTela7Notes[] = {
    {3,
     "* Para atividades com exposição ao frio o funcionário deve realizar  a cada 1:40 horas "
     "trabalhadas  uma pausa no trabalho , dirigindo seu funcionário para um local que tenha "
     "temperatura do ambiente."},
    {4,
     "**  Registro das Pausas realizadas pelo funcionário indicando o dia, horário de entrada e de "
     "saída da pausa e assinatura do funcionário."},
};

// frmTela8: humidity
static constexpr Question kTela8[] = {
    {"Os funcionários que laboram em ambientes umidos ou encharcados estão devidamente protegidos?",
     0, 10, {"Não sei", 8}},
};

// frmTela9: chemical agents
static constexpr Question kTela9[] = {
    {"O funcionário possui  contato (mãos) com  produtos químicos sem a utilização de "
     "Equipamentos de Proteção Individual?",
     10, 0, {}},
    {"O funcionário possui atividades com ambientes contendo poeiras sem a utilização de EPI? *",
     10, 0, {"Não sei", 8}},
    {"Realizado medições de agentes químicos? **", 0, 10, {}},
    {"É fornecido ao funcionário exposto a agentes químicos proteção adequada?",
     3, 10, {"Não sei", 8}},
};
static constexpr Footnote kTela9Notes[] = {
    {9, "* EPI: Máscaras de Proteção Respiratórias contra Poeiras"},
    {5,
     "** Necessário realizar medições para verificar os agentes químicos existentes e para saber a "
     "concentração destes no ambiente para comparar com Limites de Tolerância."},
};

// frmTela10: biological agents
static constexpr Question kTela10[] = {
    {"O funcionário possui atividades com esgotos (galerias ou tanques)?", 10, 0, {}},
    {"A empresa possui atividade de coleta ou industrialização de lixo urbano?", 10, 0, {}},
    {"O funcionário possui contato com carnes, glândulas, vísceras, sangue, ossos, couros, pêlos "
     "e dejeções de animais portadores de doenças infectocontagiosas (carbunculose, brucelose, "
     "tuberculose)?",
     10, 0, {"Não sei", 8}},
    {"A empresa possui atividade em Hospitais, serviços de emergência, enfermarias, ambulatórios, "
     "postos de vacinação ou outros estabelecimentos destinados aos cuidados da saúde humana?",
     10, 0, {}},
    {"A empresa possui atividade em Hospitais, ambulatórios, postos de vacinação ou outros tipos "
     "de estabelecimentos destinados ao atendimento e tratamento de animais?",
     10, 0, {}},
    {"O funcionário realiza atividade em laboratórios, contendo  animais destinados ao preparo de "
     "soro, vacinas e outros produtos?",
     10, 0, {}},
    {"O funcionário realiza atividades em laboratórios de análise clínica e histopatologia?",
     10, 0, {}},
    {"O funcionário realiza atividade em gabinetes de autópsias, de anatomia e "
     "histoanatomopatologia?",
     10, 0, {}},
    {"A empresa realiza atividades em cemitérios (exumação de corpos)?", 10, 0, {}},
    {"A empresa realiza atividades em estábulos e cavalariças?", 10, 0, {}},
    {"O funcionário tem contato com resíduos de animais deteriorados?", 10, 0, {"Não sei", 8}},
};

// frmTela11: explosives and flammables
static constexpr Question kTela11[] = {
    {"Existe na empresa alguma atividade de transporte de inflamáveis líquidos, em quaisquer "
     "vasilhames em volume superior a 200 (duzentos) litros ?",
     10, 0, {}},
    {"Existe na empresa alguma atividade de transporte de inflamáveis gasosos liquefeitos, em "
     "quaisquer vasilhames, com carga  superior a 135 quilos ?",
     10, 0, {}},
    {"Realiza armazenamento de líquidos considerados inflamáveis?", 10, 0, {}},
    {"Realiza  algum tipo de armazenamento de inflamáveis gasosos (Exemplo: GLP)?", 10, 0, {}},
    {"O armazenamento de inflamáveis líquidos ou gasosos é realizado em área externa ao galpão da "
     "produção?",
     0, 10, {}},
    {"Realiza atividades de testes de aparelhos de consumo do gás e nos demais equipamentos de "
     "GLP?",
     10, 0, {}},
    {"O funcionário realiza algum tipo de atividade na área dos postos de serviço e bombas de "
     "abastecimento de inflamáveis líquidos?",
     10, 0, {}},
    {"Realiza atividades de manutenção das instalações da frota de caminhões-tanques?", 10, 0, {}},
    {"Realiza alguma atividade na área de armazenagem de tanques de inflamáveis líquidos?",
     10, 0, {}},
    {"Realiza serviços de arrumação de tambores ou latas ou quaisquer outras atividades "
     "executadas dentro do prédio de armazenamento de inflamáveis ou em recintos abertos?",
     10, 0, {}},
    {"Realiza algum tipo de enchimento de quaisquer vasilhames (tambores, latas), com inflamáveis "
     "líquidos na produção?",
     10, 0, {}},
    {"Realiza algum tipo de enchimento de quaisquer vasilhames (tambores, latas), com inflamáveis "
     "líquidos em ambiente aberto?",
     10, 0, {}},
    {"Realiza atividades de enchimento, pesagem, inspeção, estiva e arrumação de cilindros ou "
     "botijões cheios de GLP?",
     10, 0, {}},
};

// frmTela12: personal or property security
static constexpr Question kTela12[] = {
    {"Serviços de  Vigilância patrimonial\u00A0- Segurança patrimonial e/ou pessoal na "
     "preservação do patrimônio em estabelecimentos públicos ou privados e da incolumidade física "
     "de pessoas?",
     10, 0, {}},
    {"Serviços de  Segurança de eventos\u00A0- Segurança patrimonial e/ou pessoal em espaços "
     "públicos ou privados, de uso comum do povo?",
     10, 0, {}},
    {"Serviços de  Segurança nos transportes coletivos\u00A0- Segurança patrimonial e/ou pessoal "
     "nos transportes coletivos e em suas respectivas instalações?",
     10, 0, {}},
    {"Serviços de Segurança ambiental e florestal\u00A0- Segurança patrimonial e/ou pessoal em "
     "áreas de conservação de fauna, flora natural e de reflorestamento?",
     10, 0, {}},
    {"Serviços de  Transporte de valores\u00A0- Segurança na execução do serviço de transporte de "
     "valores?",
     10, 0, {}},
    {"Serviços de  Escolta armada - \u00A0Segurança no acompanhamento de qualquer tipo de carga "
     "ou de valores?",
     10, 0, {}},
    {"Serviços de Segurança pessoal\u00A0 - Acompanhamento e proteção da integridade física de "
     "pessoa ou de grupos?",
     10, 0, {}},
    {"Serviços de  Supervisão/fiscalização  - Operacional\u00A0Supervisão e/ou fiscalização "
     "direta dos locais de trabalho para acompanhamento e orientação dos vigilantes?",
     10, 0, {}},
    {"Serviços de Telemonitoramento/ telecontrole - \u00A0Execução de controle e/ou monitoramento "
     "de locais, através de sistemas eletrônicos de segurança?",
     10, 0, {}},
};

// frmTela13: electrical energy
static constexpr Question kTela13[] = {
    {"Possui funcionário que realiza atividades ou operações com trabalho em Alta Tensão ou em "
     "proximidade a alta tensão?",
     10, 0, {}},
    {"Nas atividades de manutenção elétrica existe a desenergização completa (desligamento de "
     "chave, travamento com cadeado, sinalização, Medição de Ausência de Tensão) de chave do "
     "circuito correspondente para a manutenção?",
     0, 10, {}},
    {"Seu funcionário de Manutenção Elétrica possui curso de NR-10 (Segurança em Atividades com "
     "Eletricidade)?",
     0, 3, {"Não sei", 8}, 5}, // text in Label5
};

// frmTela14: motorcycle work
static constexpr Question kTela14[] = {
    {"Possui funcionário que realiza atividades laborais com utilização de motocicleta ou "
     "motoneta  em vias públicas?",
     10, 0, {}},
};

// frmTela15: radioactive substances
static constexpr Question kTela15[] = {
    {"Possui funcionário que realiza atividades laborais com utilização de substâncias "
     "radioativas ou com equipamentos que utilizam estas substâncias?",
     10, 0, {}},
};

constexpr auto Inside = FootnotePlace::InsideFrame;
constexpr auto Below = FootnotePlace::BelowFrame;
constexpr auto Left = PicturePlace::InsideFrameLeft;
constexpr auto Right = PicturePlace::OutsideFrameRight;

// hazard, title, frame caption, questions, footnotes, where the footnotes stand, pictures, where
// the pictures stand, dependent question. Windows without footnotes take Inside, never used.
static constexpr Questionnaire kQuestionnaires[] = {
    {1, "Questionário - RUÍDO", "Ruídos: ", kTela1, kTela1Notes, Below, kNoise, Left, {}},
    {2, "Questionário - CALOR", "Calor: ", kTela2, {}, Inside, kHeat, Left, {}},
    {3, "Questionário - PRESSÕES ANORMAIS", "Pressões Anormais: ", kTela3, {}, Inside, kPressure,
     Right, {}},
    {4, "Questionário - RADIAÇÕES  IONIZANTES", "Radiações Ionizantes: ", kTela4, {}, Inside,
     kIonizing, Left, {}},
    // Question 4 is shown only after "Sim" on question 3.
    {5, "Questionário - RADIAÇÕES NÃO IONIZANTES", "Radiações não Ionizantes: ", kTela5,
     kTela5Notes, Inside, kWelding, Left, {3, 4}},
    {6, "Questionário - VIBRAÇÕES", "Vibrações: ", kTela6, {}, Inside, kVibration, Left, {}},
    {7, "Questionário - FRIO", "Frio: ", kTela7, kTela7Notes, Inside, kCold, Left, {}},
    {8, "Questionário - UMIDADE", "Umidade: ", kTela8, {}, Inside, kHumidity, Left, {}},
    {9, "Questionário - AGENTES QUÍMICOS", "Agentes Químicos: ", kTela9, kTela9Notes, Inside,
     kChemicals, Left, {}},
    {10, "Questionário - AGENTES BIOLÓGICOS", "Agentes Biológicos: ", kTela10, {}, Inside,
     kBiological, Left, {}},
    {11, "Questionário - EXPLOSIVOS, INFLAMÁVEIS LÍQUIDOS OU GASOSOS",
     "Explosivos, Inflamáveis Líquidos ou Gasosos: ", kTela11, {}, Inside, kExplosivesAndGas,
     Left, {}},
    {12, "Questionário - ATIVIDADES PROFISSIONAIS DE SEGURANÇA PESSOAL OU PATRIMONIAL",
     "Segurança Pessoal ou Patrimonial: ", kTela12, {}, Inside, kSecurity, Left, {}},
    {13, "Questionário - ATIVIDADES E OPERAÇÕES PERIGOSAS COM ENERGIA ELÉTRICA",
     "Atividades com Energia Elétrica: ", kTela13, {}, Inside, kElectricity, Left, {}},
    {14, "Questionário -  ATIVIDADES PERIGOSAS EM MOTOCICLETA",
     "Atividades Perigosas em Motocicleta: ", kTela14, {}, Inside, kMotorcycle, Left, {}},
    {15, "Questionário - RADIAÇÕES IONIZANTES OU SUBSTÂNCIAS RADIOATIVAS",
     "Radiações Ionizantes ou Substâncias Radioativas: ", kTela15, {}, Inside, kIonizing, Left,
     {}},
};

// clang-format on

constexpr bool inHazardOrder()
{
    for (int i = 0; i < static_cast<int>(std::size(kQuestionnaires)); ++i) {
        if (kQuestionnaires[i].hazard != i + 1)
            return false;
    }
    return true;
}
static_assert(std::size(kQuestionnaires) == catalogue::kHazardCount && inHazardOrder());

} // namespace

std::span<const Questionnaire> questionnaires()
{
    return kQuestionnaires;
}

const Questionnaire &questionnaire(int hazard)
{
    assert(hazard >= 1 && hazard <= catalogue::kHazardCount);
    return kQuestionnaires[hazard - 1];
}

} // namespace questionnaires
