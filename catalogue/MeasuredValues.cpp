#include "catalogue/MeasuredValues.h"

#include "catalogue/AsciiText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace catalogue {

namespace {

using ascii::isDigit;

constexpr const char *kNotANumber = "Não é um número.";

bool allDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

// "1", "12", "123", "1.234", "12.345.678": digits grouped by thousands with
// points, or plain digits. The points are taken away.
bool readIntegerPart(std::string_view text, bool pointsAllowed, std::string &digits)
{
    if (text.find('.') == std::string_view::npos) {
        digits = text;
        return allDigits(text);
    }
    if (!pointsAllowed)
        return false;
    const auto first = text.find('.');
    if (first == 0 || first > 3 || !allDigits(text.substr(0, first)))
        return false;
    digits = text.substr(0, first);
    for (auto group = first; group != std::string_view::npos;) {
        const std::string_view rest = text.substr(group + 1);
        const auto next = rest.find('.');
        const std::string_view three = rest.substr(0, next);
        if (three.size() != 3 || !allDigits(three))
            return false;
        digits += three;
        group = next == std::string_view::npos ? next : group + 1 + next;
    }
    return true;
}

// The text of `tenths` / 10 with a decimal comma.
std::string tenthsText(double value)
{
    long long tenths = std::llround(value * 10.0);
    std::string text = tenths < 0 ? "-" : "";
    tenths = std::llabs(tenths);
    text += std::to_string(tenths / 10) + ',' + std::to_string(tenths % 10);
    return text;
}

} // namespace

Assessed<double> readBrazilianDecimal(std::string_view typed)
{
    std::string_view text = ascii::trimmed(typed);
    if (text.empty())
        return refuse<double>("Informe um número.");
    std::string number;
    if (text.front() == '-' || text.front() == '+') {
        if (text.front() == '-')
            number = "-";
        text.remove_prefix(1);
    }
    std::string digits;
    const auto comma = text.find(',');
    if (comma != std::string_view::npos) {
        const std::string_view decimals = text.substr(comma + 1);
        if (!readIntegerPart(text.substr(0, comma), true, digits) || !allDigits(decimals))
            return refuse<double>(kNotANumber);
        number += digits + '.' + std::string(decimals);
    } else if (const auto point = text.find('.');
               point != std::string_view::npos && text.find('.', point + 1) == text.npos) {
        // One point: the decimal one unless three digits follow it, when it
        // could group thousands ("1.234"); "0.125" cannot.
        const std::string_view whole = text.substr(0, point);
        const std::string_view decimals = text.substr(point + 1);
        if (!allDigits(whole) || !allDigits(decimals))
            return refuse<double>(kNotANumber);
        if (decimals.size() == 3 && whole != "0")
            return refuse<double>("Número ambíguo: use a vírgula para os decimais, sem o ponto "
                                  "(por exemplo, 1234 ou 1,234).");
        number += std::string(whole) + '.' + std::string(decimals);
    } else {
        if (!readIntegerPart(text, true, digits))
            return refuse<double>(kNotANumber);
        number += digits;
    }
    // Only digits, at most a sign and a point are left; from_chars, unlike
    // strtod, ignores the locale Qt sets (pt_BR wants a comma).
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size())
        return refuse<double>(kNotANumber);
    return accept(value);
}

std::string formatLevel(double decibels)
{
    return tenthsText(decibels);
}

std::string formatCelsius(double celsius)
{
    return tenthsText(celsius) + " °C";
}

std::string formatDosePercent(double percent)
{
    return std::to_string(std::llround(percent)) + '%';
}

} // namespace catalogue
