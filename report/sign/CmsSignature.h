#pragma once

#include "core/Result.h"
#include "report/sign/SigningIdentity.h"

#include <QByteArray>
#include <QString>

// The CMS inside the PDF's signature: CAdES detached, SHA-256, under the
// ICP-Brasil policy PAdES AD-RB v1.3. Internal to the signing library.
namespace report::sign::cades {

// The DER of a SignedData over `content` (which it does not carry) by the
// identity's key, with the signer's certificate and the identity's chain.
// Signed attributes, and only these: content-type, message-digest,
// signing-certificate-v2 and signature-policy-identifier. No signing-time,
// which the policy forbids: the time is the PDF's /M. The key signs once.
core::Result<QByteArray> detachedSignature(const QByteArray &content,
                                           const SigningIdentity &identity);

// A kSigningFailed error that says `why`, with OpenSSL's own reason when it
// gave one. Clears OpenSSL's error queue. For a failure of the key itself,
// which may be a token gone, see failureFromOpenSslQueue().
core::Error cannotSign(const QString &why);

} // namespace report::sign::cades
