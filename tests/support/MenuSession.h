#pragma once

// The main window started on a program folder of its own, with a home of its
// own (documents and settings), and a driver that answers its dialogs as a
// user would: what the tests of the menu Arquivo share.
#include "app/Menu.h"
#include "app/ProgramState.h"
#include "support/EnvironmentSetting.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace testing {

// Answers every modal window in turn, as a user would: a file dialog with the
// next path of `choices` (an empty one cancels), a message box with OK (or
// Yes, for a question), any other window is closed. Records what each showed.
class ModalAnswers {
public:
    struct Seen {
        QString name;
        QString title;
        QString text;        // a message box's text
        QString proposed;    // the path a file dialog proposed
        QStringList filters; // a file dialog's filters
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    explicit ModalAnswers(QStringList choices = {});

    QList<Seen> seen;
    QStringList names() const;

private:
    void poll();

    QStringList choices_;
    QTimer timer_;
    QList<QPointer<QWidget>> handled_;
};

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

// Whether this process has a descriptor of the file at `path`.
bool holdsDescriptorOf(const QString &path);

// Every Analise value of the file at `path`, -1 for Null; empty when it does
// not open.
QList<int> answersOf(const QString &path);

} // namespace testing
