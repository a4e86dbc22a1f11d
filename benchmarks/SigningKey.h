#pragma once

#include "report/sign/SigningIdentity.h"

#include <QByteArray>

// A signer for the benchmarks: a fresh RSA-2048 key and a certificate of its
// own, as an A1 file would give them, made once in the process with OpenSSL.
namespace bench {

class SigningKey final : public report::sign::SigningIdentity {
public:
    SigningKey();
    ~SigningKey() override;
    SigningKey(const SigningKey &) = delete;
    SigningKey &operator=(const SigningKey &) = delete;

    X509 *certificate() const override { return certificate_; }
    stack_st_X509 *chain() const override { return nullptr; }
    EVP_PKEY *privateKey() const override { return key_; }

    // One RSA signature over `bytes` with SHA-256, nothing else: what the
    // least signed file must pay beyond its unsigned save.
    QByteArray sign(const QByteArray &bytes) const;

private:
    EVP_PKEY *key_ = nullptr;
    X509 *certificate_ = nullptr;
};

} // namespace bench
