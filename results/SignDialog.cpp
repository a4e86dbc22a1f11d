#include "results/SignDialog.h"

#include "report/sign/Credentials.h"
#include "report/sign/SigningIdentity.h"
#include "ui/MessageBox.h"
#include "ui/ProgramSettings.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <openssl/crypto.h>

namespace results {

namespace {

constexpr QLatin1StringView kKindSetting("Assinatura/tipo");
constexpr QLatin1StringView kFileSetting("Assinatura/certificado");
const QString kTitle = QStringLiteral("Assinar relatório");

// The secret a box holds, as the bytes the certificate's libraries take.
QByteArray secretOf(const QLineEdit *box)
{
    return box->text().toUtf8();
}

void wipe(QByteArray &secret)
{
    if (!secret.isEmpty())
        OPENSSL_cleanse(secret.data(), static_cast<size_t>(secret.size()));
}

QString whoSigns(const report::sign::CertificateInfo &info)
{
    QStringList lines{QStringLiteral("Titular: ") + info.holder,
                      QStringLiteral("Emitido por: ") + info.issuer,
                      QStringLiteral("Válido até: ") +
                          info.notAfter.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))};
    if (!info.cpf.isEmpty())
        lines << QStringLiteral("CPF: ") + report::sign::maskedCpf(info.cpf);
    return lines.join(QLatin1Char('\n'));
}

QLabel *labelFor(const QString &text, QWidget *box, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // The label names the box for a screen reader.
    label->setBuddy(box);
    return label;
}

} // namespace

frmAssinar::frmAssinar(QWidget *parent, QString tokenModule)
    : ui::Dialog(parent), tokenModule_(std::move(tokenModule))
{
    setObjectName(QStringLiteral("frmAssinar"));
    setWindowTitle(kTitle);
    buildWindow();

    const std::unique_ptr<QSettings> settings = ui::programSettings();
    txtCertificado_->setText(settings->value(kFileSetting).toString());
    if (settings->value(kKindSetting).toString() == QLatin1StringView("A3")) {
        optA3_->setChecked(true);
        optA3_Click();
    } else {
        optA1_->setChecked(true);
        optA1_Click();
    }
}

frmAssinar::~frmAssinar() = default;

