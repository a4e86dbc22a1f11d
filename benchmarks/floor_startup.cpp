// Floor (a): the least Qt and SQLCipher cost for what start-up shows and
// opens. A bare main window with the program's menus, shown and quit after
// its first paint, plus one keyed opening of the assessment file proven by a
// schema read, one after the other: `quvera-bench-floor-startup FOLDER`.
#include "FloorStore.h"
#include "Painting.h"
#include "store/DatabaseLocation.h"
#include "support/DatabasePath.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    floor_store::Connection database(testing::databasePath(folder).toStdString(),
                                     store::databasePassword().toStdString());

    QMainWindow window;
    window.setObjectName(QStringLiteral("Floor"));
    auto *client = new QWidget(&window);
    client->setFixedSize(605, 304);
    window.setCentralWidget(client);
    QMenuBar *bar = window.menuBar();
    bar->setNativeMenuBar(false);
    bar->addAction(QStringLiteral("&Cadastro"));
    bar->addAction(QStringLiteral("&Questionário"));
    QMenu *util = bar->addMenu(QStringLiteral("&Informações"));
    util->addAction(QStringLiteral("&Compactar Banco de Dados"))->setEnabled(false);
    util->addAction(QStringLiteral("&Suporte"));
    bar->addAction(QStringLiteral("&Sair"));

    bench::QuitAfterFirstPaint quit(QStringLiteral("Floor"));
    application.installEventFilter(&quit);
    window.show();
    return application.exec();
}
