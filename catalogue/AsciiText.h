#pragma once

#include <string_view>

// Small character tests shared by the checks of typed codes; plain ASCII, so
// that no locale changes what a digit or a letter is.
namespace catalogue::ascii {

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
inline bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}
inline bool isLetter(char c)
{
    return isUpper(c) || (c >= 'a' && c <= 'z');
}
inline char toUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text without blanks and tabs around it.
inline std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace catalogue::ascii
