#pragma once

#include "app/ProgramState.h"
#include "app/SingleInstance.h"
#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QMenu;

namespace screening {
struct ScreeningOpeners;
}
namespace core {
struct Error;
}
namespace store {
class Database;
}

namespace app {

class FileMenu;
class HandOverServer;

// The title screen and its menus; the program runs while it is open.
class Menu final : public QMainWindow {
    Q_OBJECT

public:
    ~Menu() override;

    FileMenu *fileMenu() const { return fileMenu_; }

    // The program's start-up, before the window is first shown. It refuses a
    // second running copy of the program folder (its box shown, null
    // returned); a single-instance lock that cannot be tried at all is told in
    // the "Erro" box, and the start-up goes on: only a running copy keeps the
    // program from starting. The file opened is the state's start file when
    // one was named (no other copy then keeps this one from starting), else
    // the program folder's own. A failed opening is told in the "Erro" box and
    // the program goes on without a database; a file that another copy has
    // open is refused in a box, and null is returned.
    // The window is built while the database opens: after the single-instance
    // check the opening (the key derivation above all) runs on a worker thread
    // while this thread sets the program's icon and builds and lays out the
    // window. A failed opening is reported once both are done, so the box
    // still comes before the main window. Returns the window, not yet shown.
    // With a start file and a copy running for this user and display, the
    // file is handed to that copy and null is returned with no box shown.
    // The copy listens for hand-overs (see HandOver.h) before its file opens:
    // files handed over meanwhile are opened after it, in the order they came,
    // and keep the copy going even when its own file was refused as in use.
    static std::unique_ptr<Menu> start(ProgramState &state);

    // The "Erro" box's text for a failed opening: always four lines.
    static QString openingErrorText(const core::Error &error);

private:
    Menu(ProgramState &state, std::unique_ptr<SingleInstance> instance,
         std::unique_ptr<HandOverServer> handOver, QWidget *parent);

    static bool passesSingleInstanceCheck(const ProgramState &state, SingleInstance &instance);
    static void showSecondCopyRefused();
    // The opened file becomes the open assessment, or the failure is shown.
    // False when the file is open in another copy: the program is to end.
    bool takeOpenedDatabaseShowingFailure(core::Result<std::shared_ptr<store::Database>> opened);
    // Opens a file handed over by a later start, as "Abrir avaliação" does,
    // once the start-up is done and no other window of the program is open,
    // and raises the window.
    void takeHandedOverFile(const QByteArray &path);
    void openHandedOverFiles();
    void buildWindow();
    void buildMenus();
    void openFromBar(QAction *item, void (Menu::*open)());
    void mnuCadastro_Click();
    void mnuAnalise_Click();
    void mnuLaudo_Click();
    void mnuSuporte_Click();
    void mnuSair_Click();
    screening::ScreeningOpeners screeningOpeners() const;

    ProgramState &state_;
    std::unique_ptr<SingleInstance> instance_;
    FileMenu *fileMenu_ = nullptr;
    HandOverServer *handOver_ = nullptr;
    // Named by the system's bytes, which a QString would not keep for a name
    // in another encoding than UTF-8.
    QList<QByteArray> pendingFiles_;
    bool startedUp_ = false;
};

} // namespace app
