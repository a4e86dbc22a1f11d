#pragma once

#include <QList>

typedef struct x509_st X509;
struct stack_st_X509;

// The signer's chain, as the signature carries it. Internal to the signing
// library.
namespace report::sign {

// The certificate authorities above `certificate`, its issuer first and up
// to the root, picked by issuer from `available` (what the token or the file
// holds): a certificate that did not sign the one before it, another
// identity's or an encipherment certificate, is left out. Stops where no
// issuer is available. A new stack holding its own references; never null
// unless memory ran out.
stack_st_X509 *issuerChain(X509 *certificate, const QList<X509 *> &available);

} // namespace report::sign
