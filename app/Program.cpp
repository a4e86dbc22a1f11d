#include "app/Program.h"

#include "app/Menu.h"
#include "ui/Centring.h"

#include <QApplication>
#include <QLocale>

namespace app {

void usePortugueseLocale()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

int runProgram(QApplication &application, const QString &programFolder)
{
    usePortugueseLocale();
    application.setWindowIcon(QIcon(QStringLiteral(":/icon.svg")));
    ProgramState state{programFolder, {}, 0};
    Menu menu(state);
    if (!menu.Form_Load())
        return 0;
    menu.show();
    ui::centreOnScreen(&menu);
    return application.exec();
}

} // namespace app
