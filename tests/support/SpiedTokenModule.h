#pragma once

#include "support/EnvironmentSetting.h"

#include <QString>

#include <memory>

// A token module put in softhsm2's place for p11-kit, as an administrator
// registers a card's module: p11-kit's proxy, which the program reaches every
// token through, then reaches the test's softhsm2 tokens through OpenSC's
// pkcs11-spy, which logs every PKCS#11 call, and `module` (one that forwards
// to softhsm2). p11-kit reads no user configuration in a process running as
// root, so the module file goes in /etc/pkcs11/modules (overriding the
// package's softhsm2.module of the same name) while this lives, and is
// removed after, with the folders it made; one a killed run left behind is
// taken over. Tests that use it take the
// p11-kit configuration lock (RESOURCE_LOCK) in CMake.
namespace testing {

class SpiedTokenModule {
public:
    SpiedTokenModule(const QString &module, const QString &log);
    ~SpiedTokenModule();
    SpiedTokenModule(const SpiedTokenModule &) = delete;
    SpiedTokenModule &operator=(const SpiedTokenModule &) = delete;

    // False when the module file could not be written (not root), or one
    // not made by a test is in the way.
    bool registered() const { return registered_; }
    // How many times the log shows `function` called ("C_Sign" counts
    // C_Sign alone, not C_SignInit).
    int calls(const QString &function) const;
    // The log's lines, for a failure's message.
    QString log() const;

    static QString spy();

private:
    QString log_;
    QString file_;
    QStringList madeFolders_;
    bool registered_ = false;
    std::unique_ptr<EnvironmentSetting> spied_;
    std::unique_ptr<EnvironmentSetting> output_;
};

} // namespace testing
