// The floor of a whole assessment's peak memory: the floors of the windows
// and of the report doing, in one process, what `quvera-bench-assessment`
// does through the program: `quvera-bench-floor-assessment FOLDER`, FOLDER
// holding a fresh QuveraData.mdb. Floor (a)'s main window shown, the company
// floor loaded, shown and saved, the screening floor shown over it ("Sim" on
// noise, whose questionnaire floor is shown, answered and left; "Não" on the
// rest), the results floor shown over the screening floor, floor (c)'s
// report written to a PDF in FOLDER, and the answers saved. With
// QUVERA_BENCH_STEPS=1 set, the maximum resident size so far is written to
// standard error after each step.
#include "BenchFiles.h"
#include "FloorMainWindow.h"
#include "FloorStore.h"
#include "FloorWindows.h"
#include "Painting.h"
#include "app/Program.h"
#include "catalogue/HazardCatalogue.h"
#include "report/Report.h"
#include "store/DatabaseLocation.h"
#include "support/DatabasePath.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QPushButton>

namespace {

// What the results window hands the report after the assessment above: noise
// graded, every other hazard at 0.
report::ReportContent assessedContent()
{
    report::ReportContent content;
    for (const auto &h : catalogue::hazards())
        content.questions[static_cast<size_t>(h.number - 1)] = QString::fromUtf8(h.question);
    content.grades[0] = 10;
    content.insalubridadeGrade = 10;
    content.date = QDate::currentDate();
    return content;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    bench::failOnMessageBoxes();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString pdf = folder + QStringLiteral("/report.pdf");
    app::usePortugueseLocale();

    floor_store::Connection store(testing::databasePath(folder).toStdString(),
                                  store::databasePassword().toStdString());
    floors::MainWindow window;
    bench::showPainted(window);
    bench::noteStep(QStringLiteral("start-up"));

    {
        floors::CompanyDialog company(store, &window);
        company.load();
        bench::showPainted(company);
        company.setCompany(QStringLiteral("Metalúrgica Exemplo Ltda"),
                           QStringLiteral("Metalurgia"));
        company.save();
    }
    bench::noteStep(QStringLiteral("company form"));

    {
        floors::ScreeningDialog screening(store, true, &window);
        screening.load();
        bench::showPainted(screening);
        bench::noteStep(QStringLiteral("screening form shown"));
        screening.answer(1, true);
        {
            floors::QuestionnaireDialog questionnaire(store, 1, &screening);
            bench::showPainted(questionnaire);
            bench::noteStep(QStringLiteral("questionnaire shown"));
            questionnaire.answerAll();
            questionnaire.exitButton()->click();
        }
        for (int hazard = 2; hazard <= catalogue::kHazardCount; ++hazard)
            screening.answer(hazard, false);
        {
            floors::ResultsDialog results(store, &screening);
            results.load();
            bench::showPainted(results);
            bench::noteStep(QStringLiteral("results window shown"));
            floors::ReportDrawing(assessedContent()).writePdf(pdf);
            bench::noteStep(QStringLiteral("report written"));
        }
        screening.saveAnswers();
    }
    bench::noteStep(QStringLiteral("screening answers saved"));
    if (QFileInfo(pdf).size() == 0)
        bench::fail(QStringLiteral("no report written"));
    return 0;
}
