#include "app/Program.h"

#include "app/DataPlace.h"
#include "app/Menu.h"
#include "app/QtTranslations.h"
#include "core/FilePath.h"
#include "store/DatabaseLocation.h"
#include "ui/Centring.h"
#include "ui/ChoiceEcho.h"
#include "ui/CurrentItemFocus.h"
#include "ui/KeyboardConventions.h"
#include "ui/SecretText.h"
#include "ui/WholeTextRun.h"

#include <QApplication>
#include <QFile>
#include <QLocale>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace app {

void usePortugueseLocale()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

namespace {

QByteArray executablePath(const char *argv0)
{
    QByteArray path(PATH_MAX, '\0');
    const ssize_t length =
        ::readlink("/proc/self/exe", path.data(), static_cast<size_t>(path.size()));
    if (length > 0 && length < path.size()) {
        path.truncate(length);
        return path;
    }
    if (argv0 != nullptr && std::strchr(argv0, '/') != nullptr) {
        if (char *real = ::realpath(argv0, nullptr)) {
            path = real;
            std::free(real);
            return path;
        }
    }
    return QFile::encodeName(QCoreApplication::applicationFilePath());
}

} // namespace

QByteArray findProgramFolder(const char *argv0)
{
    return core::folderOf(executablePath(argv0));
}

QByteArray startFileArgument(int argc, char *argv[])
{
    if (argc < 2 || argv[1] == nullptr || argv[1][0] == '\0')
        return {};
    const QByteArray named(argv[1]);
    if (named.startsWith('/'))
        return named;
    QByteArray folder(PATH_MAX, '\0');
    if (::getcwd(folder.data(), static_cast<size_t>(folder.size())) == nullptr)
        return named;
    folder.truncate(static_cast<qsizetype>(std::strlen(folder.constData())));
    return folder + (folder.endsWith('/') ? "" : "/") + named;
}

int runProgram(QApplication &application, const QByteArray &programFolder,
               const QByteArray &startFile)
{
    usePortugueseLocale();
    useQtPortugueseTexts(application);
    // Before the first window: Enter presses buttons, option groups are one
    // Tab stop, in every window of the program and in Qt's own.
    ui::installKeyboardConventions();
    // Before the first window: a reader hears a list's current item as it
    // takes the keyboard (and none of a list not shown), a text box's whole
    // text, a closed combo box's new choice. The lists' filter comes first.
    ui::installCurrentItemFocus();
    ui::installWholeTextRuns();
    ui::installChoiceEcho();
    // Before the first password box: what is typed there is never spoken.
    ui::installSecretTextFilter();
    const DataPlace place = dataPlaceFor(programFolder);
    ProgramState state{place.folder, {}, 0};
    state.templateFile = place.templateFile;
    state.startFile = startFile;
    // Sets the program's icon too, while the database opens.
    const std::unique_ptr<Menu> menu = Menu::start(state);
    if (!menu)
        return 0;
    menu->show();
    ui::centreOnScreen(menu.get());
    return application.exec();
}

} // namespace app
