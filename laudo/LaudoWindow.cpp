#include "laudo/LaudoWindow.h"

#include "laudo/AgentsTab.h"
#include "laudo/CompanyTab.h"
#include "laudo/FoundHazards.h"
#include "laudo/InspectionTab.h"
#include "laudo/LaudoFields.h"
#include "laudo/ProfessionalMemory.h"
#include "laudo/ProfessionalTab.h"
#include "store/Database.h"
#include "store/LaudoStore.h"
#include "ui/MessageBox.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace laudo {

namespace {

QString boxObjectName(CheckedBox box)
{
    switch (box) {
    case CheckedBox::Cnpj:
        return QStringLiteral("txtCnpj");
    case CheckedBox::Uf:
        return QStringLiteral("cboUf");
    case CheckedBox::Cep:
        return QStringLiteral("txtCep");
    case CheckedBox::Cnae:
        return QStringLiteral("txtCnae");
    case CheckedBox::PlaceUf:
        return QStringLiteral("cboLocalUf");
    case CheckedBox::Registration:
        return QStringLiteral("txtRegistro");
    case CheckedBox::Art:
        return QStringLiteral("txtArt");
    case CheckedBox::Cpf:
        return QStringLiteral("txtCpf");
    case CheckedBox::InspectionFirst:
        return QStringLiteral("txtDataInicio");
    case CheckedBox::InspectionLast:
        return QStringLiteral("txtDataFim");
    case CheckedBox::Conclusion:
        return QStringLiteral("cboConclusao");
    }
    return {};
}

} // namespace

frmLaudo::frmLaudo(std::shared_ptr<store::Database> database, QWidget *parent)
    : ui::Dialog(parent), database_(std::move(database))
{
    setObjectName(QStringLiteral("frmLaudo"));
    setWindowTitle(QStringLiteral("Dados do laudo"));
    buildWindow();
}

frmLaudo::~frmLaudo() = default;

void frmLaudo::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabLaudo"));
    company_ = new CompanyTab(tabs_);
    professional_ = new ProfessionalTab(tabs_);
    inspection_ = new InspectionTab(tabs_);
    agents_ = new AgentsTab(tabs_);
    tabs_->addTab(company_, QStringLiteral("Empresa"));
    tabs_->addTab(professional_, QStringLiteral("Responsável técnico"));
    tabs_->addTab(inspection_, QStringLiteral("Avaliação"));
    tabs_->addTab(agents_, QStringLiteral("Agentes"));
    connect(inspection_, &InspectionTab::groupsChanged, this,
            [this] { agents_->showGroups(inspection_->typedGroups()); });
    layout->addWidget(tabs_);

    auto *buttons = new QDialogButtonBox(this);
    auto *cmdSalvar = new QPushButton(QStringLiteral("&Salvar"), buttons);
    cmdSalvar->setObjectName(QStringLiteral("cmdSalvar"));
    auto *cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), buttons);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    buttons->addButton(cmdSalvar, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancelar, QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // Enter saves from any box but a box of several lines, where it breaks
    // the line; Escape cancels, as "Cancelar" does.
    cmdSalvar->setDefault(true);
    connect(cmdSalvar, &QPushButton::clicked, this, &frmLaudo::cmdSalvar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmLaudo::reject);

    // The tabs turn from any box, a box of several lines included.
    const std::pair<QKeySequence, int> turns[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto &[keys, step] : turns) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { turnTab(step); });
    }
    setMinimumWidth(760);
}

void frmLaudo::turnTab(int step)
{
    const int count = tabs_->count();
    tabs_->setCurrentIndex((tabs_->currentIndex() + step + count) % count);
}

bool frmLaudo::Form_Load()
{
    auto stored = store::readLaudo(*database_);
    if (!stored) {
        ui::showStoreError(this, stored.error());
        return false;
    }
    auto hazards = foundHazards(*database_, stored->agents);
    if (!hazards) {
        ui::showStoreError(this, hazards.error());
        return false;
    }
    company_->showCompany(stored->company);
    // A file without a professional yet starts with the last one saved.
    professional_->showProfessional(stored->professional == store::LaudoProfessional{}
                                        ? rememberedProfessional()
                                        : stored->professional);
    inspection_->showInspection(stored->inspection, stored->groups);
    // The groups first: the first agent is shown with its own checked.
    agents_->showGroups(stored->groups);
    agents_->showAgents(*hazards, stored->agents);
    tabs_->setCurrentIndex(0);
    company_->findChild<QWidget *>(QStringLiteral("txtCnpj"))->setFocus();
    return true;
}

void frmLaudo::cmdSalvar_Click()
{
    store::LaudoRecord laudo;
    laudo.company = company_->typed();
    laudo.professional = professional_->typed();
    laudo.inspection.scope = inspection_->typedScope();
    laudo.groups = inspection_->typedGroups();
    laudo.agents = agents_->typed();
    std::optional<Refusal> refused = normaliseIdentifiers(laudo);
    if (!refused) {
        const TypedDays days = inspection_->typedDays();
        refused = readInspectionDays(days.first, days.last, QDate::currentDate(), laudo.inspection);
    }
    if (!refused)
        refused = checkConclusions(laudo);
    if (refused) {
        showRefusal(*refused);
        return;
    }
    if (const core::Status saved = store::saveLaudo(*database_, laudo); !saved) {
        // The boxes keep what was typed; the window stays open.
        ui::showStoreError(this, saved.error());
        return;
    }
    if (laudo.professional != store::LaudoProfessional{})
        rememberProfessional(laudo.professional);
    accept();
}

void frmLaudo::showRefusal(const Refusal &refusal)
{
    if (refusal.hazard != 0)
        agents_->showHazard(refusal.hazard);
    auto *box = findChild<QWidget *>(boxObjectName(refusal.box));
    for (int i = 0; i < tabs_->count(); ++i) {
        if (tabs_->widget(i)->isAncestorOf(box))
            tabs_->setCurrentIndex(i);
    }
    QString name = box->accessibleName();
    ui::showWarning(this, QStringLiteral("Dados do laudo"),
                    QStringLiteral("%1: %2").arg(name, refusal.problem));
    box->setFocus(Qt::OtherFocusReason);
}

bool showLaudoWindow(QWidget *parent, const std::shared_ptr<store::Database> &database)
{
    if (!database) {
        ui::showDatabaseUnavailable(parent);
        return false;
    }
    frmLaudo window(database, parent);
    return window.Form_Load() && window.exec() == QDialog::Accepted;
}

} // namespace laudo

#include "moc_LaudoWindow.cpp"
