#pragma once

#include <QMainWindow>

namespace floors {

// Floor (a)'s window: a bare main window of the program's size with the
// program's menus (the file menu's shortcuts and recent list included),
// named "Floor".
class MainWindow final : public QMainWindow {
public:
    MainWindow();
};

} // namespace floors
