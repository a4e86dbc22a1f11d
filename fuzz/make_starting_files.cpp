// Writes the fuzz targets' starting corpora from a delivered assessment file.
// Usage: quvera-fuzz-starting-files DELIVERED_FILE OPEN_CORPUS_DIR PAGES_CORPUS_DIR
#include "fuzz/StartingFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

bool writeAll(const QString &folder, const QList<fuzzing::StartingFile> &starts)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const fuzzing::StartingFile &start : starts) {
        QFile file(QDir(folder).filePath(start.name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(start.bytes) != start.bytes.size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        err << "usage: quvera-fuzz-starting-files DELIVERED_FILE OPEN_CORPUS_DIR "
               "PAGES_CORPUS_DIR\n";
        return 2;
    }
    if (!QFile::exists(args.at(1))) {
        err << "no file " << args.at(1) << '\n';
        return 1;
    }
    if (!writeAll(args.at(2), fuzzing::wholeFiles(args.at(1))) ||
        !writeAll(args.at(3), fuzzing::plainPages(args.at(1)))) {
        err << "cannot write the starting files\n";
        return 1;
    }
    return 0;
}
