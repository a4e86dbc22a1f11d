#pragma once

#include "app/ProgramState.h"
#include "app/SingleInstance.h"
#include "store/Result.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QMenu;

namespace screening {
struct ScreeningOpeners;
}
namespace store {
class Database;
struct Error;
} // namespace store

namespace app {

// The title screen and its menus; the program runs while it is open.
class Menu final : public QMainWindow {
    Q_OBJECT

public:
    explicit Menu(ProgramState &state, QWidget *parent = nullptr);
    ~Menu() override;

    // Start-up, before the window is first shown: refuses a second running
    // copy (returns false: the program ends) and opens the database, reporting
    // a failure in the "Erro" box and going on without it. A single-instance
    // lock that cannot be tried at all is told in the "Erro" box too, and the
    // start-up goes on: only a running copy keeps the program from starting.
    bool Form_Load();

    // The same start-up as the program runs it, with the window built while
    // the database opens: after the single-instance check the opening (the key
    // derivation above all) runs on a worker thread while this thread sets the
    // program's icon and builds and lays out the window. A failed opening is
    // reported once both are done, so the "Erro" box still comes before the
    // main window. Returns the window, not yet shown, or null for a second
    // copy, which has shown its box and opened no database.
    static std::unique_ptr<Menu> start(ProgramState &state);

    // The "Erro" box's text for a failed opening: always four lines.
    static QString openingErrorText(const store::Error &error);

private:
    Menu(ProgramState &state, std::unique_ptr<SingleInstance> instance, QWidget *parent);

    static bool passSingleInstanceTest(SingleInstance &instance);
    static void refuseSecondCopy();
    void takeOpenedDatabase(store::Result<std::shared_ptr<store::Database>> opened);
    void buildWindow();
    void buildMenus();
    void mnuCadastro_Click();
    void mnuAnalise_Click();
    void mnuSuporte_Click();
    void mnuSair_Click();
    screening::ScreeningOpeners screeningOpeners() const;

    ProgramState &state_;
    std::unique_ptr<SingleInstance> instance_;
};

} // namespace app
