#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// CNAE 2.3: every subclass with its class and name, and NR-4's grau de risco of
// each class. Constant tables built from catalogue/data/*.csv; nothing is read
// at run time. Texts are UTF-8.
namespace catalogue {

struct CnaeClass {
    const char *code; // "NN.NN-N"
    const char *name;
    int grauDeRisco; // NR-4, Anexo I: 1 to 4
};

struct CnaeSubclass {
    const char *code;   // "NNNN-N/NN"
    const char *digits; // the same seven digits, no punctuation
    const char *name;
    const CnaeClass *cnaeClass;
    // NR-4's grau de risco for this subclass itself, 0 while Anexo I gives one
    // per class only. Read through grauDeRisco(), never directly.
    int ownGrauDeRisco;
};

// In code order, as IBGE lists them.
std::span<const CnaeSubclass> cnaeSubclasses();
std::span<const CnaeClass> cnaeClasses();

// The subclass typed as seven digits ("4711301") or as "4711-3/01", blanks
// around it allowed; nullptr when the text is neither or no subclass has it.
const CnaeSubclass *findCnaeSubclass(std::string_view typed);

// "NNNN-N/NN" of seven digits; empty when the text is not seven digits.
std::string formatCnaeSubclass(std::string_view sevenDigits);

// The grau de risco (1 to 4) that NR-4 gives the subclass: its own when it has
// one, else its class's.
int grauDeRisco(const CnaeSubclass &subclass);

// The subclasses a user may mean while typing, in table order, at most `limit`:
// - digits, with or without the punctuation ". - /" and blanks ("47", "4711-3",
//   "47.11-3"): the subclasses whose code starts with them;
// - otherwise words: the subclasses whose name (or code) has, for every typed
//   word, a word starting with it, ignoring case and accents ("acucar" finds
//   "Cultivo de cana-de-açúcar").
// Nothing for a text without letters or digits.
std::vector<const CnaeSubclass *> completeCnaeSubclass(std::string_view typed, std::size_t limit);

// The text as completion compares it: lower case, accents and cedilla taken
// away, every character other than a letter or digit made a blank.
std::string foldForSearch(std::string_view utf8);

} // namespace catalogue
