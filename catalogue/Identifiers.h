#pragma once

#include <span>
#include <string>
#include <string_view>

// Checks of what the consultant types for the laudo: the company's CNPJ and CEP,
// a UF, the professional registration of who signs, the ART number and the
// CPF. Each gives the text as the laudo shows it, or a short Portuguese
// sentence saying what is wrong, for the form to show as it is.
namespace catalogue {

struct Checked {
    std::string text;    // as shown, when accepted
    std::string problem; // why not, when refused; empty when accepted
    bool ok() const { return problem.empty(); }
};

// Numeric or alphanumeric CNPJ (IN RFB 2.229/2024), with or without ". / -" and
// blanks, any case: "SS.SSS.SSS/SSSS-NN", both check digits right.
Checked checkCnpj(std::string_view typed);

// Eight digits, with or without the hyphen (or the old "NN.NNN-NNN"): "NNNNN-NNN".
Checked checkCep(std::string_view typed);

struct Uf {
    const char *code; // "SP"
    const char *name; // "São Paulo"
};
// The 26 states and the Distrito Federal, in the order of their codes.
std::span<const Uf> ufs();
// The UF of a code in any case, blanks around it allowed; nullptr if none.
const Uf *findUf(std::string_view code);
// The code in upper case.
Checked checkUf(std::string_view typed);

// CREA or CRM, a UF and the number (1 to 12 digits), typed with a hyphen or
// blanks between council and UF, in any case; the number may hold blanks and
// ". - /", which are taken away: "CREA-SP 5062891440", "CRM-RJ 52123456".
Checked checkProfessionalRegistration(std::string_view typed);

// The ART's number: digits only (1 to 20) once blanks and ". - /" are taken away.
Checked checkArtNumber(std::string_view typed);

// Eleven digits, with or without ". -" and blanks, both check digits right and
// not all the same digit: "NNN.NNN.NNN-NN".
Checked checkCpf(std::string_view typed);

} // namespace catalogue
