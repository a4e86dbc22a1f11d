#pragma once

#include "app/ProgramState.h"
#include "app/SingleInstance.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSvgWidget;

namespace screening {
struct ScreeningOpeners;
}
namespace store {
struct Error;
}

namespace app {

// The title screen and its menus; the program runs while it is open.
class Menu final : public QMainWindow {
    Q_OBJECT

public:
    explicit Menu(ProgramState &state, QWidget *parent = nullptr);
    ~Menu() override;

    // Start-up, before the window is first shown: refuses a second running
    // copy (returns false: the program ends) and opens the database, reporting
    // a failure in the "Erro" box and going on without it.
    bool Form_Load();

    // The "Erro" box's text for a failed opening.
    static QString openingErrorText(const store::Error &error);

private:
    void buildWindow();
    void buildMenus();
    void mnuCadastro_Click();
    void mnuAnalise_Click();
    void mnuSuporte_Click();
    void mnuSair_Click();
    screening::ScreeningOpeners screeningOpeners() const;

    ProgramState &state_;
    SingleInstance instance_;
};

} // namespace app
