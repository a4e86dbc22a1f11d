#pragma once

#include "report/sign/SigningIdentity.h"

#include <QString>

namespace report::sign {

// How a certificate's holder differs from the person the report names as
// who signs it (the laudo's professional).
struct HolderDifference {
    bool name = false; // the holder's name is another
    bool cpf = false;  // both CPFs are known, and they differ
    bool any() const { return name || cpf; }
};

// Compares the certificate's holder with `name` and `cpf` (typed with or
// without its punctuation). Names are compared without case, accents and
// repeated blanks; an empty name, or a CPF missing on either side, is not
// compared.
HolderDifference holderDifference(const CertificateInfo &certificate, const QString &name,
                                  const QString &cpf);

// `name` as names are compared: case folded, without accents, its blanks
// single.
QString comparableName(const QString &name);

} // namespace report::sign
