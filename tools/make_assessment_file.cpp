// The install's tool for assessment files, in two forms:
//
//   quvera-make-assessment-file PATH
//     Writes the assessment file delivered with the program: every answer row
//     at Valor 0 and an empty company record. An existing file is never
//     touched, so a build or an install cannot overwrite the user's answers.
//
//   quvera-make-assessment-file --copy SOURCE TARGET
//     Copies the assessment file SOURCE into the new file TARGET through the
//     store: keyed with the same password, never in the clear, proven to open
//     with the key before it appears under TARGET, which it never replaces.
//     SOURCE is only read, and may be open in a running program meanwhile.
//     A failure leaves nothing under TARGET nor beside it; a kill may leave a
//     hidden temporary file beside it, never a file under its name.
//
// Both take the password as the program does (QUVERA_DB_PASSWORD or the
// delivered file's). The exit status is 0 on success, 1 on failure (with the
// reason on stderr) and 2 for a wrong command line.
#include "catalogue/AnswerKeys.h"
#include "store/AssessmentFile.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

int copyFile(const QByteArray &source, const QByteArray &target, QTextStream &err)
{
    const QByteArray password = store::databasePassword();
    auto opened = store::Database::OpenDatabase(source, password);
    if (!opened) {
        err << "cannot open " << QFile::decodeName(source) << ": " << opened.error().description
            << '\n';
        return 1;
    }
    const core::Status copied =
        store::copyAssessmentFile(**opened, QFile::decodeName(target), password);
    if (!copied) {
        err << "cannot copy " << QFile::decodeName(source) << " to " << QFile::decodeName(target)
            << ": " << copied.error().description << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The names as the system gave them, before Qt reads the command line.
    QByteArrayList native;
    for (int i = 0; i < argc; ++i)
        native.append(QByteArray(argv[i]));

    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (native.size() == 4 && native.at(1) == "--copy")
        return copyFile(native.at(2), native.at(3), err);
    if (args.size() != 2) {
        err << "usage: quvera-make-assessment-file PATH\n"
               "       quvera-make-assessment-file --copy SOURCE TARGET\n";
        return 2;
    }
    const QString path = args.at(1);
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return 0; // the user's file stays as it is

    const std::vector<int> keys = catalogue::answerKeys();
    const core::Status created = store::createAssessmentFile(path, store::databasePassword(), keys);
    if (!created) {
        err << "cannot write " << path << ": " << created.error().description << '\n';
        return 1;
    }
    return 0;
}
