#pragma once

// The main window started as the program starts it, on a program folder of
// its own, with a home of its own (documents and settings): what the tests of
// the menu Arquivo share, with the driver that answers its dialogs as a user
// would (ModalAnswers).
#include "app/Menu.h"
#include "app/ProgramState.h"
#include "support/EnvironmentSetting.h"
#include "support/ModalDriver.h"
#include "support/OpenFiles.h"

#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testing {

struct MenuSession {
    QTemporaryDir home;
    QTemporaryDir program;
    EnvironmentSetting homeSetting{"HOME", QFile::encodeName(home.path())};
    EnvironmentSetting configSetting{"XDG_CONFIG_HOME",
                                     QFile::encodeName(home.path() + QStringLiteral("/.config"))};
    app::ProgramState state{QFile::encodeName(program.path())};
    std::unique_ptr<app::Menu> menu;

    MenuSession();
    QString programFile() const;
    static std::unique_ptr<QSettings> settings();
    QString documents() const { return home.path() + QStringLiteral("/Documents/Quvera"); }
    QString openFile() const { return QFile::decodeName(state.openFileBytes()); }

    void setCompany(const QString &name) const;
    void setAnswer(int key, int value) const;
};

// Triggers the main window's action named `action`.
void trigger(app::Menu &menu, const char *action);

// The paths of the recent list, newest first.
QStringList recentPaths();

// Every Analise value of the file at `path`, -1 for Null; empty when it does
// not open.
QList<int> answersOf(const QString &path);

} // namespace testing
