#pragma once

#include "core/Result.h"
#include "ui/Dialog.h"

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;

namespace store {
class Database;
class TableCursor;
} // namespace store

namespace screening {

// The windows the screening form leads to, supplied by the program so that
// this form depends on none of them.
struct ScreeningOpeners {
    std::function<void(QWidget *parent, int hazard)> questionnaire; // frmTela<N>, modal
    std::function<void(QWidget *parent)> results;                   // frmResultados, modal
};

// frmAnalise: the fifteen Sim/Não screening questions. "Sim" opens the
// hazard's questionnaire, "Não" clears the hazard's stored scores at once,
// and "Salvar e Sair" stores the fifteen answers.
class frmAnalise final : public ui::Dialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAnalise)

public:
    frmAnalise(std::shared_ptr<store::Database> database, ScreeningOpeners openers,
               QWidget *parent = nullptr);
    ~frmAnalise() override;

    // Opens the cursor and restores the stored answers through the same
    // handlers a user's clicks run; the resets of the restored "Não" answers
    // are committed together before it returns. False when the table cannot
    // be used (the failure has been shown): the window is then not to be shown.
    bool Form_Load();

    // The control names of question N on this form.
    QLabel *questionLabel(int hazard) const;
    QRadioButton *simButton(int hazard) const;
    QRadioButton *naoButton(int hazard) const;

private:
    void ContarRespostas();
    core::Status SalvarRespostas();
    void optS_Click(int hazard);
    void optN_Click(int hazard);
    void cmdSair_Click();
    void cmdAnalise_Click();
    void cmdNaoSei_Click(int index);
    struct QuestionRow {
        QLabel *label = nullptr;
        QRadioButton *sim = nullptr;
        QRadioButton *nao = nullptr;
    };

    void buildWindow();
    QWidget *buildClassFrame(int first, int last, const QString &name, int top, int height);
    void reportFailure(const core::Status &status);
    // Keeps the first failure met while restoring, told at the end of it.
    void noteRestoreFailure(const core::Status &status);

    std::shared_ptr<store::Database> database_;
    ScreeningOpeners openers_;
    std::unique_ptr<store::TableCursor> cursor_;
    qint16 Carregado = 0;
    core::Status restoreFailure_;
    std::array<QuestionRow, 15> rows_{};
    QPushButton *cmdSair_ = nullptr;
    QPushButton *cmdAnalise_ = nullptr;
};

// Shows a freshly loaded screening form modally and returns when it closes.
// Without a database it only says that the database is not available.
void showScreeningForm(QWidget *parent, const std::shared_ptr<store::Database> &database,
                       const ScreeningOpeners &openers);

} // namespace screening