void frmAssinar::buildWindow()
{
    auto *layout = new QVBoxLayout(this);

    optA1_ = new QRadioButton(QStringLiteral("Arquivo de certificado (A1)"), this);
    optA1_->setObjectName(QStringLiteral("optA1"));
    optA3_ = new QRadioButton(QStringLiteral("Token ou cartão (A3)"), this);
    optA3_->setObjectName(QStringLiteral("optA3"));
    auto *kinds = new QButtonGroup(this);
    kinds->addButton(optA1_);
    kinds->addButton(optA3_);
    layout->addWidget(optA1_);
    layout->addWidget(optA3_);

    a1Page_ = new QWidget(this);
    a1Page_->setObjectName(QStringLiteral("PaginaA1"));
    auto *a1 = new QGridLayout(a1Page_);
    a1->setContentsMargins(0, 0, 0, 0);
    txtCertificado_ = new QLineEdit(a1Page_);
    txtCertificado_->setObjectName(QStringLiteral("txtCertificado"));
    txtCertificado_->setMinimumWidth(320);
    auto *cmdProcurar = new QPushButton(QStringLiteral("Procurar..."), a1Page_);
    cmdProcurar->setObjectName(QStringLiteral("cmdProcurar"));
    txtSenha_ = new QLineEdit(a1Page_);
    txtSenha_->setObjectName(QStringLiteral("txtSenha"));
    txtSenha_->setEchoMode(QLineEdit::Password);
    a1->addWidget(labelFor(QStringLiteral("Certificado:"), txtCertificado_, a1Page_), 0, 0);
    a1->addWidget(txtCertificado_, 0, 1);
    a1->addWidget(cmdProcurar, 0, 2);
    a1->addWidget(labelFor(QStringLiteral("Senha:"), txtSenha_, a1Page_), 1, 0);
    a1->addWidget(txtSenha_, 1, 1);
    layout->addWidget(a1Page_);

    a3Page_ = new QWidget(this);
    a3Page_->setObjectName(QStringLiteral("PaginaA3"));
    auto *a3 = new QGridLayout(a3Page_);
    a3->setContentsMargins(0, 0, 0, 0);
    lstCertificados_ = new QListWidget(a3Page_);
    lstCertificados_->setObjectName(QStringLiteral("lstCertificados"));
    lstCertificados_->setMinimumHeight(80);
    txtPin_ = new QLineEdit(a3Page_);
    txtPin_->setObjectName(QStringLiteral("txtPin"));
    txtPin_->setEchoMode(QLineEdit::Password);
    a3->addWidget(labelFor(QStringLiteral("Certificados:"), lstCertificados_, a3Page_), 0, 0,
                  Qt::AlignTop);
    a3->addWidget(lstCertificados_, 0, 1);
    a3->addWidget(labelFor(QStringLiteral("PIN:"), txtPin_, a3Page_), 1, 0);
    a3->addWidget(txtPin_, 1, 1);
    layout->addWidget(a3Page_);

    lblQuemAssina_ = new QLabel(this);
    lblQuemAssina_->setObjectName(QStringLiteral("lblQuemAssina"));
    lblQuemAssina_->setMinimumHeight(lblQuemAssina_->fontMetrics().lineSpacing() * 4);
    lblQuemAssina_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblQuemAssina_->setTextInteractionFlags(Qt::TextSelectableByKeyboard |
                                            Qt::TextSelectableByMouse);
    lblQuemAssina_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(lblQuemAssina_);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdAssinar_ = new QPushButton(QStringLiteral("Assinar e salvar"), this);
    cmdAssinar_->setObjectName(QStringLiteral("cmdAssinar"));
    cmdAssinar_->setDefault(true);
    auto *cmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    buttons->addWidget(cmdAssinar_);
    buttons->addWidget(cmdCancelar);
    layout->addLayout(buttons);

    // The certificate file is read a moment after the typing stops.
    readDelay_ = new QTimer(this);
    readDelay_->setSingleShot(true);
    readDelay_->setInterval(400);

    connect(optA1_, &QRadioButton::clicked, this, &frmAssinar::optA1_Click);
    connect(optA3_, &QRadioButton::clicked, this, &frmAssinar::optA3_Click);
    connect(cmdProcurar, &QPushButton::clicked, this, &frmAssinar::cmdProcurar_Click);
    connect(cmdAssinar_, &QPushButton::clicked, this, &frmAssinar::cmdAssinar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit *box : {txtCertificado_, txtSenha_}) {
        connect(box, &QLineEdit::textChanged, this, [this] {
            showWhoSigns(nullptr);
            updateButtons();
            readDelay_->start();
        });
    }
    connect(readDelay_, &QTimer::timeout, this, &frmAssinar::readCertificateFile);
    connect(txtPin_, &QLineEdit::textChanged, this, &frmAssinar::updateButtons);
    connect(lstCertificados_, &QListWidget::currentRowChanged, this, [this] {
        const report::sign::TokenCertificate *chosen = chosenTokenCertificate();
        showWhoSigns(chosen != nullptr ? &chosen->info : nullptr);
        updateButtons();
    });

    setTabOrder(optA1_, optA3_);
    setTabOrder(optA3_, txtCertificado_);
    setTabOrder(txtCertificado_, cmdProcurar);
    setTabOrder(cmdProcurar, txtSenha_);
    setTabOrder(txtSenha_, lstCertificados_);
    setTabOrder(lstCertificados_, txtPin_);
    setTabOrder(txtPin_, cmdAssinar_);
    setTabOrder(cmdAssinar_, cmdCancelar);
}

void frmAssinar::optA1_Click()
{
    a1Page_->setVisible(true);
    a3Page_->setVisible(false);
    showWhoSigns(nullptr);
    readDelay_->start();
    updateButtons();
}

void frmAssinar::optA3_Click()
{
    a1Page_->setVisible(false);
    a3Page_->setVisible(true);
    showWhoSigns(nullptr);
    listTokenCertificates();
    updateButtons();
}

