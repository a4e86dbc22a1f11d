#pragma once

#include "core/Result.h"
#include "report/sign/SigningIdentity.h"

#include <QByteArray>
#include <QDateTime>

namespace report::sign {

// Signs a complete PDF/A-1b file, as the report's PDF is written, by an
// incremental update appended to it: the bytes before the update are `pdf`
// unchanged, and the signature (PAdES baseline B-B, CAdES detached, under the
// ICP-Brasil policy PAdES AD-RB v1.3) covers the whole file but its own
// /Contents. The field is invisible and printed, and adds no font, so the
// file stays PDF/A-1b. Returns the whole signed file.
core::Result<QByteArray> signPdf(const QByteArray &pdf, const SigningIdentity &identity,
                                 const QDateTime &signingTime);

} // namespace report::sign
