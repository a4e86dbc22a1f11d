#pragma once

#include "store/LaudoRecord.h"

#include <QString>

#include <optional>

namespace laudo {

// The boxes whose text is checked before the laudo is saved.
enum class CheckedBox {
    Cnpj,
    Uf,
    Cep,
    Cnae,
    PlaceUf,
    Registration,
    Art,
    Cpf,
    InspectionFirst,
    InspectionLast,
    Conclusion
};

struct Refusal {
    CheckedBox box;
    QString problem; // the checker's Portuguese sentence
    int hazard = 0;  // the agent whose box it is, for the agents' boxes
};

// Puts each typed identifier in the form the laudo shows ("12.345.678/0001-95",
// "01310-100", "4711-3/01", "CREA-SP 5062891440", "529.982.247-25"). An empty
// box is left empty: nothing is required. The first box refused, in the
// window's reading order, is returned, and `laudo` is then not to be saved.
std::optional<Refusal> normaliseIdentifiers(store::LaudoRecord &laudo);

// The days of the inspection as typed ("14/12/2026"; "14.12.2026",
// "14-12-2026" and "14122026" too) into `inspection`. Either empty box is
// left without a day; a last day equal to the first is no last day. Refused:
// a text that is no day, a day after `today`, a last day before the first or
// without it.
std::optional<Refusal> readInspectionDays(const QString &first, const QString &last,
                                          const QDate &today, store::LaudoInspection &inspection);

// The first agent, in hazard order, whose conclusion its annex does not give
// (kept from a file of an earlier version until the professional chooses).
std::optional<Refusal> checkConclusions(const store::LaudoRecord &laudo);

} // namespace laudo
