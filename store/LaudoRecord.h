#pragma once

// What the consultant fills in for the laudo, beside the company record and
// the answers: the company's identification, the inspection and the groups of
// workers assessed, who assessed it, and an entry for each agent found. Plain values: the laudo's
// tables in the assessment file hold them (LaudoStore), the laudo window edits them and the report
// prints them. Texts are kept whole as typed (accents, line breaks).
#include "catalogue/LaudoTerms.h"

#include <QDate>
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
    // Where the assessment was made; proposed from the address.
    QString placeMunicipio;
    QString placeUf;

    bool operator==(const LaudoCompany &) const = default;
};

// The inspection of the workplace: its day, or its first and last days.
struct LaudoInspection {
    QDate first; // null when not given
    QDate last;  // null when the inspection took one day
    std::optional<catalogue::LaudoScope> scope;

    bool operator==(const LaudoInspection &) const = default;
};

inline constexpr int kMostWorkersInGroup = 999999;
inline constexpr int kMinutesInDay = 1440;

// A group of workers assessed together: one function in one sector.
struct LaudoGroup {
    int id = 0; // 1.., kept while the group exists; agents name their groups by it
    QString sector;
    QString function;
    int workers = 0; // 0 when not given
    QString activities;

    bool operator==(const LaudoGroup &) const = default;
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
    QString exposed; // the sectors and functions exposed, as typed
    QString sources; // the sources of the exposure
    std::optional<catalogue::Exposure> exposure;
    QString method;     // method and instruments
    QString protection; // EPC, EPI with its CA number
    // Chosen by the professional, never set by the program.
    std::optional<catalogue::Conclusion> conclusion;
    QString recommendations;
    // The groups exposed, by id, in the order of the groups.
    std::vector<int> exposedGroups;
    int routes = 0;        // catalogue::ExposureRoute bits; 0 for none given
    int minutesPerDay = 0; // 1..1440; 0 when not given

    bool operator==(const LaudoAgent &) const = default;
};

struct LaudoRecord {
    LaudoCompany company;
    LaudoInspection inspection;
    // In the order they were added.
    std::vector<LaudoGroup> groups;
    LaudoProfessional professional;
    // At most one entry a hazard, in hazard order.
    std::vector<LaudoAgent> agents;

    bool operator==(const LaudoRecord &) const = default;
};

} // namespace store
