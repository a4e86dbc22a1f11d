#include "ClientFiles.h"

#include "BenchFiles.h"
#include "catalogue/AnswerKeys.h"
#include "store/AssessmentFile.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/TableCursor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace bench {

namespace {

constexpr const char *kFileNames[] = {"Cliente-A.quvera", "Cliente-B.quvera"};
constexpr const char *kCompanies[] = {"Metalúrgica Exemplo Ltda", "Fundição Modelo S.A."};

// The company record saved as the company form saves it.
void storeCompany(const QString &path, const QString &company)
{
    auto opened = store::Database::OpenDatabase(path, store::databasePassword());
    if (!opened)
        fail(opened.error().description);
    auto cursor = (*opened)->OpenRecordset(u"Parametro");
    if (!cursor)
        fail(cursor.error().description);
    store::TableCursor &record = **cursor;
    const auto check = [](const core::Status &step) {
        if (!step)
            fail(step.error().description);
    };
    check(record.SetIndex(u"PrimaryKey"));
    check(record.Edit());
    check(record.SetField(u"nome", QVariant(company)));
    check(record.Update());
}

} // namespace

QString clientFilePath(const QString &folder, int index)
{
    return QDir(folder).filePath(QString::fromLatin1(kFileNames[index]));
}

void makeClientFiles(const QString &folder)
{
    for (int index : {0, 1}) {
        const QString path = clientFilePath(folder, index);
        const core::Status made =
            store::createAssessmentFile(path, store::databasePassword(), catalogue::answerKeys());
        if (!made)
            fail(made.error().description);
        storeCompany(path, QString::fromUtf8(kCompanies[index]));
    }
}

void keepSettingsAway()
{
    if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        return;
    // Removed when the process ends.
    static QTemporaryDir settings;
    if (!settings.isValid())
        fail(QStringLiteral("no temporary folder for the settings"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
}

} // namespace bench
