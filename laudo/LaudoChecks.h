#pragma once

#include "store/LaudoRecord.h"

#include <QString>

#include <optional>

namespace laudo {

// The boxes whose text is checked before the laudo is saved.
enum class CheckedBox { Cnpj, Uf, Cep, Cnae, PlaceUf, Registration, Art };

struct Refusal {
    CheckedBox box;
    QString problem; // the checker's Portuguese sentence
};

// Puts each typed identifier in the form the laudo shows ("12.345.678/0001-95",
// "01310-100", "4711-3/01", "CREA-SP 5062891440"). An empty box is left empty:
// nothing is required. The first box refused, in the window's reading order,
// is returned, and `laudo` is then not to be saved.
std::optional<Refusal> normaliseIdentifiers(store::LaudoRecord &laudo);

} // namespace laudo
