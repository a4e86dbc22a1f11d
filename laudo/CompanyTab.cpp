#include "laudo/CompanyTab.h"

#include "catalogue/Cnae.h"
#include "laudo/LaudoFields.h"

#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>

namespace laudo {

namespace {

// Enough to choose from while typing, few enough to read through.
constexpr std::size_t kCnaeCompletionLimit = 30;
constexpr int kCnaeCodeRole = Qt::UserRole;

const catalogue::CnaeSubclass *typedCnae(const QString &text)
{
    return catalogue::findCnaeSubclass(text.toUtf8().toStdString());
}

} // namespace

CompanyTab::CompanyTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabEmpresa"));
    buildTab();
}

CompanyTab::~CompanyTab() = default;

void CompanyTab::buildTab()
{
    // Built in reading order, which is then the order of Tab.
    auto *form = new QFormLayout(this);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    txtCnpj_ = lineBox(QStringLiteral("txtCnpj"), this);
    form->addRow(caption(QStringLiteral("C&NPJ:"), txtCnpj_, this), txtCnpj_);
    txtLogradouro_ = lineBox(QStringLiteral("txtLogradouro"), this);
    form->addRow(caption(QStringLiteral("&Logradouro:"), txtLogradouro_, this), txtLogradouro_);
    txtNumero_ = lineBox(QStringLiteral("txtNumero"), this);
    form->addRow(caption(QStringLiteral("Nú&mero:"), txtNumero_, this), txtNumero_);
    txtComplemento_ = lineBox(QStringLiteral("txtComplemento"), this);
    form->addRow(caption(QStringLiteral("Com&plemento:"), txtComplemento_, this), txtComplemento_);
    txtBairro_ = lineBox(QStringLiteral("txtBairro"), this);
    form->addRow(caption(QStringLiteral("&Bairro:"), txtBairro_, this), txtBairro_);
    txtMunicipio_ = lineBox(QStringLiteral("txtMunicipio"), this);
    form->addRow(caption(QStringLiteral("Municíp&io:"), txtMunicipio_, this), txtMunicipio_);
    cboUf_ = ufBox(QStringLiteral("cboUf"), this);
    form->addRow(caption(QStringLiteral("&UF:"), cboUf_, this), cboUf_);
    txtCep_ = lineBox(QStringLiteral("txtCep"), this);
    txtCep_->setPlaceholderText(QStringLiteral("NNNNN-NNN"));
    form->addRow(caption(QStringLiteral("C&EP:"), txtCep_, this), txtCep_);

    txtCnae_ = lineBox(QStringLiteral("txtCnae"), this);
    txtCnae_->setPlaceholderText(QStringLiteral("código ou palavras"));
    lblCnaeDescricao_ = new QLabel(this);
    lblCnaeDescricao_->setObjectName(QStringLiteral("lblCnaeDescricao"));
    // One line beside the code; a long name is cut on screen, whole in its tip.
    lblCnaeDescricao_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *cnaeRow = new QHBoxLayout;
    cnaeRow->addWidget(txtCnae_, 1);
    cnaeRow->addWidget(lblCnaeDescricao_, 3);
    form->addRow(caption(QStringLiteral("CN&AE principal:"), txtCnae_, this), cnaeRow);

    txtLocalMunicipio_ = lineBox(QStringLiteral("txtLocalMunicipio"), this);
    cboLocalUf_ = ufBox(QStringLiteral("cboLocalUf"), this);
    auto *placeRow = new QHBoxLayout;
    placeRow->addWidget(txtLocalMunicipio_, 2);
    placeRow->addWidget(caption(QStringLiteral("U&F do local:"), cboLocalUf_, this));
    placeRow->addWidget(cboLocalUf_, 1);
    form->addRow(caption(QStringLiteral("Local da a&valiação:"), txtLocalMunicipio_, this),
                 placeRow);

    // Completion as typed, by code or by words: the popup lists "code name",
    // choosing one puts only the code in the box.
    cnaeCompletions_ = new QStandardItemModel(this);
    cnaeCompleter_ = new QCompleter(cnaeCompletions_, this);
    cnaeCompleter_->setObjectName(QStringLiteral("cnaeCompleter"));
    cnaeCompleter_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    cnaeCompleter_->setCompletionRole(kCnaeCodeRole);
    txtCnae_->setCompleter(cnaeCompleter_);
    connect(txtCnae_, &QLineEdit::textEdited, this, &CompanyTab::offerCnaeCompletions);
    connect(txtCnae_, &QLineEdit::textChanged, this, &CompanyTab::describeCnae);

    connect(txtMunicipio_, &QLineEdit::textChanged, this, &CompanyTab::proposePlace);
    connect(cboUf_, &QComboBox::currentIndexChanged, this, &CompanyTab::proposePlace);
    connect(txtLocalMunicipio_, &QLineEdit::textEdited, this, [this] { placeTyped_ = true; });
    connect(cboLocalUf_, &QComboBox::activated, this, [this] { placeTyped_ = true; });
}

