#include "BenchFiles.h"

#include "FloorStore.h"
#include "catalogue/AnswerKeys.h"
#include "store/AssessmentFile.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "support/DatabasePath.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace bench {

AssessmentFile::AssessmentFile()
{
    if (!dir_.isValid())
        fail(QStringLiteral("no temporary folder"));
    const core::Status made =
        store::createAssessmentFile(path(), store::databasePassword(), catalogue::answerKeys());
    if (!made)
        fail(made.error().description);
}

AssessmentFile::~AssessmentFile() = default;

QString AssessmentFile::path() const
{
    return testing::databasePath(dir_.path());
}

std::shared_ptr<store::Database> AssessmentFile::database()
{
    if (!database_) {
        auto opened = store::Database::OpenDatabase(path(), store::databasePassword());
        if (!opened)
            fail(opened.error().description);
        database_ = std::move(opened).value();
    }
    return database_;
}

floor_store::Connection &AssessmentFile::raw()
{
    if (!raw_)
        raw_ = std::make_unique<floor_store::Connection>(path().toStdString(),
                                                         store::databasePassword().toStdString());
    return *raw_;
}

void fail(const QString &what)
{
    std::fprintf(stderr, "bench: %s\n", qPrintable(what));
    std::exit(1);
}

void noteStep(const QString &step)
{
    static const bool wanted = qEnvironmentVariableIntValue("QUVERA_BENCH_STEPS") == 1;
    if (!wanted)
        return;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "%-24s %6.1f MB\n", qPrintable(step),
                 static_cast<double>(usage.ru_maxrss) / 1024.0);
}

void failOnMessageBoxes()
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            fail(QStringLiteral("message box: %1").arg(box->text()));
    });
    timer->start();
}

} // namespace bench
