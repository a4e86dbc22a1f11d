#include "catalogue/Identifiers.h"

#include "catalogue/AsciiText.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace catalogue {

namespace {

// clang-format off
constexpr Uf kUfs[] = {
    {"AC", "Acre"},           {"AL", "Alagoas"},             {"AM", "Amazonas"},
    {"AP", "Amapá"},          {"BA", "Bahia"},               {"CE", "Ceará"},
    {"DF", "Distrito Federal"}, {"ES", "Espírito Santo"},    {"GO", "Goiás"},
    {"MA", "Maranhão"},       {"MG", "Minas Gerais"},        {"MS", "Mato Grosso do Sul"},
    {"MT", "Mato Grosso"},    {"PA", "Pará"},                {"PB", "Paraíba"},
    {"PE", "Pernambuco"},     {"PI", "Piauí"},               {"PR", "Paraná"},
    {"RJ", "Rio de Janeiro"}, {"RN", "Rio Grande do Norte"}, {"RO", "Rondônia"},
    {"RR", "Roraima"},        {"RS", "Rio Grande do Sul"},   {"SC", "Santa Catarina"},
    {"SE", "Sergipe"},        {"SP", "São Paulo"},           {"TO", "Tocantins"},
};
// clang-format on

using ascii::isDigit;
using ascii::isLetter;
using ascii::isUpper;
using ascii::trimmed;

Checked accepted(std::string text)
{
    return {std::move(text), {}};
}
Checked refused(const char *problem)
{
    return {{}, problem};
}

// The text without the characters in `away`, upper case.
std::string without(std::string_view typed, std::string_view away)
{
    std::string kept;
    for (char c : typed) {
        if (away.find(c) == std::string_view::npos)
            kept += ascii::toUpper(c);
    }
    return kept;
}

// A CNPJ check digit: modulo 11 with weights 2 to 9 from the right, repeating;
// each character is worth its code minus 48, so digits keep their value and A is 17.
char cnpjCheckDigit(std::string_view characters)
{
    int sum = 0;
    int weight = 2;
    for (auto c = characters.rbegin(); c != characters.rend(); ++c) {
        sum += (*c - '0') * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int remainder = sum % 11;
    return static_cast<char>('0' + (remainder < 2 ? 0 : 11 - remainder));
}

// A CPF check digit: modulo 11 of the digits weighted from 2 at the right.
char cpfCheckDigit(std::string_view digits)
{
    int sum = 0;
    int weight = 2;
    for (auto c = digits.rbegin(); c != digits.rend(); ++c)
        sum += (*c - '0') * weight++;
    const int remainder = sum % 11;
    return static_cast<char>('0' + (remainder < 2 ? 0 : 11 - remainder));
}

} // namespace

Checked checkCnpj(std::string_view typed)
{
    const std::string cnpj = without(typed, " \t./-");
    if (cnpj.empty())
        return refused("Informe o CNPJ.");
    if (!std::ranges::all_of(cnpj, [](char c) { return isDigit(c) || isUpper(c); }))
        return refused("O CNPJ só pode ter letras, dígitos e a pontuação . / -.");
    if (cnpj.size() != 14)
        return refused("O CNPJ deve ter 14 caracteres.");
    if (!isDigit(cnpj[12]) || !isDigit(cnpj[13]))
        return refused("Os dois últimos caracteres do CNPJ, os dígitos verificadores, devem ser "
                       "dígitos.");
    if (cnpj.find_first_not_of('0') == std::string::npos)
        return refused("O CNPJ não pode ser todo de zeros.");
    const std::string_view base = std::string_view(cnpj).substr(0, 12);
    const char first = cnpjCheckDigit(base);
    if (cnpj[12] != first || cnpj[13] != cnpjCheckDigit(std::string(base) + first))
        return refused("Os dígitos verificadores do CNPJ não conferem.");
    return accepted(cnpj.substr(0, 2) + '.' + cnpj.substr(2, 3) + '.' + cnpj.substr(5, 3) + '/' +
                    cnpj.substr(8, 4) + '-' + cnpj.substr(12));
}

Checked checkCep(std::string_view typed)
{
    const std::string cep = without(typed, " \t.-");
    if (cep.empty())
        return refused("Informe o CEP.");
    if (cep.size() != 8 || !std::ranges::all_of(cep, isDigit))
        return refused("O CEP deve ter 8 dígitos, como 01310-100.");
    return accepted(cep.substr(0, 5) + '-' + cep.substr(5));
}

std::span<const Uf> ufs()
{
    return kUfs;
}

const Uf *findUf(std::string_view code)
{
    const std::string wanted = without(trimmed(code), "");
    const auto found =
        std::ranges::find_if(kUfs, [&wanted](const Uf &uf) { return uf.code == wanted; });
    return found != std::end(kUfs) ? found : nullptr;
}

Checked checkUf(std::string_view typed)
{
    if (trimmed(typed).empty())
        return refused("Informe a UF.");
    const Uf *uf = findUf(typed);
    if (uf == nullptr)
        return refused("A UF deve ser a sigla de um estado ou do Distrito Federal, como SP.");
    return accepted(uf->code);
}

Checked checkProfessionalRegistration(std::string_view typed)
{
    std::string_view rest = trimmed(typed);
    if (rest.empty())
        return refused("Informe o registro profissional, como CREA-SP 5062891440.");

    auto takeLetters = [&rest] {
        std::size_t end = 0;
        while (end < rest.size() && isLetter(rest[end]))
            ++end;
        std::string letters = without(rest.substr(0, end), "");
        rest.remove_prefix(end);
        return letters;
    };

    const std::string council = takeLetters();
    if (council != "CREA" && council != "CRM")
        return refused("O conselho do registro deve ser CREA ou CRM.");

    // Between council and UF: a hyphen or blanks.
    const std::size_t separator = std::min(rest.find_first_not_of(" \t-"), rest.size());
    const std::string_view between = rest.substr(0, separator);
    if (between.empty() || std::ranges::count(between, '-') > 1)
        return refused("Separe o conselho da UF com um hífen ou um espaço, como em CREA-SP.");
    rest.remove_prefix(separator);

    const std::string ufCode = takeLetters();
    const Uf *uf = findUf(ufCode);
    if (uf == nullptr)
        return refused("A UF do registro deve ser a sigla de um estado ou do Distrito Federal, "
                       "como SP.");

    const std::string number = without(rest, " \t.-/");
    if (number.empty())
        return refused("Falta o número do registro, depois da UF.");
    if (!std::ranges::all_of(number, isDigit))
        return refused("O número do registro deve ter só dígitos.");
    if (number.size() > 12)
        return refused("O número do registro deve ter no máximo 12 dígitos.");
    return accepted(council + '-' + uf->code + ' ' + number);
}

Checked checkArtNumber(std::string_view typed)
{
    const std::string number = without(typed, " \t.-/");
    if (number.empty())
        return refused("Informe o número da ART.");
    if (!std::ranges::all_of(number, isDigit))
        return refused("O número da ART deve ter só dígitos.");
    if (number.size() > 20)
        return refused("O número da ART deve ter no máximo 20 dígitos.");
    return accepted(number);
}

Checked checkCpf(std::string_view typed)
{
    const std::string cpf = without(typed, " \t.-");
    if (cpf.empty())
        return refused("Informe o CPF.");
    if (cpf.size() != 11 || !std::ranges::all_of(cpf, isDigit))
        return refused("O CPF deve ter 11 dígitos, como 529.982.247-25.");
    // Every digit the same passes the check digits, yet is no one's CPF.
    if (cpf.find_first_not_of(cpf.front()) == std::string::npos)
        return refused("O CPF não pode ter todos os dígitos iguais.");
    const std::string_view base = std::string_view(cpf).substr(0, 9);
    const char first = cpfCheckDigit(base);
    if (cpf[9] != first || cpf[10] != cpfCheckDigit(std::string(base) + first))
        return refused("Os dígitos verificadores do CPF não conferem.");
    return accepted(cpf.substr(0, 3) + '.' + cpf.substr(3, 3) + '.' + cpf.substr(6, 3) + '-' +
                    cpf.substr(9));
}

} // namespace catalogue
