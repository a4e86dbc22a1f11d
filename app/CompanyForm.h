#pragma once

#include "ui/Dialog.h"

#include <memory>

class QLineEdit;

namespace store {
class TableCursor;
}

namespace app {

struct ProgramState;
class TypingLimit;

// frmCadastro: the company record (date, name, line of business). Either save
// button stores the record; "Questionário" also asks the main window to go on
// to the screening form. "Limpar dados" clears every stored answer at once.
class frmCadastro final : public ui::Dialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmCadastro)

public:
    explicit frmCadastro(ProgramState &state, QWidget *parent = nullptr);
    ~frmCadastro() override;

    // Opens the company cursor and fills the boxes. False when the record
    // cannot be read (the failure has been shown): the window is then not to
    // be shown.
    bool Form_Load();

    // Shown with the caret after the name and nothing selected, so typing
    // adds to the stored name rather than replacing it.
    void setVisible(bool visible) override;

private:
    void cmdLimpar_Click();
    void cmdSair_Click();
    void cmdMenu_Click();
    void buildWindow();
    // The saving steps shared by both save buttons; a failure has been shown.
    bool saveRecord();

    ProgramState &state_;
    std::unique_ptr<store::TableCursor> companyCursor_;
    std::unique_ptr<store::TableCursor> answersCursor_;
    QLineEdit *txtData_ = nullptr;
    QLineEdit *txtNome_ = nullptr;
    QLineEdit *txtRamo_ = nullptr;
    TypingLimit *nomeLimit_ = nullptr;
    TypingLimit *ramoLimit_ = nullptr;
};

// Shows a freshly loaded company form modally and returns when it closes;
// OpcaoCadastro is then 1 if the user chose "Questionário". Without a database
// it only says that the database is not available.
void showCompanyForm(QWidget *parent, ProgramState &state);

} // namespace app
