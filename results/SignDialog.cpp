#include "results/SignDialog.h"

#include "report/sign/HolderMatch.h"
#include "report/sign/PdfSignature.h"
#include "report/sign/Pkcs12File.h"
#include "report/sign/SigningIdentity.h"
#include "report/sign/SigningThread.h"
#include "report/sign/Tokens.h"
#include "ui/MessageBox.h"
#include "ui/ProgramSettings.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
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
#include <optional>

namespace results {

namespace {

constexpr QLatin1StringView kKindSetting("Assinatura/tipo");
constexpr QLatin1StringView kFileSetting("Assinatura/certificado");
constexpr QLatin1StringView kTokenModuleSetting("Assinatura/modulo");
constexpr const char *kTokenModuleVariable = "QUVERA_PKCS11_MODULE";
const QString kTitle = QStringLiteral("Assinar relatório");
const QString kWaitingForToken = QStringLiteral("Aguardando o token...");
const QString kPinOnReader = QStringLiteral("Digite o PIN no leitor");
const QString kOpeningFile = QStringLiteral("Abrindo o certificado...");
const QString kStatusLineName = QStringLiteral("lblEstado");

// The PKCS#11 module named for the tokens, the environment's before the
// settings'; empty when none is.
QString namedTokenModule(const QSettings &settings)
{
    const QString named = qEnvironmentVariable(kTokenModuleVariable);
    return named.isEmpty() ? settings.value(kTokenModuleSetting).toString() : named;
}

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

// Who signs in one breath, as a screen reader announces it.
QString whoSignsSpoken(const report::sign::CertificateInfo &info)
{
    QString spoken = QStringLiteral("Assina: %1, emitido por %2, válido até %3")
                         .arg(info.holder, info.issuer,
                              info.notAfter.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")));
    if (!info.cpf.isEmpty())
        spoken += QStringLiteral(", CPF ") + report::sign::maskedCpf(info.cpf);
    return spoken;
}

QLabel *labelFor(const QString &text, QWidget *box, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // The label names the box for a screen reader.
    label->setBuddy(box);
    return label;
}

} // namespace

// What a listing of the tokens brings back from the signing thread.
struct frmAssinar::Listing {
    std::shared_ptr<report::sign::Tokens> tokens;
    QList<report::sign::TokenCertificate> certificates;
    QString failure;
};

frmAssinar::frmAssinar(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("frmAssinar"));
    setWindowTitle(kTitle);
    buildWindow();

    const std::unique_ptr<QSettings> settings = ui::programSettings();
    tokenModule_ = namedTokenModule(*settings);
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
    cmdProcurar_ = cmdProcurar;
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
    // Says what the window shows above; nothing more on the screen.
    announcer_ = new ui::Announcer(this);
    announcer_->setObjectName(QStringLiteral("lblAnuncio"));
    announcer_->keepOffScreen();

