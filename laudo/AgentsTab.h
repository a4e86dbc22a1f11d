#pragma once

#include "store/LaudoRecord.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QPlainTextEdit;
class QPushButton;

namespace laudo {

// The tab "Agentes": the hazards found, listed by number and screening
// question, and the entry of the one chosen in the list.
class AgentsTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AgentsTab)

public:
    explicit AgentsTab(QWidget *parent = nullptr);
    ~AgentsTab() override;

    // Lists `hazards` (in hazard order), each with its stored entry, if any.
    void showAgents(const std::vector<int> &hazards, const std::vector<store::LaudoAgent> &stored);
    // The entries with anything filled in, in hazard order.
    std::vector<store::LaudoAgent> typed() const;
    // Shows the entry of `hazard`, when it is listed.
    void showHazard(int hazard);
    // The groups assessed, to choose the exposed ones from; a group no
    // longer listed is no longer exposed.
    void showGroups(const std::vector<store::LaudoGroup> &groups);

private:
    void buildTab();
    void chooseAgent(int row);
    void showAgent(const store::LaudoAgent &agent);
    store::LaudoAgent shownAgent() const;
    void clearAgent();

    void showExposedGroups(const std::vector<int> &exposed);
    std::vector<int> checkedGroups() const;
    void showRoutes(int hazard, int routes);
    int checkedRoutes() const;

    QListWidget *lstAgentes_ = nullptr;
    QListWidget *lstGruposExpostos_ = nullptr;
    QPlainTextEdit *txtExpostos_ = nullptr;
    QPlainTextEdit *txtFontes_ = nullptr;
    QComboBox *cboExposicao_ = nullptr;
    QCheckBox *chkRespiratoria_ = nullptr;
    QCheckBox *chkCutanea_ = nullptr;
    QCheckBox *chkDigestiva_ = nullptr;
    QLabel *lblViaNaoSeAplica_ = nullptr;
    QSpinBox *spnMinutosDia_ = nullptr;
    QPlainTextEdit *txtMetodo_ = nullptr;
    QPlainTextEdit *txtProtecao_ = nullptr;
    QComboBox *cboConclusao_ = nullptr;
    QPlainTextEdit *txtRecomendacoes_ = nullptr;
    QPushButton *cmdLimparAgente_ = nullptr;
    QWidget *entry_ = nullptr;
    // One entry for each listed hazard, in the list's order; the one shown
    // is taken from the boxes when another is chosen and when read.
    std::vector<store::LaudoAgent> agents_;
    std::vector<store::LaudoGroup> groups_;
    int shown_ = -1;
};

} // namespace laudo
