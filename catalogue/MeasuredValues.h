#pragma once

#include <string>
#include <string_view>
#include <utility>

// What the measured agents' computations share: a result or the Portuguese
// sentence saying why the input was refused, the unit as eSocial's S-2240
// codes it, the reading of a number typed the Brazilian way, and the few
// ways a number is shown. The computations never round: only the display does.
namespace catalogue {

template <typename T>
struct Assessed {
    T value{};           // meaningful only when accepted
    std::string problem; // why not, when refused; empty when accepted
    bool ok() const { return problem.empty(); }
};

template <typename T>
Assessed<T> accept(T value)
{
    return {std::move(value), {}};
}
template <typename T>
Assessed<T> refuse(std::string problem)
{
    return {T{}, std::move(problem)};
}

// Whether a computed value is above a limit. Values equal to the limit by
// arithmetic (0,7 · 25 + 0,3 · 35 and 28,0) may differ in the last bits of a
// double: a margin a billion times below any instrument's resolution keeps
// them equal, and nothing measurable is hidden by it.
inline bool exceeds(double value, double limit)
{
    const double scale = limit < 0 ? -limit : limit;
    return value > limit + 1e-9 * (scale > 1 ? scale : 1);
}

// S-2240 (leiaute S-1.x), agNoc/unMed, "Dose ou unidade de medida da
// intensidade ou concentração do agente": the values of evtExpRisco's schema.
// The 2.x leiautes numbered them otherwise (9 was m/s², 14 °C): only these
// are sent today.
enum class EsocialUnit {
    DailyNoiseDose = 1, // dose diária de ruído
    DecibelLinear = 2,  // dB (linear)
    DecibelC = 3,       // dB(C)
    DecibelA = 4,       // dB(A)
    MetrePerSecondSquared = 5,
    MetrePerSecondTo175 = 6, // m/s^1,75
    Ppm = 7,
    MilligramPerCubicMetre = 8,
    DegreeCelsius = 10,
};
inline int esocialCode(EsocialUnit unit)
{
    return static_cast<int>(unit);
}

// A number as the consultant types it: "85,5", "1.234,5", "-3,2", and "85.5"
// or "0.125" where a point can only be the decimal one. "1.234" could be
// either and is refused, as are "", "85," and anything not a number.
Assessed<double> readBrazilianDecimal(std::string_view typed);

// A level in dB to one decimal, with a comma: "85,5".
std::string formatLevel(double decibels);
// A temperature in °C to one decimal, with a comma and the unit: "28,5 °C".
std::string formatCelsius(double celsius);
// A dose in percent, whole: "100%".
std::string formatDosePercent(double percent);

} // namespace catalogue