void CompanyTab::offerCnaeCompletions(const QString &typed)
{
    cnaeCompletions_->clear();
    for (const catalogue::CnaeSubclass *subclass :
         catalogue::completeCnaeSubclass(typed.toUtf8().toStdString(), kCnaeCompletionLimit)) {
        const QString code = QString::fromUtf8(subclass->code);
        auto *item =
            new QStandardItem(code + QStringLiteral("  ") + QString::fromUtf8(subclass->name));
        item->setData(code, kCnaeCodeRole);
        cnaeCompletions_->appendRow(item);
    }
    if (cnaeCompletions_->rowCount() > 0)
        cnaeCompleter_->complete();
}

void CompanyTab::describeCnae()
{
    const catalogue::CnaeSubclass *subclass = typedCnae(txtCnae_->text());
    if (subclass == nullptr) {
        lblCnaeDescricao_->clear();
        lblCnaeDescricao_->setToolTip(QString());
        return;
    }
    lblCnaeDescricao_->setText(QStringLiteral("%1 — grau de risco %2")
                                   .arg(QString::fromUtf8(subclass->name))
                                   .arg(catalogue::grauDeRisco(*subclass)));
    lblCnaeDescricao_->setToolTip(lblCnaeDescricao_->text());
}

void CompanyTab::proposePlace()
{
    if (placeTyped_)
        return;
    txtLocalMunicipio_->setText(txtMunicipio_->text());
    chooseUf(cboLocalUf_, chosenUf(cboUf_));
}

void CompanyTab::showCompany(const store::LaudoCompany &company)
{
    txtCnpj_->setText(company.cnpj);
    txtLogradouro_->setText(company.logradouro);
    txtNumero_->setText(company.numero);
    txtComplemento_->setText(company.complemento);
    txtBairro_->setText(company.bairro);
    // A place of its own is kept; an empty one, or the address's, follows it.
    const bool placeEmpty = company.placeMunicipio.isEmpty() && company.placeUf.isEmpty();
    const bool placeIsAddress =
        company.placeMunicipio == company.municipio && company.placeUf == company.uf;
    placeTyped_ = false;
    txtMunicipio_->setText(company.municipio);
    chooseUf(cboUf_, company.uf);
    placeTyped_ = !placeEmpty && !placeIsAddress;
    txtLocalMunicipio_->setText(company.placeMunicipio);
    chooseUf(cboLocalUf_, company.placeUf);
    proposePlace();
    txtCep_->setText(company.cep);
    txtCnae_->setText(company.cnae);
}

store::LaudoCompany CompanyTab::typed() const
{
    store::LaudoCompany company;
    company.cnpj = txtCnpj_->text();
    company.logradouro = txtLogradouro_->text();
    company.numero = txtNumero_->text();
    company.complemento = txtComplemento_->text();
    company.bairro = txtBairro_->text();
    company.municipio = txtMunicipio_->text();
    company.uf = chosenUf(cboUf_);
    company.cep = txtCep_->text();
    company.cnae = txtCnae_->text();
    company.placeMunicipio = txtLocalMunicipio_->text();
    company.placeUf = chosenUf(cboLocalUf_);
    return company;
}

} // namespace laudo

#include "moc_CompanyTab.cpp"
