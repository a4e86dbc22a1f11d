#pragma once

#include "laudo/LaudoChecks.h"
#include "ui/Dialog.h"

#include <memory>

class QTabWidget;

namespace store {
class Database;
}

namespace laudo {

class AgentsTab;
class CompanyTab;
class InspectionTab;
class ProfessionalTab;

// frmLaudo, "Dados do laudo": what the laudo pages of the report print, in
// four tabs. "Salvar" checks the identifiers and stores the whole laudo in
// one transaction; "Cancelar" (and Escape) writes nothing.
class frmLaudo final : public ui::Dialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmLaudo)

public:
    explicit frmLaudo(std::shared_ptr<store::Database> database, QWidget *parent = nullptr);
    ~frmLaudo() override;

    // Reads the stored laudo and the hazards found into the tabs. False when
    // they cannot be read (the failure has been shown): the window is then
    // not to be shown.
    bool Form_Load();

private:
    void buildWindow();
    void cmdSalvar_Click();
    void turnTab(int step);
    // Says what is wrong with the box and puts the keyboard there.
    void showRefusal(const Refusal &refusal);

    std::shared_ptr<store::Database> database_;
    QTabWidget *tabs_ = nullptr;
    CompanyTab *company_ = nullptr;
    ProfessionalTab *professional_ = nullptr;
    InspectionTab *inspection_ = nullptr;
    AgentsTab *agents_ = nullptr;
};

// Shows a freshly loaded laudo window over `parent`; true when the laudo was
// saved. Without an open file it only says that the database is not
// available.
bool showLaudoWindow(QWidget *parent, const std::shared_ptr<store::Database> &database);

} // namespace laudo
