#pragma once

#include <optional>
#include <span>

// The fixed list of the fifteen hazards. Everything that ties a hazard to its
// screening question, its stored run of scores, its questionnaire window and its
// help dialog is read from here; no other file repeats these numbers or texts.
namespace catalogue {

enum class HazardClass { Insalubridade, Periculosidade };

struct Hazard {
    int number; // 1..15, the order on the screening form
    HazardClass hazardClass;
    const char *question; // UTF-8, shown exactly as stored
    int baseKey;          // first key of the detailed run
    int rowCount;         // number of rows in the run (= questions of frmTela<N>)
    bool hasHelp;         // frmDuvida<N> and the help button exist
};

inline constexpr int kHazardCount = 15;
inline constexpr int kScreeningKeyCount = 15; // keys 1..15 hold the screening answers

std::span<const Hazard> hazards();
// Hazard by number; asserts 1 <= number <= 15.
const Hazard &hazard(int number);
// Key of detailed question q (1-based) of the hazard.
int detailKey(const Hazard &h, int question);

const char *classCaption(HazardClass c); // "Insalubridade: " / "Periculosidade: "

} // namespace catalogue
