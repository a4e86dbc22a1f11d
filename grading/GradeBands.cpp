#include "grading/GradeBands.h"

namespace grading {

std::optional<Band> bandOf(int grade)
{
    switch (grade) {
    case 10:
        return Band::VeryGrave;
    case 8:
        return Band::Grave;
    case 3:
    case 5:
        return Band::Attention;
    case 0:
        return Band::NoRisk;
    default:
        return std::nullopt;
    }
}

} // namespace grading
