#include "catalogue/Cnae.h"

#include "catalogue/AsciiText.h"
#include "catalogue/CnaeTables.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace catalogue {

namespace {

using ascii::isDigit;
using ascii::trimmed;
using detail::kCnaeClassCount;
using detail::kCnaeClasses;
using detail::kCnaeSubclassCount;
using detail::kCnaeSubclasses;

bool allDigits(std::string_view text)
{
    return std::ranges::all_of(text, isDigit);
}

// The seven digits of "NNNNNNN" or "NNNN-N/NN"; empty for anything else.
std::string_view subclassDigits(std::string_view code, std::array<char, 7> &buffer)
{
    if (code.size() == 7 && allDigits(code))
        return code;
    if (code.size() != 9 || code[4] != '-' || code[6] != '/')
        return {};
    const std::string_view parts[] = {code.substr(0, 4), code.substr(5, 1), code.substr(7, 2)};
    auto out = buffer.begin();
    for (std::string_view part : parts) {
        if (!allDigits(part))
            return {};
        out = std::ranges::copy(part, out).out;
    }
    return {buffer.data(), buffer.size()};
}

// U+00C0 to U+00FF, the letters of Portuguese among them, without accents; × and ÷ are blanks.
constexpr std::string_view kLatin1Folded = "aaaaaaaceeeeiiiidnooooo ouuuuyts"
                                           "aaaaaaaceeeeiiiidnooooo ouuuuyty";
static_assert(kLatin1Folded.size() == 64);

// Each subclass as completion compares it: " <digits> <folded name>", so that a
// typed word is found at the start of a word by looking for it after a blank.
const std::vector<std::string> &searchTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all;
        all.reserve(kCnaeSubclassCount);
        for (const CnaeSubclass &s : cnaeSubclasses())
            all.push_back(' ' + std::string(s.digits) + ' ' + foldForSearch(s.name));
        return all;
    }();
    return texts;
}

} // namespace

std::span<const CnaeSubclass> cnaeSubclasses()
{
    return {kCnaeSubclasses, kCnaeSubclassCount};
}

std::span<const CnaeClass> cnaeClasses()
{
    return {kCnaeClasses, kCnaeClassCount};
}

const CnaeSubclass *findCnaeSubclass(std::string_view typed)
{
    std::array<char, 7> buffer{};
    const std::string_view digits = subclassDigits(trimmed(typed), buffer);
    if (digits.empty())
        return nullptr;
    const auto all = cnaeSubclasses();
    const auto found = std::ranges::lower_bound(
        all, digits, {}, [](const CnaeSubclass &s) { return std::string_view(s.digits); });
    return found != all.end() && found->digits == digits ? &*found : nullptr;
}

std::string formatCnaeSubclass(std::string_view sevenDigits)
{
    if (sevenDigits.size() != 7 || !allDigits(sevenDigits))
        return {};
    std::string code(sevenDigits.substr(0, 4));
    code += '-';
    code += sevenDigits[4];
    code += '/';
    code += sevenDigits.substr(5);
    return code;
}

int grauDeRisco(const CnaeSubclass &subclass)
{
    // A revision of NR-4 may give subclasses a grau of their own; it comes first.
    return subclass.ownGrauDeRisco != 0 ? subclass.ownGrauDeRisco : subclass.cnaeClass->grauDeRisco;
}

std::string foldForSearch(std::string_view utf8)
{
    std::string folded;
    folded.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 'A' && byte <= 'Z') {
            folded += static_cast<char>(byte - 'A' + 'a');
        } else if ((byte >= 'a' && byte <= 'z') || isDigit(utf8[i])) {
            folded += utf8[i];
        } else if (byte < 0x80) {
            folded += ' ';
        } else if (byte == 0xC3 && i + 1 < utf8.size() &&
                   (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            // U+00C0 + the continuation byte's six bits.
            folded += kLatin1Folded[static_cast<unsigned char>(utf8[i + 1]) & 0x3F];
            ++i;
        } else {
            folded += utf8[i]; // any other letter is kept as it is, byte for byte
        }
    }
    return folded;
}

std::vector<const CnaeSubclass *> completeCnaeSubclass(std::string_view typed, std::size_t limit)
{
    std::vector<const CnaeSubclass *> found;
    const auto all = cnaeSubclasses();
    if (limit == 0)
        return found;

    // Digits and code punctuation alone: the start of a code.
    if (std::ranges::all_of(typed, [](char c) {
            return isDigit(c) || c == '.' || c == '-' || c == '/' || c == ' ';
        })) {
        std::string digits;
        std::ranges::copy_if(typed, std::back_inserter(digits), isDigit);
        if (digits.empty())
            return found;
        for (const CnaeSubclass &s : all) {
            if (std::string_view(s.digits).starts_with(digits)) {
                found.push_back(&s);
                if (found.size() == limit)
                    break;
            }
        }
        return found;
    }

    // Words: each must start a word of the entry, looked for as " word".
    std::vector<std::string> needles;
    const std::string folded = foldForSearch(typed);
    for (std::size_t at = folded.find_first_not_of(' '); at != std::string::npos;) {
        const std::size_t end = std::min(folded.find(' ', at), folded.size());
        needles.push_back(' ' + folded.substr(at, end - at));
        at = folded.find_first_not_of(' ', end);
    }
    if (needles.empty())
        return found;
    const std::vector<std::string> &texts = searchTexts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string_view text = texts[i];
        if (std::ranges::all_of(needles, [text](const std::string &needle) {
                return text.find(needle) != std::string_view::npos;
            })) {
            found.push_back(&all[i]);
            if (found.size() == limit)
                break;
        }
    }
    return found;
}

} // namespace catalogue
