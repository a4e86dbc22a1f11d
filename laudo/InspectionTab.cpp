#include "laudo/InspectionTab.h"

#include "laudo/LaudoFields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace laudo {

namespace {

QString typedDay(const QDate &day)
{
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

QString groupName(const store::LaudoGroup &group, int position)
{
    QStringList names;
    for (const QString &name : {group.sector.trimmed(), group.function.trimmed()}) {
        if (!name.isEmpty())
            names.append(name);
    }
    if (names.isEmpty())
        return QStringLiteral("Grupo %1").arg(position);
    return names.join(QStringLiteral(" - "));
}

InspectionTab::InspectionTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabAvaliacao"));
    buildTab();
}

InspectionTab::~InspectionTab() = default;

void InspectionTab::buildTab()
{
    auto *column = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    txtDataInicio_ = lineBox(QStringLiteral("txtDataInicio"), this);
    txtDataInicio_->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    txtDataFim_ = lineBox(QStringLiteral("txtDataFim"), this);
    txtDataFim_->setPlaceholderText(QStringLiteral("se mais de um dia"));
    auto *days = new QHBoxLayout;
    days->addWidget(txtDataInicio_, 1);
    days->addWidget(caption(QStringLiteral("Úl&timo dia:"), txtDataFim_, this));
    days->addWidget(txtDataFim_, 1);
    form->addRow(caption(QStringLiteral("&Data da avaliação:"), txtDataInicio_, this), days);
    cboAbrangencia_ = choiceBox(QStringLiteral("cboAbrangencia"), this);
    cboAbrangencia_->addItem(QString());
    for (const catalogue::LaudoScope scope : catalogue::scopes())
        cboAbrangencia_->addItem(QString::fromUtf8(catalogue::scopeText(scope)),
                                 static_cast<int>(scope));
    form->addRow(caption(QStringLiteral("Abra&ngência do laudo:"), cboAbrangencia_, this),
                 cboAbrangencia_);
    column->addLayout(form);

    auto *groupsRow = new QHBoxLayout;
    auto *listColumn = new QVBoxLayout;
    lstGrupos_ = new QListWidget(this);
    lstGrupos_->setObjectName(QStringLiteral("lstGrupos"));
    lstGrupos_->setWordWrap(true);
    listColumn->addWidget(caption(QStringLiteral("&Grupos avaliados:"), lstGrupos_, this));
    listColumn->addWidget(lstGrupos_);
    auto *listButtons = new QHBoxLayout;
    cmdIncluirGrupo_ = new QPushButton(QStringLiteral("&Incluir grupo"), this);
    cmdIncluirGrupo_->setObjectName(QStringLiteral("cmdIncluirGrupo"));
    cmdExcluirGrupo_ = new QPushButton(QStringLiteral("E&xcluir grupo"), this);
    cmdExcluirGrupo_->setObjectName(QStringLiteral("cmdExcluirGrupo"));
    listButtons->addWidget(cmdIncluirGrupo_);
    listButtons->addWidget(cmdExcluirGrupo_);
    listColumn->addLayout(listButtons);
    groupsRow->addLayout(listColumn, 2);

    groupEntry_ = new QWidget(this);
    groupEntry_->setObjectName(QStringLiteral("groupEntry"));
    auto *entry = new QFormLayout(groupEntry_);
    txtSetor_ = lineBox(QStringLiteral("txtSetor"), groupEntry_);
    entry->addRow(caption(QStringLiteral("Set&or:"), txtSetor_, groupEntry_), txtSetor_);
    txtFuncao_ = lineBox(QStringLiteral("txtFuncao"), groupEntry_);
    entry->addRow(caption(QStringLiteral("&Função:"), txtFuncao_, groupEntry_), txtFuncao_);
    spnTrabalhadores_ = new QSpinBox(groupEntry_);
    spnTrabalhadores_->setObjectName(QStringLiteral("spnTrabalhadores"));
    spnTrabalhadores_->setRange(0, store::kMostWorkersInGroup);
    // Zero is "not given": a group assessed has at least one worker.
    spnTrabalhadores_->setSpecialValueText(QStringLiteral("não informado"));
    entry->addRow(caption(QStringLiteral("Nº de t&rabalhadores:"), spnTrabalhadores_, groupEntry_),
                  spnTrabalhadores_);
    txtAtividades_ = textBox(QStringLiteral("txtAtividades"), groupEntry_);
    entry->addRow(
        caption(QStringLiteral("&Atividades desenvolvidas:"), txtAtividades_, groupEntry_),
        txtAtividades_);
    groupsRow->addWidget(groupEntry_, 3, Qt::AlignTop);
    column->addLayout(groupsRow, 1);
    groupEntry_->setEnabled(false);
    cmdExcluirGrupo_->setEnabled(false);

    connect(lstGrupos_, &QListWidget::currentRowChanged, this, &InspectionTab::chooseGroup);
    connect(cmdIncluirGrupo_, &QPushButton::clicked, this, &InspectionTab::addGroup);
    connect(cmdExcluirGrupo_, &QPushButton::clicked, this, &InspectionTab::removeGroup);
    connect(txtSetor_, &QLineEdit::textChanged, this, &InspectionTab::nameShownGroup);
    connect(txtFuncao_, &QLineEdit::textChanged, this, &InspectionTab::nameShownGroup);
}

void InspectionTab::showInspection(const store::LaudoInspection &inspection,
                                   const std::vector<store::LaudoGroup> &groups)
{
    txtDataInicio_->setText(typedDay(inspection.first));
    txtDataFim_->setText(typedDay(inspection.last));
    cboAbrangencia_->setCurrentIndex(
        inspection.scope
            ? std::max(0, cboAbrangencia_->findData(static_cast<int>(*inspection.scope)))
            : 0);
    shown_ = -1;
    groups_ = groups;
    showing_ = true;
    lstGrupos_->clear();
    for (size_t i = 0; i < groups_.size(); ++i)
        lstGrupos_->addItem(groupName(groups_[i], static_cast<int>(i) + 1));
    showing_ = false;
    groupEntry_->setEnabled(!groups_.empty());
    cmdExcluirGrupo_->setEnabled(!groups_.empty());
    if (!groups_.empty())
        lstGrupos_->setCurrentRow(0);
    else
        showGroup({});
}

TypedDays InspectionTab::typedDays() const
{
    return {txtDataInicio_->text(), txtDataFim_->text()};
}

std::optional<catalogue::LaudoScope> InspectionTab::typedScope() const
{
    if (cboAbrangencia_->currentIndex() <= 0)
        return std::nullopt;
    return static_cast<catalogue::LaudoScope>(cboAbrangencia_->currentData().toInt());
}

void InspectionTab::typeInto(store::LaudoGroup &group) const
{
    group.sector = txtSetor_->text();
    group.function = txtFuncao_->text();
    group.workers = spnTrabalhadores_->value();
    group.activities = txtAtividades_->toPlainText();
}

void InspectionTab::takeShownGroup()
{
    if (shown_ >= 0)
        typeInto(groups_[static_cast<size_t>(shown_)]);
}

void InspectionTab::chooseGroup(int row)
{
    if (showing_)
        return;
    takeShownGroup();
    shown_ = row;
    if (row >= 0)
        showGroup(groups_[static_cast<size_t>(row)]);
}

void InspectionTab::showGroup(const store::LaudoGroup &group)
{
    showing_ = true;
    txtSetor_->setText(group.sector);
    txtFuncao_->setText(group.function);
    spnTrabalhadores_->setValue(group.workers);
    txtAtividades_->setPlainText(group.activities);
    showing_ = false;
}

std::vector<store::LaudoGroup> InspectionTab::typedGroups() const
{
    std::vector<store::LaudoGroup> groups = groups_;
    if (shown_ >= 0)
        typeInto(groups[static_cast<size_t>(shown_)]);
    return groups;
}

void InspectionTab::addGroup()
{
    takeShownGroup();
    store::LaudoGroup group;
    // A new id, never one a removed group had while the window is open.
    for (const store::LaudoGroup &other : groups_)
        group.id = std::max(group.id, other.id);
    group.id += 1;
    groups_.push_back(group);
    showing_ = true;
    lstGrupos_->addItem(groupName(group, static_cast<int>(groups_.size())));
    showing_ = false;
    shown_ = -1;
    groupEntry_->setEnabled(true);
    cmdExcluirGrupo_->setEnabled(true);
    lstGrupos_->setCurrentRow(static_cast<int>(groups_.size()) - 1);
    txtSetor_->setFocus(Qt::OtherFocusReason);
    Q_EMIT groupsChanged();
}

void InspectionTab::removeGroup()
{
    const int row = lstGrupos_->currentRow();
    if (row < 0)
        return;
    // Nothing is written before "Salvar", and "Cancelar" still undoes it.
    shown_ = -1;
    groups_.erase(groups_.begin() + row);
    showing_ = true;
    delete lstGrupos_->takeItem(row);
    for (int i = 0; i < lstGrupos_->count(); ++i)
        lstGrupos_->item(i)->setText(groupName(groups_[static_cast<size_t>(i)], i + 1));
    showing_ = false;
    groupEntry_->setEnabled(!groups_.empty());
    cmdExcluirGrupo_->setEnabled(!groups_.empty());
    if (groups_.empty()) {
        showGroup({});
        cmdIncluirGrupo_->setFocus(Qt::OtherFocusReason);
    } else {
        const int next = std::min(row, static_cast<int>(groups_.size()) - 1);
        lstGrupos_->setCurrentRow(next);
        chooseGroup(next);
    }
    Q_EMIT groupsChanged();
}

void InspectionTab::nameShownGroup()
{
    if (showing_ || shown_ < 0)
        return;
    takeShownGroup();
    lstGrupos_->item(shown_)->setText(groupName(groups_[static_cast<size_t>(shown_)], shown_ + 1));
    Q_EMIT groupsChanged();
}

} // namespace laudo

#include "moc_InspectionTab.cpp"
