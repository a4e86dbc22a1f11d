#pragma once

#include "report/sign/SigningIdentity.h"
#include "core/Result.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace report::sign {

// Reads an A1 certificate file (PKCS#12), made by OpenSSL 3 (AES) or by older
// tools (RC2, 3DES). `password` is wiped before this returns, whatever the
// outcome. Refusals: kWrongPassword, kNotACertificateFile.
core::Result<std::unique_ptr<SigningIdentity>> loadPkcs12(const QString &path,
                                                           QByteArray &password);

} // namespace report::sign