void frmAssinar::listTokenCertificates()
{
    lstCertificados_->clear();
    tokenCertificates_.clear();
    QString nothingFound = QStringLiteral("Nenhum certificado de assinatura foi encontrado.");
    if (!tokens_) {
        auto opened = report::sign::Tokens::open(tokenModule_);
        if (opened)
            tokens_ = std::move(opened).value();
        else
            nothingFound = opened.error().description;
    }
    if (tokens_)
        tokenCertificates_ = tokens_->certificates();
    if (tokenCertificates_.isEmpty()) {
        // Says why the list is empty, and cannot be chosen.
        auto *none = new QListWidgetItem(nothingFound, lstCertificados_);
        none->setFlags(Qt::NoItemFlags);
        return;
    }
    for (const report::sign::TokenCertificate &certificate : tokenCertificates_) {
        lstCertificados_->addItem(
            QStringLiteral("%1 — %2 (válido até %3)")
                .arg(certificate.info.holder, certificate.token,
                     certificate.info.notAfter.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))));
    }
    lstCertificados_->setCurrentRow(0);
}

const report::sign::TokenCertificate *frmAssinar::chosenTokenCertificate() const
{
    const int row = lstCertificados_->currentRow();
    return row >= 0 && row < tokenCertificates_.size() ? &tokenCertificates_.at(row) : nullptr;
}

void frmAssinar::cmdProcurar_Click()
{
    QString folder = QFileInfo(txtCertificado_->text()).absolutePath();
    if (txtCertificado_->text().isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    QFileDialog dialog(this, QStringLiteral("Certificado"));
    dialog.setObjectName(QStringLiteral("CertificateFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Certificados (*.pfx *.p12)"));
    dialog.setDirectory(folder);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        txtCertificado_->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
        txtSenha_->setFocus();
    }
}

void frmAssinar::readCertificateFile()
{
    if (!optA1_->isChecked() || txtCertificado_->text().isEmpty() || txtSenha_->text().isEmpty())
        return;
    QByteArray password = secretOf(txtSenha_);
    auto loaded = report::sign::loadPkcs12(txtCertificado_->text(), password);
    wipe(password);
    if (loaded) {
        const report::sign::CertificateInfo info = loaded.value()->info();
        showWhoSigns(&info);
    }
}

void frmAssinar::showWhoSigns(const report::sign::CertificateInfo *info)
{
    lblQuemAssina_->setText(info != nullptr ? whoSigns(*info) : QString());
}

void frmAssinar::updateButtons()
{
    const bool ready = optA1_->isChecked()
                           ? !txtCertificado_->text().isEmpty() && !txtSenha_->text().isEmpty()
                           : chosenTokenCertificate() != nullptr && !txtPin_->text().isEmpty();
    cmdAssinar_->setEnabled(ready);
}

void frmAssinar::cmdAssinar_Click()
{
    store::Result<std::unique_ptr<report::sign::SigningIdentity>> opened =
        store::Error{report::sign::kNoCertificate, QStringLiteral("Escolha um certificado.")};
    if (optA1_->isChecked()) {
        QByteArray password = secretOf(txtSenha_);
        opened = report::sign::loadPkcs12(txtCertificado_->text(), password);
        wipe(password);
    } else if (const report::sign::TokenCertificate *chosen = chosenTokenCertificate();
               chosen != nullptr && tokens_) {
        QByteArray pin = secretOf(txtPin_);
        opened = tokens_->login(*chosen, pin);
        wipe(pin);
    }
    if (!opened) {
        ui::showError(this, kTitle, opened.error().description);
        return;
    }
    const report::sign::CertificateInfo info = opened.value()->info();
    if (store::Status usable = report::sign::checkUsable(info, QDateTime::currentDateTimeUtc());
        !usable) {
        ui::showError(this, kTitle, usable.error().description);
        return;
    }
    showWhoSigns(&info);
    identity_ = std::move(opened).value();

    const std::unique_ptr<QSettings> settings = ui::programSettings();
    settings->setValue(kKindSetting, optA1_->isChecked() ? QStringLiteral("A1")
                                                         : QStringLiteral("A3"));
    if (optA1_->isChecked())
        settings->setValue(kFileSetting, txtCertificado_->text());
    txtSenha_->clear();
    txtPin_->clear();
    accept();
}

std::unique_ptr<report::sign::SigningIdentity> frmAssinar::takeIdentity()
{
    return std::move(identity_);
}

} // namespace results
