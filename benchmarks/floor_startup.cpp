// Floor (a): the least Qt and SQLCipher cost for what start-up shows and
// opens. A bare main window with the program's menus, shown and quit after
// its first paint, plus one keyed opening of the assessment file proven by a
// schema read, one after the other: `quvera-bench-floor-startup FOLDER`.
#include "FloorMainWindow.h"
#include "FloorStore.h"
#include "Painting.h"
#include "store/DatabaseLocation.h"
#include "support/DatabasePath.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    floor_store::Connection database(testing::databasePath(folder).toStdString(),
                                     store::databasePassword().toStdString());

    floors::MainWindow window;

    bench::QuitAfterFirstPaint quit(QStringLiteral("Floor"));
    application.installEventFilter(&quit);
    window.show();
    return application.exec();
}
