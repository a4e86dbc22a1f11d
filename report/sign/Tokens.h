#pragma once

#include "core/Result.h"
#include "report/sign/SigningIdentity.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace report::sign {

// A signing certificate found on a token.
struct TokenCertificate {
    QString token; // the token's label
    QString label; // the certificate's label on the token
    QByteArray id; // the certificate's (and its key's) PKCS#11 id
    CertificateInfo info;
    // The token's reader has its own keypad (a protected authentication
    // path): the PIN is typed there, never in the program.
    bool pinOnReader = false;
};

// The tokens and smart cards the system has configured, reached through
// p11-kit's proxy module (or `module` when given).
class Tokens {
public:
    static core::Result<std::unique_ptr<Tokens>> open(const QString &module = {});
    virtual ~Tokens() = default;

    // The signing certificates on the tokens present, read without a PIN.
    virtual QList<TokenCertificate> certificates() = 0;

    // Logs in to the certificate's token with `pin` (wiped before this
    // returns; empty on a reader with its own keypad, where the token asks
    // for it) and gives its key for signing. A key that wants the PIN again
    // before each use (CKA_ALWAYS_AUTHENTICATE) gets it from a copy the
    // identity keeps until it is released. Refusals: kWrongPin,
    // kNoCertificate, kTokenGone.
    virtual core::Result<std::unique_ptr<SigningIdentity>>
    login(const TokenCertificate &certificate, QByteArray &pin) = 0;
};

} // namespace report::sign
