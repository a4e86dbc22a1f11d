#pragma once

#include "catalogue/HazardCatalogue.h"
#include "catalogue/LaudoTerms.h"

#include <QDate>
#include <QString>

#include <span>

// The report's words: for the grades, the legend of the bands and the summary
// it prints for each hazard class; for the laudo pages, their headings and
// labels.
namespace report {

struct Summary {
    const char *firstLine;
    const char *secondLine;
};

// The legend lines of the report, in report order (that of grading::kBands),
// e.g. "Nota 10 - MUITO GRAVE".
std::span<const char *const> legendLines();

// The report's summary of a class for its class grade, or nullptr when the
// grade is in no band.
const Summary *classSummary(catalogue::HazardClass hazardClass, int classGrade);

// The laudo pages' words, UTF-8. A label is followed by ": " and its value
// on the same line, or by the professional's text on the lines below.
namespace laudo {
inline constexpr const char *kTitle = "Laudo Técnico de Insalubridade e Periculosidade";
inline constexpr const char *kIdentification = "Identificação";
inline constexpr const char *kCompany = "Empresa";
inline constexpr const char *kCnpj = "CNPJ";
inline constexpr const char *kAddress = "Endereço";
inline constexpr const char *kCnae = "CNAE";
inline constexpr const char *kGrauDeRisco = "Grau de risco (NR-4)";
inline constexpr const char *kInspectionDay = "Data da avaliação";
inline constexpr const char *kInspectionDays = "Período da avaliação";
inline constexpr const char *kInspectionPeriod = "%1 a %2"; // first day, last day
inline constexpr const char *kScope = "Abrangência";
inline constexpr const char *kGroupsAssessed = "Grupos avaliados";
inline constexpr const char *kGroupSector = "Setor";
inline constexpr const char *kGroupFunction = "Função";
inline constexpr const char *kGroupWorkers = "Trabalhadores";
inline constexpr const char *kGroupActivities = "Atividades";
inline constexpr const char *kGroupUnnamed = "Grupo %1";
inline constexpr const char *kLaudoDate = "Data do laudo";
inline constexpr const char *kSummaryTable = "Quadro-resumo";
inline constexpr const char *kSummaryAgent = "Agente";
inline constexpr const char *kSummaryAgentCell = "%1. %2"; // number, name
inline constexpr const char *kSummaryLegalBasis = "Base legal";
inline constexpr const char *kSummaryEsocial = "Código eSocial";
inline constexpr const char *kSummaryExposed = "Grupos expostos";
inline constexpr const char *kSummaryConclusion = "Conclusão";
inline constexpr const char *kSummaryPending = "Pendente";
inline constexpr const char *kCharacterization = "Caracterização";
inline constexpr const char *kInsalubridade = "insalubridade (NR-15)";
inline constexpr const char *kPericulosidade = "periculosidade (NR-16)";
inline constexpr const char *kScreening = "Triagem preliminar";
// the screening question, the questionnaire's score
inline constexpr const char *kScreeningText =
    "“%1” (pergunta do questionário de triagem; nota %2 de 10 no relatório)";
inline constexpr const char *kProfessional = "Responsável técnico";
inline constexpr const char *kProfession = "Profissão";
inline constexpr const char *kRegistration = "Registro profissional";
inline constexpr const char *kArt = "ART";
inline constexpr const char *kAgentHeading = "Agente %1 - %2"; // number, agent's name
inline constexpr const char *kLegalBasis = "Base legal";
inline constexpr const char *kEsocial = "Código eSocial (Tabela 24)";
inline constexpr const char *kEsocialRange = "%1 a %2";
inline constexpr const char *kExposedGroups = "Grupos expostos";
inline constexpr const char *kExposed = "Setores e funções expostos";
inline constexpr const char *kRoutes = "Via de exposição";
inline constexpr const char *kRoutesJoin = " e ";
inline constexpr const char *kTimePerDay = "Tempo de exposição por dia";
inline constexpr const char *kSources = "Fontes geradoras";
inline constexpr const char *kExposure = "Exposição";
inline constexpr const char *kMethod = "Método e instrumentos de avaliação";
inline constexpr const char *kProtection = "Proteção (EPC e EPI)";
inline constexpr const char *kConclusion = "Conclusão";
inline constexpr const char *kRecommendations = "Recomendações";
inline constexpr const char *kConclusions = "Conclusão";
inline constexpr const char *kInsalubreAgents = "Agentes insalubres (NR-15)";
inline constexpr const char *kNoInsalubreAgent = "Nenhum agente concluído insalubre.";
inline constexpr const char *kPaidGrade = "Adicional de insalubridade devido";
inline constexpr const char *kOnlyHighestPaid =
    "Havendo mais de um agente insalubre, considera-se apenas o de grau mais elevado "
    "(NR-15, item 15.3).";
inline constexpr const char *kPericulosoAgents = "Agentes periculosos (NR-16)";
inline constexpr const char *kNoPericulosoAgent = "Nenhum agente concluído periculoso.";
inline constexpr const char *kAgentLine = "Agente %1, %2: %3"; // number, grade, name
// An agent not concluded yet: pending, or holding a grade its annex does not
// give (saved by an earlier version).
inline constexpr const char *kPendingConclusion = "Conclusão pendente";
inline constexpr const char *kPendingQuantitative = "requer avaliação quantitativa";
inline constexpr const char *kPendingNotGiven =
    "a conclusão registrada não é prevista no anexo e será escolhida pelo responsável técnico";
inline constexpr const char *kPendingAgentLine =
    "Agente %1, conclusão pendente: %2"; // number, name
// CLT, art. 193, § 2º: the two additions are not paid together.
inline constexpr const char *kWorkersChoice =
    "Havendo agente insalubre e agente periculoso, os adicionais não se acumulam: o empregado "
    "pode optar pelo adicional de insalubridade que porventura lhe seja devido (CLT, art. 193, "
    "§ 2º).";
inline constexpr const char *kPaidGradePending = "a definir após as conclusões pendentes";
inline constexpr const char *kPageNumber = "Página %1 de %2";
inline constexpr const char *kSignatureRule = "________________________________________";
} // namespace laudo

// A grade as the report prints it: at least two digits ("00", "03", "10"), a
// negative grade with its sign in front of the digits ("-03").
QString gradeText(int grade);

// The class a hazard belongs to, as the laudo names it.
QString laudoClassName(catalogue::HazardClass hazardClass);

// The grade of an insalubre conclusion without "Insalubre, " ("grau médio
// (20 %)"), and for a periculosa one "periculosa (30 %)"; empty for the others.
QString concludedGrade(catalogue::Conclusion conclusion);

// The day written out in Portuguese: "13 de dezembro de 2026", "1º de maio
// de 2027"; whatever the program's language.
QString writtenDate(const QDate &date);

} // namespace report
