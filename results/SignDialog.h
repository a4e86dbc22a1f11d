#pragma once

#include "ui/Dialog.h"

#include <QList>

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
// its PIN, and shows who signs. "Assinar e salvar" opens the certificate and
// checks that it may sign; a refusal is shown and the window stays. The
// password and the PIN are never stored; the last choice and the last file
// are remembered.
class frmAssinar final : public ui::Dialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAssinar)

public:
    // `tokenModule`: the PKCS#11 module to reach tokens through; empty for
    // every token the system has configured.
    explicit frmAssinar(QWidget *parent = nullptr, QString tokenModule = {});
    ~frmAssinar() override;

    // The certificate and key to sign with, once the window was accepted.
    std::unique_ptr<report::sign::SigningIdentity> takeIdentity();

    void optA1_Click();
    void optA3_Click();
    void cmdProcurar_Click();
    void cmdAssinar_Click();

private:
    void buildWindow();
    void updateButtons();
    void showWhoSigns(const report::sign::CertificateInfo *info);
    void readCertificateFile();
    void listTokenCertificates();
    const report::sign::TokenCertificate *chosenTokenCertificate() const;

    QString tokenModule_;
    std::unique_ptr<report::sign::Tokens> tokens_;
    QList<report::sign::TokenCertificate> tokenCertificates_;
    std::unique_ptr<report::sign::SigningIdentity> identity_;
    QRadioButton *optA1_ = nullptr;
    QRadioButton *optA3_ = nullptr;
    QWidget *a1Page_ = nullptr;
    QWidget *a3Page_ = nullptr;
    QLineEdit *txtCertificado_ = nullptr;
    QLineEdit *txtSenha_ = nullptr;
    QListWidget *lstCertificados_ = nullptr;
    QLineEdit *txtPin_ = nullptr;
    QLabel *lblQuemAssina_ = nullptr;
    QPushButton *cmdAssinar_ = nullptr;
    QTimer *readDelay_ = nullptr;
};

} // namespace results
