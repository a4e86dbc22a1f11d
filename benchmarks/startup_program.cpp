// The program's start-up as a whole process, from exec to the main window's
// first paint: `quvera-bench-startup FOLDER`, FOLDER holding QuveraData.mdb.
// It runs the program's own start (app::runProgram, as main.cpp does) and only
// adds an ending: the event loop quits once the main window has been painted.
#include "Painting.h"
#include "app/Program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    bench::QuitAfterFirstPaint quit(QStringLiteral("Menu"));
    application.installEventFilter(&quit);
    return app::runProgram(application, QByteArray(argv[1]));
}
