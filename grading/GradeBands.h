#pragma once

#include <array>
#include <optional>

namespace grading {

// The bands grades fall in, in the order the report lists them: 10, 08,
// 03/05 and 00. The words the report gives each band are the report's, the
// colour each result box takes the results window's.
enum class Band {
    VeryGrave, // 10
    Grave,     // 8
    Attention, // 3 and 5
    NoRisk,    // 0
};

inline constexpr std::array<Band, 4> kBands = {Band::VeryGrave, Band::Grave, Band::Attention,
                                               Band::NoRisk};

// The band of a grade; none for a grade that belongs to no band.
std::optional<Band> bandOf(int grade);

// The band's place in kBands, for tables that follow the same order.
constexpr std::size_t indexOf(Band band)
{
    return static_cast<std::size_t>(band);
}

} // namespace grading
