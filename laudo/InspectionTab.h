#pragma once

#include "store/LaudoRecord.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace laudo {

// The days of the inspection as typed, "dd/mm/aaaa"; the checks read them.
struct TypedDays {
    QString first;
    QString last;
};

// The tab "Avaliação": the days of the inspection, whether the laudo is
// individual or collective, and the groups of workers assessed (sector,
// function, number of workers, their activities), listed and edited one at a
// time. The agents' tab chooses its exposed groups from these.
class InspectionTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InspectionTab)

public:
    explicit InspectionTab(QWidget *parent = nullptr);
    ~InspectionTab() override;

    void showInspection(const store::LaudoInspection &inspection,
                        const std::vector<store::LaudoGroup> &groups);
    TypedDays typedDays() const;
    std::optional<catalogue::LaudoScope> typedScope() const;
    // Every listed group, as typed; the ones left empty too.
    std::vector<store::LaudoGroup> typedGroups() const;

Q_SIGNALS:
    // A group was added, removed, or its name changed: the agents' choice of
    // groups follows.
    void groupsChanged();

private:
    void buildTab();
    void chooseGroup(int row);
    void showGroup(const store::LaudoGroup &group);
    // What the group's boxes hold, into `group`.
    void typeInto(store::LaudoGroup &group) const;
    void takeShownGroup();
    void addGroup();
    void removeGroup();
    void nameShownGroup();

    QLineEdit *txtDataInicio_ = nullptr;
    QLineEdit *txtDataFim_ = nullptr;
    QComboBox *cboAbrangencia_ = nullptr;
    QListWidget *lstGrupos_ = nullptr;
    QPushButton *cmdIncluirGrupo_ = nullptr;
    QPushButton *cmdExcluirGrupo_ = nullptr;
    QWidget *groupEntry_ = nullptr;
    QLineEdit *txtSetor_ = nullptr;
    QLineEdit *txtFuncao_ = nullptr;
    QSpinBox *spnTrabalhadores_ = nullptr;
    QPlainTextEdit *txtAtividades_ = nullptr;
    std::vector<store::LaudoGroup> groups_;
    int shown_ = -1;
    bool showing_ = false;
};

// How a group is named in lists: "Fundição - Forneiro", or "Grupo 2" while
// neither is typed.
QString groupName(const store::LaudoGroup &group, int position);

} // namespace laudo
