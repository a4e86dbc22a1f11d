// Writes the assessment file delivered with the program: every answer row at
// Valor 0 and an empty company record. An existing file is never touched, so
// a build or an install cannot overwrite the user's answers.
#include "screening/AnswerKeys.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: quvera-make-assessment-file PATH\n";
        return 2;
    }
    const QString path = args.at(1);
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return 0; // the user's file stays as it is

    const std::vector<int> keys = catalogue::answerKeys();
    const store::Status created =
        store::createAssessmentFile(path, store::databasePassword(), keys);
    if (!created) {
        err << "cannot write " << path << ": " << created.error().description << '\n';
        return 1;
    }
    return 0;
}
