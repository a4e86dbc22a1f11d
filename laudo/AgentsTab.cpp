#include "laudo/AgentsTab.h"

#include "catalogue/HazardCatalogue.h"
#include "catalogue/HazardLegalBasis.h"
#include "laudo/InspectionTab.h"
#include "laudo/LaudoFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace laudo {

namespace {

// The entry of `hazard` with nothing filled in.
store::LaudoAgent emptyAgent(int hazard)
{
    store::LaudoAgent agent;
    agent.hazard = hazard;
    return agent;
}

bool isEmpty(const store::LaudoAgent &agent)
{
    return agent == emptyAgent(agent.hazard);
}

template <typename Choice>
std::optional<Choice> chosen(const QComboBox *box)
{
    if (box->currentIndex() <= 0)
        return std::nullopt;
    return static_cast<Choice>(box->currentData().toInt());
}

template <typename Choice>
void choose(QComboBox *box, const std::optional<Choice> &choice)
{
    box->setCurrentIndex(choice ? std::max(0, box->findData(static_cast<int>(*choice))) : 0);
}

// How the conclusion box shows a stored grade that the hazard's annex does
// not give: "Insalubre, grau máximo (40 %) — não prevista em NR-15, Anexos
// 1 e 2".
QString notGivenByAnnex(int hazard, catalogue::Conclusion conclusion)
{
    return QStringLiteral("%1 — não prevista em %2")
        .arg(QString::fromUtf8(catalogue::conclusionText(conclusion)),
             QString::fromUtf8(catalogue::hazardLegalBasis(hazard).legalBasis));
}

} // namespace

AgentsTab::AgentsTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabAgentes"));
    buildTab();
}

AgentsTab::~AgentsTab() = default;

void AgentsTab::buildTab()
{
    auto *row = new QHBoxLayout(this);
    auto *listColumn = new QVBoxLayout;
    lstAgentes_ = new QListWidget(this);
    lstAgentes_->setObjectName(QStringLiteral("lstAgentes"));
    lstAgentes_->setWordWrap(true);
    listColumn->addWidget(caption(QStringLiteral("Agentes &encontrados:"), lstAgentes_, this));
    listColumn->addWidget(lstAgentes_);
    row->addLayout(listColumn, 2);

    entry_ = new QWidget(this);
    entry_->setObjectName(QStringLiteral("agentEntry"));
    auto *form = new QFormLayout(entry_);
    lstGruposExpostos_ = new QListWidget(entry_);
    lstGruposExpostos_->setObjectName(QStringLiteral("lstGruposExpostos"));
    // Four rows in view, as the boxes of several lines.
    lstGruposExpostos_->setFixedHeight(lstGruposExpostos_->fontMetrics().height() * 5 +
                                       2 * lstGruposExpostos_->frameWidth());
    form->addRow(caption(QStringLiteral("&Grupos expostos:"), lstGruposExpostos_, entry_),
                 lstGruposExpostos_);
    txtExpostos_ = textBox(QStringLiteral("txtExpostos"), entry_);
    form->addRow(caption(QStringLiteral("Setores e funções e&xpostos:"), txtExpostos_, entry_),
                 txtExpostos_);
    txtFontes_ = textBox(QStringLiteral("txtFontes"), entry_);
    form->addRow(caption(QStringLiteral("&Fontes:"), txtFontes_, entry_), txtFontes_);
    cboExposicao_ = choiceBox(QStringLiteral("cboExposicao"), entry_);
    cboExposicao_->addItem(QString());
    for (const catalogue::Exposure exposure : catalogue::exposures())
        cboExposicao_->addItem(QString::fromUtf8(catalogue::exposureText(exposure)),
                               static_cast<int>(exposure));
    form->addRow(caption(QStringLiteral("&Tipo de exposição:"), cboExposicao_, entry_),
                 cboExposicao_);
    // The routes, for the chemical and biological agents; a physical agent
    // has none, which is said in their place.
    auto *routes = new QWidget(entry_);
    routes->setObjectName(QStringLiteral("routes"));
    auto *routesRow = new QHBoxLayout(routes);
    routesRow->setContentsMargins(0, 0, 0, 0);
    chkRespiratoria_ = new QCheckBox(QStringLiteral("Resp&iratória"), routes);
    chkRespiratoria_->setObjectName(QStringLiteral("chkRespiratoria"));
    chkCutanea_ = new QCheckBox(QStringLiteral("C&utânea"), routes);
    chkCutanea_->setObjectName(QStringLiteral("chkCutanea"));
    chkDigestiva_ = new QCheckBox(QStringLiteral("&Digestiva"), routes);
    chkDigestiva_->setObjectName(QStringLiteral("chkDigestiva"));
    lblViaNaoSeAplica_ = new QLabel(QStringLiteral("não se aplica (agente físico)"), routes);
    lblViaNaoSeAplica_->setObjectName(QStringLiteral("lblViaNaoSeAplica"));
    for (QWidget *widget :
         {static_cast<QWidget *>(chkRespiratoria_), static_cast<QWidget *>(chkCutanea_),
          static_cast<QWidget *>(chkDigestiva_), static_cast<QWidget *>(lblViaNaoSeAplica_)})
        routesRow->addWidget(widget);
    routesRow->addStretch(1);
    auto *routesCaption = new QLabel(QStringLiteral("Via de exposição:"), entry_);
    routesCaption->setObjectName(QStringLiteral("lblVias"));
    form->addRow(routesCaption, routes);
    for (QCheckBox *box : {chkRespiratoria_, chkCutanea_, chkDigestiva_})
        box->setAccessibleDescription(routesCaption->text());
    spnMinutosDia_ = new QSpinBox(entry_);
    spnMinutosDia_->setObjectName(QStringLiteral("spnMinutosDia"));
    spnMinutosDia_->setRange(0, store::kMinutesInDay);
    spnMinutosDia_->setSuffix(QStringLiteral(" min"));
    spnMinutosDia_->setSpecialValueText(QStringLiteral("não informado"));
    form->addRow(
        caption(QStringLiteral("Tempo exposto por dia (mi&nutos):"), spnMinutosDia_, entry_),
        spnMinutosDia_);
    txtMetodo_ = textBox(QStringLiteral("txtMetodo"), entry_);
    form->addRow(caption(QStringLiteral("&Método e instrumentos:"), txtMetodo_, entry_),
                 txtMetodo_);
    txtProtecao_ = textBox(QStringLiteral("txtProtecao"), entry_);
    form->addRow(caption(QStringLiteral("&Proteção (EPC, EPI com CA):"), txtProtecao_, entry_),
                 txtProtecao_);
    cboConclusao_ = choiceBox(QStringLiteral("cboConclusao"), entry_);
    form->addRow(caption(QStringLiteral("C&onclusão:"), cboConclusao_, entry_), cboConclusao_);
    txtRecomendacoes_ = textBox(QStringLiteral("txtRecomendacoes"), entry_);
    form->addRow(caption(QStringLiteral("&Recomendações:"), txtRecomendacoes_, entry_),
                 txtRecomendacoes_);
    cmdLimparAgente_ = new QPushButton(QStringLiteral("&Limpar agente"), entry_);
    cmdLimparAgente_->setObjectName(QStringLiteral("cmdLimparAgente"));
    form->addRow(QString(), cmdLimparAgente_);
    row->addWidget(entry_, 5);
    entry_->setEnabled(false);

    connect(lstAgentes_, &QListWidget::currentRowChanged, this, &AgentsTab::chooseAgent);
    // Only the boxes are cleared: nothing is written before "Salvar", and
    // "Cancelar" still undoes it, so no question is asked.
    connect(cmdLimparAgente_, &QPushButton::clicked, this, &AgentsTab::clearAgent);
}

