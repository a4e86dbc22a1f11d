#pragma once

// What the consultant fills in for the laudo, beside the company record and
// the answers: the company's identification, who assessed it, and an entry
// for each agent found. Plain values: the laudo's tables in the assessment
// file hold them (LaudoStore), the laudo window edits them and the report
// prints them. Texts are kept whole as typed (accents, line breaks).
#include "catalogue/LaudoTerms.h"

#include <QString>

#include <optional>
#include <vector>

namespace store {

struct LaudoCompany {
    QString cnpj; // as shown: "SS.SSS.SSS/SSSS-NN"
    QString logradouro;
    QString numero;
    QString complemento;
    QString bairro;
    QString municipio;
    QString uf;   // one of the 27 codes
    QString cep;  // "NNNNN-NNN"
    QString cnae; // the main subclass, "NNNN-N/NN"
    QString sectorsAndFunctions;
    // Where the assessment was made; proposed from the address.
    QString placeMunicipio;
    QString placeUf;

    bool operator==(const LaudoCompany &) const = default;
};

struct LaudoProfessional {
    QString name;
    std::optional<catalogue::Profession> profession;
    QString registration; // "CREA-SP 5062891440", "CRM-RJ 52123456"
    QString art;          // engineers only
    QString cpf;          // optional

    bool operator==(const LaudoProfessional &) const = default;
};

struct LaudoAgent {
    int hazard = 0;  // 1..15
    QString exposed; // the sectors and functions exposed
    QString sources; // the sources of the exposure
    std::optional<catalogue::Exposure> exposure;
    QString method;     // method and instruments
    QString protection; // EPC, EPI with its CA number
    // Chosen by the professional, never set by the program.
    std::optional<catalogue::Conclusion> conclusion;
    QString recommendations;

    bool operator==(const LaudoAgent &) const = default;
};

struct LaudoRecord {
    LaudoCompany company;
    LaudoProfessional professional;
    // At most one entry a hazard, in hazard order.
    std::vector<LaudoAgent> agents;

    bool operator==(const LaudoRecord &) const = default;
};

} // namespace store
