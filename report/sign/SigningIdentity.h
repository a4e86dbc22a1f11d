#pragma once

#include "core/Result.h"

#include <QDateTime>
#include <QString>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;
struct stack_st_X509;

// Signing the report with the consultant's own certificate: an A1 file
// (PKCS#12) or an A3 token or smart card (PKCS#11). No widgets here.
namespace report::sign {

// Why a signing was refused: the code of the signing error (core::Domain::
// Signing) each refusal gives, with a description for the user that says why.
enum Refusal : int {
    kWrongPassword = 1,   // the A1 file's password is wrong
    kNotACertificateFile, // the file is not PKCS#12 (or cannot be read)
    kOutOfValidity,       // expired or not yet valid: the text gives the dates
    kNoSigningUsage,      // neither digitalSignature nor nonRepudiation
    kNoCertificate,       // no token, or a token without a signing certificate
    kWrongPin,            // the token refused the PIN (or is locked)
    kTokenGone,           // the token was removed or stopped answering
    kSigningFailed,       // any other failure of the signature itself
};

// Who a certificate names, as the signing dialog shows it.
struct CertificateInfo {
    // The subject's common name without the ICP-Brasil ":<CPF>" suffix.
    QString holder;
    // The issuer's common name.
    QString issuer;
    QDateTime notBefore; // UTC
    QDateTime notAfter;  // UTC
    // Eleven digits, or empty when the certificate names no CPF (ICP-Brasil
    // puts it in the subject alternative name, otherName 2.16.76.1.3.1, and
    // after a colon in the common name).
    QString cpf;
    // Its key usage allows digitalSignature or nonRepudiation.
    bool signingUsage = false;
};

CertificateInfo describeCertificate(X509 *certificate);

// "***.456.789-**" for "12345678901": never the whole CPF. Empty without one.
QString maskedCpf(const QString &cpf);

// Refuses a certificate that may not sign at `when`: out of its validity (the
// text gives both dates, dd/MM/yyyy) or without a signing key usage.
core::Status checkUsable(const CertificateInfo &info, const QDateTime &when);

// A private key with its certificate and the chain that came with it. The key
// stays inside OpenSSL or on its token: nothing here reads it out.
class SigningIdentity {
public:
    virtual ~SigningIdentity() = default;
    virtual X509 *certificate() const = 0;
    // The certificate authorities above the certificate, its issuer first,
    // as far as the file or token holds them (may be null or empty).
    virtual stack_st_X509 *chain() const = 0;
    virtual EVP_PKEY *privateKey() const = 0;
    // The key asks for the PIN on the reader's keypad before it signs.
    virtual bool asksPinOnReader() const { return false; }

    CertificateInfo info() const { return describeCertificate(certificate()); }
};

} // namespace report::sign