void AgentsTab::showAgents(const std::vector<int> &hazards,
                           const std::vector<store::LaudoAgent> &stored)
{
    shown_ = -1;
    agents_.clear();
    lstAgentes_->clear();
    for (const int hazard : hazards) {
        const auto found = std::find_if(stored.begin(), stored.end(), [hazard](const auto &agent) {
            return agent.hazard == hazard;
        });
        agents_.push_back(found != stored.end() ? *found : emptyAgent(hazard));
        lstAgentes_->addItem(QStringLiteral("%1 - %2").arg(hazard).arg(
            QString::fromUtf8(catalogue::hazard(hazard).question)));
    }
    entry_->setEnabled(!agents_.empty());
    if (!agents_.empty())
        lstAgentes_->setCurrentRow(0);
}

void AgentsTab::showGroups(const std::vector<store::LaudoGroup> &groups)
{
    if (shown_ >= 0)
        agents_[static_cast<size_t>(shown_)] = shownAgent();
    groups_ = groups;
    for (store::LaudoAgent &agent : agents_) {
        std::erase_if(agent.exposedGroups, [this](int id) {
            return std::none_of(groups_.begin(), groups_.end(),
                                [id](const store::LaudoGroup &group) { return group.id == id; });
        });
    }
    if (shown_ >= 0)
        showExposedGroups(agents_[static_cast<size_t>(shown_)].exposedGroups);
}

void AgentsTab::showExposedGroups(const std::vector<int> &exposed)
{
    lstGruposExpostos_->clear();
    for (size_t i = 0; i < groups_.size(); ++i) {
        const store::LaudoGroup &group = groups_[i];
        auto *item =
            new QListWidgetItem(groupName(group, static_cast<int>(i) + 1), lstGruposExpostos_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, group.id);
        item->setCheckState(std::find(exposed.begin(), exposed.end(), group.id) != exposed.end()
                                ? Qt::Checked
                                : Qt::Unchecked);
    }
    if (lstGruposExpostos_->count() > 0)
        lstGruposExpostos_->setCurrentRow(0);
}

std::vector<int> AgentsTab::checkedGroups() const
{
    std::vector<int> exposed;
    for (int i = 0; i < lstGruposExpostos_->count(); ++i) {
        const QListWidgetItem *item = lstGruposExpostos_->item(i);
        if (item->checkState() == Qt::Checked)
            exposed.push_back(item->data(Qt::UserRole).toInt());
    }
    return exposed;
}

