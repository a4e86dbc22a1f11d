#include "app/Program.h"

#include "app/Menu.h"
#include "app/QtTranslations.h"
#include "ui/Centring.h"

#include <QApplication>
#include <QLocale>

#include <memory>

namespace app {

void usePortugueseLocale()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

int runProgram(QApplication &application, const QString &programFolder)
{
    usePortugueseLocale();
    useQtPortugueseTexts(application);
    ProgramState state{programFolder, {}, 0};
    // Sets the program's icon too, while the database opens.
    const std::unique_ptr<Menu> menu = Menu::start(state);
    if (!menu)
        return 0;
    menu->show();
    ui::centreOnScreen(menu.get());
    return application.exec();
}

} // namespace app