    // Said by a screen reader as it shows, wherever the focus is.
    lblEstado_ = new ui::Announcer(this);
    lblEstado_->setObjectName(kStatusLineName);
    layout->addWidget(lblEstado_);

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
    setWaiting(kWaitingForToken);
    report::sign::runOnSigningThread(
        this,
        [tokens = tokens_, module = tokenModule_] {
            Listing listing{tokens, {}, {}};
            if (!listing.tokens) {
                auto opened = report::sign::Tokens::open(module);
                if (opened)
                    listing.tokens =
                        report::sign::releasedOnSigningThread(std::move(opened).value());
                else
                    listing.failure = opened.error().description;
            }
            if (listing.tokens)
                listing.certificates = listing.tokens->certificates();
            return listing;
        },
        [this](Listing listing) { tokensListed(std::move(listing)); });
}

void frmAssinar::tokensListed(Listing listing)
{
    setWaiting({});
    if (listing.tokens)
        tokens_ = std::move(listing.tokens);
    lstCertificados_->clear();
    tokenCertificates_ = std::move(listing.certificates);
    if (tokenCertificates_.isEmpty()) {
        // Says why the list is empty, and cannot be chosen.
        auto *none = new QListWidgetItem(
            listing.failure.isEmpty()
                ? QStringLiteral("Nenhum certificado de assinatura foi encontrado.")
                : listing.failure,
            lstCertificados_);
        none->setFlags(Qt::NoItemFlags);
        announcer_->announce(none->text());
        updateButtons();
        return;
    }
    for (const report::sign::TokenCertificate &certificate : tokenCertificates_) {
        lstCertificados_->addItem(QStringLiteral("%1 — %2 (válido até %3)")
                                      .arg(certificate.info.holder, certificate.token,
                                           certificate.info.notAfter.toLocalTime().toString(
                                               QStringLiteral("dd/MM/yyyy"))));
    }
    lstCertificados_->setCurrentRow(0);
    updateButtons();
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
    const QString spoken = info != nullptr ? whoSignsSpoken(*info) : QString();
    // Read again with the button that signs.
    cmdAssinar_->setAccessibleDescription(spoken);
    announcer_->announce(spoken);
}

void frmAssinar::updateButtons()
{
    const report::sign::TokenCertificate *chosen = chosenTokenCertificate();
    const bool pinOnReader = optA3_->isChecked() && chosen != nullptr && chosen->pinOnReader;
    // A reader with its own keypad asks for the PIN itself: the box is not
    // for it.
    txtPin_->setEnabled(!pinOnReader);
    txtPin_->setPlaceholderText(pinOnReader ? kPinOnReader : QString());
    const bool ready = optA1_->isChecked()
                           ? !txtCertificado_->text().isEmpty() && !txtSenha_->text().isEmpty()
                           : chosen != nullptr && (pinOnReader || !txtPin_->text().isEmpty());
    cmdAssinar_->setEnabled(ready && !waiting_);
    cmdProcurar_->setEnabled(!waiting_);
}

void frmAssinar::setWaiting(const QString &status)
{
    waiting_ = !status.isEmpty();
    // Shown, and said, again for each new status.
    lblEstado_->announce(status);
    updateButtons();
}

void frmAssinar::cmdAssinar_Click()
{
    if (waiting_)
        return;
    // The choice made now is the one remembered, whatever is clicked while
    // the certificate opens.
    openingA1_ = optA1_->isChecked();
    if (openingA1_) {
        QByteArray password = secretOf(txtSenha_);
        setWaiting(kOpeningFile);
        report::sign::runOnSigningThread(
            this,
            [path = txtCertificado_->text(), password = std::move(password)]() mutable -> Opened {
                auto opened = report::sign::loadPkcs12(path, password);
                wipe(password);
                if (!opened)
                    return opened.error();
                return report::sign::releasedOnSigningThread(std::move(opened).value());
            },
            [this](Opened opened) { certificateOpened(std::move(opened)); });
        return;
    }
    const report::sign::TokenCertificate *chosen = chosenTokenCertificate();
    if (chosen == nullptr || !tokens_) {
        ui::showError(this, kTitle, QStringLiteral("Escolha um certificado."));
        return;
    }
    QByteArray pin = chosen->pinOnReader ? QByteArray() : secretOf(txtPin_);
    setWaiting(chosen->pinOnReader ? kPinOnReader : kWaitingForToken);
    report::sign::runOnSigningThread(
        this,
        [tokens = tokens_, certificate = *chosen, pin = std::move(pin)]() mutable -> Opened {
            auto opened = tokens->login(certificate, pin);
            wipe(pin);
            if (!opened)
                return opened.error();
            return report::sign::releasedOnSigningThread(std::move(opened).value());
        },
        [this](Opened opened) { certificateOpened(std::move(opened)); });
}

void frmAssinar::certificateOpened(Opened opened)
{
    setWaiting({});
    if (!isVisible())
        return; // closed while it was opened: dropped
    if (!opened) {
        ui::showError(this, kTitle, opened.error().description);
        return;
    }
    identity_ = std::move(opened).value();
    const report::sign::CertificateInfo info = identity_->info();
    if (core::Status usable = report::sign::checkUsable(info, QDateTime::currentDateTimeUtc());
        !usable) {
        identity_.reset();
        ui::showError(this, kTitle, usable.error().description);
        return;
    }
    showWhoSigns(&info);
    if (!signerAccepted(info)) {
        identity_.reset();
        return;
    }

    const std::unique_ptr<QSettings> settings = ui::programSettings();
    settings->setValue(kKindSetting, openingA1_ ? QStringLiteral("A1") : QStringLiteral("A3"));
    if (openingA1_)
        settings->setValue(kFileSetting, txtCertificado_->text());
    txtSenha_->clear();
    txtPin_->clear();
    const bool saved =
        !saving_ || saving_(this, info, [this](const QByteArray &pdf, const QDateTime &time) {
            return signOffThread(pdf, time);
        });
    // Its key, and a PIN kept for it, go now.
    identity_.reset();
    if (isVisible())
        done(saved ? QDialog::Accepted : QDialog::Rejected);
}

void frmAssinar::setExpectedSigner(QString name, QString cpf)
{
    expectedName_ = std::move(name);
    expectedCpf_ = std::move(cpf);
}

bool frmAssinar::signerAccepted(const report::sign::CertificateInfo &info)
{
    const report::sign::HolderDifference difference =
        report::sign::holderDifference(info, expectedName_, expectedCpf_);
    if (!difference.any())
        return true;
    QStringList lines;
    if (difference.name)
        lines << QStringLiteral("Titular do certificado: %1\r\nResponsável técnico do laudo: %2")
                     .arg(info.holder, expectedName_.simplified());
    // The certificate's CPF is never shown whole.
    if (difference.cpf)
        lines << QStringLiteral("O CPF do certificado (%1) não é o do responsável técnico.")
                     .arg(report::sign::maskedCpf(info.cpf));
    return ui::askToGoOn(this, kTitle,
                         QStringLiteral("O certificado escolhido não parece ser do responsável "
                                        "técnico do laudo.\r\n\r\n%1\r\n\r\nAssinar assim "
                                        "mesmo?")
                             .arg(lines.join(QStringLiteral("\r\n"))));
}

core::Result<QByteArray> frmAssinar::signOffThread(const QByteArray &pdf,
                                                   const QDateTime &signingTime)
{
    if (!identity_ || !isVisible())
        return core::Error{core::Domain::Signing, report::sign::kSigningFailed,
                           QStringLiteral("A janela de assinatura foi fechada.")};
    setWaiting(identity_->asksPinOnReader() ? kPinOnReader : kWaitingForToken);
    QEventLoop waiting;
    std::optional<core::Result<QByteArray>> signedPdf;
    report::sign::runOnSigningThread(
        &waiting,
        [identity = identity_, pdf, signingTime] {
            return report::sign::signPdf(pdf, *identity, signingTime);
        },
        [&signedPdf, &waiting](core::Result<QByteArray> result) {
            signedPdf = std::move(result);
            waiting.quit();
        });
    // Closing the window stops the wait; the signature, when it comes, is
    // dropped and nothing is written.
    connect(this, &QDialog::finished, &waiting, &QEventLoop::quit);
    waiting.exec();
    setWaiting({});
    if (!signedPdf)
        return core::Error{core::Domain::Signing, report::sign::kSigningFailed,
                           QStringLiteral("A janela de assinatura foi fechada antes de a "
                                          "assinatura terminar.")};
    return std::move(*signedPdf);
}

} // namespace results

#include "moc_SignDialog.cpp"
