#pragma once

#include "core/Result.h"
#include "ui/Announcer.h"
#include "ui/Dialog.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;

namespace report::sign {
class SigningIdentity;
class Tokens;
struct CertificateInfo;
struct TokenCertificate;
} // namespace report::sign

namespace results {

// frmAssinar ("Assinar relatório"): chooses the certificate the report is
// signed with, an A1 file with its password or a certificate on a token with
// its PIN (or on the reader's keypad), and shows who signs. "Assinar e
// salvar" opens the certificate and checks that it may sign (a refusal is
// shown and the window stays), then saves the signed report and closes.
// Listing the tokens, opening the certificate and signing run on the signing
// thread: meanwhile the window answers, says in its status line what it waits
// for, and its buttons but Cancelar are disabled; closing it then drops what
// comes back. The password and the PIN are never stored; the last choice and
// the last file are remembered.
class frmAssinar final : public ui::Dialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAssinar)

public:
    // Signs a finished PDF at `signingTime` with the opened certificate, off
    // the window's thread, while the window waits.
    using Signature = std::function<core::Result<QByteArray>(const QByteArray &pdf,
                                                             const QDateTime &signingTime)>;
    // Asks where to save (its windows over `signingWindow`) and writes the
    // report signed by `sign`, `signer` named on it. True once saved; false
    // when cancelled or refused, the reason shown.
    using Saving =
        std::function<bool(QWidget *signingWindow, const report::sign::CertificateInfo &signer,
                           const Signature &sign)>;

    // Tokens are reached through the PKCS#11 module named by the environment
    // (QUVERA_PKCS11_MODULE) or the user's settings ("Assinatura/modulo"), or,
    // when none is named, every token the system has configured.
    explicit frmAssinar(QWidget *parent = nullptr);
    ~frmAssinar() override;

    // What "Assinar e salvar" does once the certificate opened; without it,
    // the window just closes, accepted.
    void setSaving(Saving saving) { saving_ = std::move(saving); }
    // Who the report names as signing it (the laudo's professional): a
    // certificate of another holder name or CPF is told before anything is
    // written, and "Voltar" keeps the window, nothing signed. Without it,
    // any holder signs.
    void setExpectedSigner(QString name, QString cpf);

private:
    struct Listing;
    using Opened = core::Result<std::shared_ptr<report::sign::SigningIdentity>>;

    void optA1_Click();
    void optA3_Click();
    void cmdProcurar_Click();
    void cmdAssinar_Click();
    void buildWindow();
    void updateButtons();
    void showWhoSigns(const report::sign::CertificateInfo *info);
    void readCertificateFile();
    void listTokenCertificates();
    void tokensListed(Listing listing);
    void certificateOpened(Opened opened);
    // False when the certificate is not the expected signer's and the user
    // chose to go back.
    bool signerAccepted(const report::sign::CertificateInfo &info);
    core::Result<QByteArray> signOffThread(const QByteArray &pdf, const QDateTime &signingTime);
    // Shows `status` in the status line and disables the buttons while it
    // is not empty.
    void setWaiting(const QString &status);
    const report::sign::TokenCertificate *chosenTokenCertificate() const;

    // Empty for every token the system has configured.
    QString tokenModule_;
    Saving saving_;
    QString expectedName_;
    QString expectedCpf_;
    std::shared_ptr<report::sign::Tokens> tokens_;
    QList<report::sign::TokenCertificate> tokenCertificates_;
    std::shared_ptr<report::sign::SigningIdentity> identity_;
    bool waiting_ = false;
    bool openingA1_ = false; // the kind of certificate being opened
    QRadioButton *optA1_ = nullptr;
    QRadioButton *optA3_ = nullptr;
    QWidget *a1Page_ = nullptr;
    QWidget *a3Page_ = nullptr;
    QLineEdit *txtCertificado_ = nullptr;
    QPushButton *cmdProcurar_ = nullptr;
    QLineEdit *txtSenha_ = nullptr;
    QListWidget *lstCertificados_ = nullptr;
    QLineEdit *txtPin_ = nullptr;
    QLabel *lblQuemAssina_ = nullptr;
    // Who signs, and a refusal shown in the window, told to a screen reader.
    ui::Announcer *announcer_ = nullptr;
    ui::Announcer *lblEstado_ = nullptr;
    QPushButton *cmdAssinar_ = nullptr;
    QTimer *readDelay_ = nullptr;
};

} // namespace results
