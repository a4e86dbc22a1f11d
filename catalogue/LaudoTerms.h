#pragma once

#include <span>

// The fixed choices of a laudo: the conclusion for each hazard, the kind of
// exposure and the profession of who signs. Texts are UTF-8, printed exactly as
// they stand.
namespace catalogue {

// In the order they are offered; stored by this number, never by text.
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

// "Não caracterizada", "Insalubre, grau mínimo (10 %)", ...
const char *conclusionText(Conclusion conclusion);
// Every conclusion, in order.
std::span<const Conclusion> conclusions();
// The conclusions a hazard may have: the insalubridade grades for hazards 1 to 10,
// "Periculosa (30 %)" for 11 to 15, and for every hazard "Não caracterizada" and
// "Requer avaliação quantitativa". Asserts 1 <= hazard <= 15.
std::span<const Conclusion> conclusionsOffered(int hazard);

// "habitual e permanente", "intermitente", "eventual"
const char *exposureText(Exposure exposure);
std::span<const Exposure> exposures();

// "Engenheiro(a) de Segurança do Trabalho", "Médico(a) do Trabalho"
const char *professionText(Profession profession);
std::span<const Profession> professions();

} // namespace catalogue
