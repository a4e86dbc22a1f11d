#pragma once

#include "core/Result.h"
#include "ui/Dialog.h"

#include <memory>
#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace store {
class Database;
class TableCursor;
} // namespace store

namespace questionnaires {

struct Question;
struct Questionnaire;

// The detailed questionnaire of one hazard (frmTela1 .. frmTela15), built from
// its table in QuestionnaireData. Each question is a label and a frame of
// option buttons; "&Sair" stores the score of every chosen option in the
// hazard's run of Analise and closes. Any other way out stores nothing.
class QuestionnaireForm final : public ui::Dialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuestionnaireForm)

public:
    // Builds the window of hazard 1..15 in its design state; nothing is read
    // or written until Form_Load. The database must be open (see
    // showQuestionnaire for the case where it is not).
    QuestionnaireForm(std::shared_ptr<store::Database> database, int hazard,
                      QWidget *parent = nullptr);
    ~QuestionnaireForm() override;

    // Opens the window's cursor on Analise and clears every option. On a
    // failure the error is shown (over the parent) and false returned: the
    // window must then not be shown, and "&Sair" stays disabled.
    bool Form_Load();

private:
    struct QuestionRow {
        const Question *question = nullptr;
        QLabel *label = nullptr;
        QGroupBox *optionFrame = nullptr;
        QRadioButton *sim = nullptr;
        QRadioButton *nao = nullptr;
        QRadioButton *third = nullptr; // null when the question has two options

        std::optional<qint16> chosenScore() const;
    };

    void buildWindow();
    QGroupBox *buildHazardFrame();
    QWidget *buildPictures(QWidget *owner) const;
    void addQuestionRow(int q, const Question &question, QWidget *frame);
    QLabel *footnoteLabel(int labelNumber, const char *text, QWidget *owner) const;
    void setDependentQuestionVisible(bool visible);
    void clearOptions();

    void cmdSair_Click();
    core::Status GravarRespostas();
    // frmTela5: "Sim" / "Não" on the question that governs the dependent one.
    void opt3S_Click();
    void opt3N_Click();

    std::shared_ptr<store::Database> database_;
    std::unique_ptr<store::TableCursor> cursor_;
    const int hazard_;
    const Questionnaire &data_;
    int questionWidth_ = 0;
    std::vector<QuestionRow> rows_;
    QPushButton *cmdSair_ = nullptr;
};

// Shows the questionnaire of `hazard` modally, loaded afresh, and returns when
// it is closed. Without a database it only says the database is unavailable.
void showQuestionnaire(QWidget *parent, const std::shared_ptr<store::Database> &database,
                       int hazard);

} // namespace questionnaires
