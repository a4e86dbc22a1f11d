// The report with the laudo's pages of all fifteen agents saved as PDF/A,
// against its floor, with Google Benchmark: `quvera-bench-laudo
// [--benchmark_...]`, headless. Every text of every agent is 2,000
// characters long, and thirty groups of workers, each with 400 characters of
// activities, fill the groups' table; each agent is exposed in a third of
// them, which the summary table names. The program's figure is "Salvar em PDF" once the file is
// chosen (PdfFilePage::create + PrintReport: the laudo laid out, measured on
// the page, then every page drawn, the document's information added and the
// file written durably); the floor is QPdfWriter (PDF/A-1b) on the file with
// one QPainter drawing the same texts in the same fonts at the same places,
// worked out before the timing. "step:laudo.layout" times the laying out
// alone on the program's page; it has no floor.
#include "FloorWindows.h"
#include "report/LaudoPages.h"
#include "report/PdfFilePage.h"
#include "report/Report.h"
#include "support/LaudoSample.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kTextLength = 2000;
constexpr int kGroupCount = 30;
constexpr int kActivitiesLength = 400;
const QString kCompany = QStringLiteral("Metalúrgica Andrade");

report::ReportContent laudoContent()
{
    report::ReportContent content =
        testing::reportContentFor({10, 8, 5, 3, 0, 0, 0, 0, 10, 0, 10, 3, 0, 5, 10});
    content.companyName = kCompany;
    content.laudo = testing::everyAgentLaudo(kTextLength);
    content.laudo.inspection = {QDate(2026, 11, 3), QDate(2026, 11, 5),
                                catalogue::LaudoScope::Coletivo};
    for (int id = 1; id <= kGroupCount; ++id)
        content.laudo.groups.push_back(
            {id, QStringLiteral("Setor %1").arg(id), QStringLiteral("Função %1").arg(id), id,
             testing::numberedText(QStringLiteral("g%1w").arg(id), kActivitiesLength)});
    for (store::LaudoAgent &agent : content.laudo.agents) {
        for (int id = agent.hazard % 3 + 1; id <= kGroupCount; id += 3)
            agent.exposedGroups.push_back(id);
        agent.minutesPerDay = 240;
        if (catalogue::routeApplies(agent.hazard))
            agent.routes = catalogue::kAllExposureRoutes;
    }
    return content;
}

void savePdfa(const QString &pdf, const report::ReportContent &content)
{
    if (!report::PrintReport(*report::PdfFilePage::create(pdf, kCompany), content)) {
        std::fprintf(stderr, "bench: the laudo was not saved\n");
        std::exit(1);
    }
}

template <typename Benchmark>
void add(const char *name, Benchmark &&body)
{
    benchmark::RegisterBenchmark(name, std::forward<Benchmark>(body))
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    const report::ReportContent content = laudoContent();
    const floors::ReportDrawing drawing(content);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("laudo.pdf"));
    // Fonts and pictures loaded before anything is timed.
    savePdfa(pdf, content);
    drawing.writePdf(pdf, floors::ReportDrawing::Format::Archival);
    std::printf("the floor draws %d texts, %d rectangles and %d pictures\n", drawing.textCount(),
                drawing.boxCount(), drawing.pictureCount());

    add("program:laudo.pdfa", [&](benchmark::State &state) {
        for (auto _ : state)
            savePdfa(pdf, content);
    });
    add("floor:laudo.pdfa", [&](benchmark::State &state) {
        for (auto _ : state)
            drawing.writePdf(pdf, floors::ReportDrawing::Format::Archival);
    });
    add("step:laudo.layout", [&](benchmark::State &state) {
        const auto page = report::PdfFilePage::create(pdf, kCompany);
        for (auto _ : state)
            benchmark::DoNotOptimize(report::layOutLaudo(*page, content));
    });

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
