#include "report/sign/CertificateChain.h"

#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace report::sign {

namespace {

// ICP-Brasil's chains are three or four deep; a longer one is a loop or junk.
constexpr int kDeepestChain = 8;

bool selfSigned(X509 *certificate)
{
    return X509_check_issued(certificate, certificate) == X509_V_OK;
}

// A certificate authority in `available` that issued `certificate`: its
// subject names the issuer, its key identifier matches, it may sign
// certificates, and its key verifies the certificate's signature.
X509 *issuerOf(X509 *certificate, const QList<X509 *> &available)
{
    for (X509 *candidate : available) {
        if (candidate && X509_check_ca(candidate) != 0 &&
            X509_check_issued(candidate, certificate) == X509_V_OK &&
            X509_verify(certificate, X509_get0_pubkey(candidate)) == 1)
            return candidate;
    }
    return nullptr;
}

} // namespace

stack_st_X509 *issuerChain(X509 *certificate, const QList<X509 *> &available)
{
    STACK_OF(X509) *chain = sk_X509_new_null();
    if (!chain || !certificate)
        return chain;
    X509 *current = certificate;
    for (int depth = 0; depth < kDeepestChain && !selfSigned(current); ++depth) {
        X509 *issuer = issuerOf(current, available);
        if (!issuer || X509_cmp(issuer, certificate) == 0)
            break;
        bool repeated = false;
        for (int i = 0; i < sk_X509_num(chain) && !repeated; ++i)
            repeated = X509_cmp(sk_X509_value(chain, i), issuer) == 0;
        if (repeated || !X509_up_ref(issuer))
            break;
        if (sk_X509_push(chain, issuer) <= 0) {
            X509_free(issuer);
            break;
        }
        current = issuer;
    }
    return chain;
}

} // namespace report::sign
