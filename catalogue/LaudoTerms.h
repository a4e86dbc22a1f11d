#pragma once

#include <span>

// The fixed choices of a laudo: the conclusion for each hazard, the kind of
// exposure and its route, the laudo's scope and the profession of who signs. Texts are UTF-8,
// printed exactly as they stand.
namespace catalogue {

// Stored by this number, never by text. RequerAvaliacaoQuantitativa is no
// conclusion: it marks one still pending.
enum class Conclusion {
    NaoCaracterizada,
    InsalubreGrauMinimo,
    InsalubreGrauMedio,
    InsalubreGrauMaximo,
    Periculosa,
    RequerAvaliacaoQuantitativa,
};

enum class Exposure { HabitualEPermanente, Intermitente, Eventual };

enum class Profession { EngenheiroSeguranca, MedicoTrabalho };

// Whether the laudo assesses one worker or groups of workers.
enum class LaudoScope { Individual, Coletivo };

// The ways a chemical or biological agent enters the body, stored together
// as the sum of their bits; a physical agent has none.
enum class ExposureRoute { Respiratoria = 1, Cutanea = 2, Digestiva = 4 };
inline constexpr int kAllExposureRoutes = 7;

// "Não caracterizada", "Insalubre, grau mínimo (10 %)", ..., and for the
// pending state "Pendente: requer avaliação quantitativa".
const char *conclusionText(Conclusion conclusion);
// Every stored value, in order.
std::span<const Conclusion> conclusions();
// The conclusions the annex of a hazard gives, "Não caracterizada" first and
// then its grades: the pending state is not among them. Asserts
// 1 <= hazard <= 15.
std::span<const Conclusion> conclusionsOffered(int hazard);
// Whether `conclusion` is pending rather than concluded.
bool isPending(Conclusion conclusion);
// Whether the annex of `hazard` gives `conclusion` (the pending state is
// always allowed). A file may hold another one, saved before the conclusions
// followed the annexes: it is kept, and read as pending.
bool isAllowedFor(int hazard, Conclusion conclusion);

// "habitual e permanente", "intermitente", "eventual"
const char *exposureText(Exposure exposure);
std::span<const Exposure> exposures();

// "Individual", "Coletivo"
const char *scopeText(LaudoScope scope);
std::span<const LaudoScope> scopes();

// "respiratória", "cutânea", "digestiva"
const char *routeText(ExposureRoute route);
std::span<const ExposureRoute> exposureRoutes();
// Whether the agent of `hazard` has a route of exposure: the chemical agents
// (9) and the biological ones (10); the physical agents and the dangers of
// NR-16 do not.
bool routeApplies(int hazard);

// "Engenheiro(a) de Segurança do Trabalho", "Médico(a) do Trabalho"
const char *professionText(Profession profession);
std::span<const Profession> professions();

} // namespace catalogue