void AgentsTab::showRoutes(int hazard, int routes)
{
    const bool applies = catalogue::routeApplies(hazard);
    const std::pair<QCheckBox *, catalogue::ExposureRoute> boxes[] = {
        {chkRespiratoria_, catalogue::ExposureRoute::Respiratoria},
        {chkCutanea_, catalogue::ExposureRoute::Cutanea},
        {chkDigestiva_, catalogue::ExposureRoute::Digestiva}};
    for (const auto &[box, route] : boxes) {
        box->setChecked((routes & static_cast<int>(route)) != 0);
        box->setVisible(applies);
    }
    lblViaNaoSeAplica_->setVisible(!applies);
}

int AgentsTab::checkedRoutes() const
{
    int routes = 0;
    if (chkRespiratoria_->isChecked())
        routes |= static_cast<int>(catalogue::ExposureRoute::Respiratoria);
    if (chkCutanea_->isChecked())
        routes |= static_cast<int>(catalogue::ExposureRoute::Cutanea);
    if (chkDigestiva_->isChecked())
        routes |= static_cast<int>(catalogue::ExposureRoute::Digestiva);
    return routes;
}

void AgentsTab::chooseAgent(int row)
{
    if (shown_ >= 0)
        agents_[static_cast<size_t>(shown_)] = shownAgent();
    shown_ = row;
    if (row >= 0)
        showAgent(agents_[static_cast<size_t>(row)]);
}

void AgentsTab::showAgent(const store::LaudoAgent &agent)
{
    showExposedGroups(agent.exposedGroups);
    txtExpostos_->setPlainText(agent.exposed);
    txtFontes_->setPlainText(agent.sources);
    choose(cboExposicao_, agent.exposure);
    showRoutes(agent.hazard, agent.routes);
    spnMinutosDia_->setValue(agent.minutesPerDay);
    txtMetodo_->setPlainText(agent.method);
    txtProtecao_->setPlainText(agent.protection);
    // The conclusions the hazard's annex gives, after an empty choice, and
    // last the pending state: the professional concludes, the program never
    // does.
    cboConclusao_->clear();
    cboConclusao_->addItem(QString());
    for (const catalogue::Conclusion conclusion : catalogue::conclusionsOffered(agent.hazard))
        cboConclusao_->addItem(QString::fromUtf8(catalogue::conclusionText(conclusion)),
                               static_cast<int>(conclusion));
    const auto pending = catalogue::Conclusion::RequerAvaliacaoQuantitativa;
    cboConclusao_->addItem(QString::fromUtf8(catalogue::conclusionText(pending)),
                           static_cast<int>(pending));
    // A grade the annex does not give, saved by an earlier version, is shown
    // as such and kept until another is chosen; saving asks for a choice.
    if (agent.conclusion && cboConclusao_->findData(static_cast<int>(*agent.conclusion)) < 0)
        cboConclusao_->addItem(notGivenByAnnex(agent.hazard, *agent.conclusion),
                               static_cast<int>(*agent.conclusion));
    choose(cboConclusao_, agent.conclusion);
    txtRecomendacoes_->setPlainText(agent.recommendations);
}

store::LaudoAgent AgentsTab::shownAgent() const
{
    store::LaudoAgent agent;
    agent.hazard = agents_[static_cast<size_t>(shown_)].hazard;
    agent.exposedGroups = checkedGroups();
    agent.exposed = txtExpostos_->toPlainText();
    agent.sources = txtFontes_->toPlainText();
    agent.exposure = chosen<catalogue::Exposure>(cboExposicao_);
    // A physical agent's routes are not shown: whatever a file held is kept.
    agent.routes = catalogue::routeApplies(agent.hazard)
                       ? checkedRoutes()
                       : agents_[static_cast<size_t>(shown_)].routes;
    agent.minutesPerDay = spnMinutosDia_->value();
    agent.method = txtMetodo_->toPlainText();
    agent.protection = txtProtecao_->toPlainText();
    agent.conclusion = chosen<catalogue::Conclusion>(cboConclusao_);
    agent.recommendations = txtRecomendacoes_->toPlainText();
    return agent;
}

void AgentsTab::showHazard(int hazard)
{
    for (size_t i = 0; i < agents_.size(); ++i) {
        if (agents_[i].hazard == hazard)
            lstAgentes_->setCurrentRow(static_cast<int>(i));
    }
}

void AgentsTab::clearAgent()
{
    if (shown_ >= 0)
        showAgent(emptyAgent(agents_[static_cast<size_t>(shown_)].hazard));
}

std::vector<store::LaudoAgent> AgentsTab::typed() const
{
    std::vector<store::LaudoAgent> agents;
    for (size_t i = 0; i < agents_.size(); ++i) {
        store::LaudoAgent agent = static_cast<int>(i) == shown_ ? shownAgent() : agents_[i];
        if (!isEmpty(agent))
            agents.push_back(std::move(agent));
    }
    return agents;
}

} // namespace laudo

#include "moc_AgentsTab.cpp"
