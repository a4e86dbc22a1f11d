#include "app/Program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // QApplication has taken its own options out of argv by now.
    return app::runProgram(application, app::findProgramFolder(argv[0]),
                           app::startFileArgument(argc, argv));
}
