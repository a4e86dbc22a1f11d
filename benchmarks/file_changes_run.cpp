// Changes of the open file in one whole process, for the peak memory after a
// number of them (`/usr/bin/time -f %M`):
//
//   quvera-bench-file-changes --make FOLDER
//     Makes the two clients' files, Cliente-A.quvera and Cliente-B.quvera, in
//     FOLDER (outside the process that is measured).
//
//   quvera-bench-file-changes FOLDER COUNT
//     Starts the main window on FOLDER's file A (as the program starts with a
//     file named), shown, then changes the open file COUNT times through
//     "Arquivo" (FileMenu::openAssessment: B, A, B, ...), returning to the
//     event loop after each change as a menu click does, and ends.
//
// The recent list goes to $XDG_CONFIG_HOME/quvera/quvera.ini: a temporary
// folder when none is named. With QUVERA_BENCH_STEPS=1 set, the maximum
// resident size so far is written to standard error after start-up and after
// every change.
#include "BenchFiles.h"
#include "ClientFiles.h"
#include "Painting.h"
#include "app/FileMenu.h"
#include "app/Menu.h"
#include "app/Program.h"
#include "app/ProgramState.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    bench::keepSettingsAway();
    QApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0) {
        bench::makeClientFiles(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    bool counted = false;
    const int changes = argc == 3 ? QString::fromLocal8Bit(argv[2]).toInt(&counted) : 0;
    if (!counted || changes < 0)
        return 2;
    bench::failOnMessageBoxes();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString files[] = {bench::clientFilePath(folder, 0), bench::clientFilePath(folder, 1)};

    app::usePortugueseLocale();
    // The program folder holds no assessment file: file A is the one named.
    const QString programFolder = QDir(folder).filePath(QStringLiteral("program"));
    if (!QDir().mkpath(programFolder))
        bench::fail(QStringLiteral("no program folder"));
    app::ProgramState state{QFile::encodeName(programFolder), {}, 0};
    state.startFile = QFile::encodeName(files[0]);
    const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
    if (!menu || !state.BancoDados)
        bench::fail(QStringLiteral("the main window did not open file A"));
    bench::showPainted(*menu);
    bench::noteStep(QStringLiteral("start-up"));

    for (int change = 1; change <= changes; ++change) {
        const QString &file = files[change % 2];
        if (!menu->fileMenu()->openAssessment(file))
            bench::fail(QStringLiteral("%1 not opened").arg(file));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bench::noteStep(QStringLiteral("change %1").arg(change));
    }
    menu->close();
    return 0;
}
