#pragma once

#include "core/Result.h"

namespace report::sign {

// The refusal for a signature OpenSSL could not make with an identity's key
// (EVP_DigestSign, CMS_final, ... returned an error): kTokenGone when the key's
// token was removed or stopped answering half-way, as its PKCS#11 module told
// libp11, and kSigningFailed otherwise. Call it right after the failed call,
// on the same thread: it reads, and empties, OpenSSL's error queue. Defined
// in Tokens.cpp, which knows the PKCS#11 values.
core::Error failureFromOpenSslQueue();

} // namespace report::sign
