// The program's windows and report against their floors, in one process with
// Google Benchmark: `quvera-bench-windows [--benchmark_...]`, headless
// (QT_QPA_PLATFORM=offscreen). Each window figure is one opening, from the
// window's construction through its loading to its first paint, then its
// close; the report figure is one two-page PDF. Every figure has its own
// fresh assessment file. Names are "program:FIGURE" and "floor:FIGURE".
#include "BenchFiles.h"
#include "FloorStore.h"
#include "FloorWindows.h"
#include "Painting.h"
#include "SigningKey.h"
#include "app/Program.h"
#include "catalogue/HazardCatalogue.h"
#include "core/DurableFile.h"
#include "laudo/LaudoWindow.h"
#include "questionnaires/QuestionnaireData.h"
#include "questionnaires/QuestionnaireForm.h"
#include "report/PdfDocumentInfo.h"
#include "report/PdfFilePage.h"
#include "report/PrinterPage.h"
#include "report/Printers.h"
#include "report/Report.h"
#include "report/sign/PdfSignature.h"
#include "report/sign/SigningThread.h"
#include "results/ResultsWindow.h"
#include "screening/ScreeningForm.h"
#include "store/Database.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr qint16 kNao = 2;

// Deletions a closed window posted are part of closing it.
void finishClosing()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every row of every hazard's run holds the score of its question's "Sim".
void storeSimScores(floor_store::Connection &raw)
{
    for (const auto &data : questionnaires::questionnaires()) {
        const int base = catalogue::hazard(data.hazard).baseKey;
        for (size_t q = 0; q < data.questions.size(); ++q)
            raw.writeValue(base + static_cast<int>(q), data.questions[q].simScore);
    }
}

void storeScreeningAnswers(floor_store::Connection &raw, qint16 code)
{
    for (int key = 1; key <= catalogue::kScreeningKeyCount; ++key)
        raw.writeValue(key, code);
}

report::ReportContent reportContent()
{
    report::ReportContent content;
    for (const auto &h : catalogue::hazards()) {
        const auto i = static_cast<size_t>(h.number - 1);
        content.grades[i] = h.number % 2 == 0 ? 10 : 3;
        content.questions[i] = QString::fromUtf8(h.question);
    }
    content.insalubridadeGrade = 10;
    content.periculosidadeGrade = 10;
    content.date = QDate(2019, 6, 20);
    return content;
}

template <typename Benchmark>
void add(const std::string &name, Benchmark &&body)
{
    benchmark::RegisterBenchmark(name.c_str(), std::forward<Benchmark>(body))
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

// ---------------------------------------------------------------- screening

// What the runs hold when the screening form opens: 0, as after a "Não" (a
// restored "Não" then has nothing to write), or scores, stored again before
// every opening outside the timing, so that each opening resets 67 rows.
enum class Runs { AtZero, Scored };

void registerScreening(const std::string &figure, qint16 storedCode, Runs runs)
{
    add("program:" + figure, [storedCode, runs](benchmark::State &state) {
        bench::AssessmentFile file;
        if (storedCode != 0)
            storeScreeningAnswers(file.raw(), storedCode);
        const auto database = file.database();
        for (auto _ : state) {
            if (runs == Runs::Scored) {
                state.PauseTiming();
                floor_store::scoreEveryRun(database->handle());
                state.ResumeTiming();
            }
            screening::frmAnalise form(database, {});
            if (!form.Form_Load())
                bench::fail(QStringLiteral("screening form not loaded"));
            bench::showPainted(form);
            form.close();
            finishClosing();
        }
    });
    // The least work writes only what changes: over runs at 0, nothing.
    add("floor:" + figure, [storedCode, runs](benchmark::State &state) {
        bench::AssessmentFile file;
        if (storedCode != 0)
            storeScreeningAnswers(file.raw(), storedCode);
        floor_store::Connection &raw = file.raw();
        for (auto _ : state) {
            if (runs == Runs::Scored) {
                state.PauseTiming();
                floor_store::scoreEveryRun(raw.handle());
                state.ResumeTiming();
            }
            floors::ScreeningDialog dialog(raw, runs == Runs::Scored);
            dialog.load();
            bench::showPainted(dialog);
            dialog.close();
            finishClosing();
        }
    });
}

// ----------------------------------------------------------- questionnaires

void registerQuestionnaire(int hazard)
{
    const std::string figure =
        "questionnaire." + std::string(hazard < 10 ? "0" : "") + std::to_string(hazard);
    add("program:" + figure, [hazard](benchmark::State &state) {
        bench::AssessmentFile file;
        const auto database = file.database();
        const int questions =
            static_cast<int>(questionnaires::questionnaire(hazard).questions.size());
        for (auto _ : state) {
            questionnaires::QuestionnaireForm form(database, hazard);
            if (!form.Form_Load())
                bench::fail(QStringLiteral("questionnaire %1 not loaded").arg(hazard));
            bench::showPainted(form);
            for (int q = 1; q <= questions; ++q)
                form.findChild<QRadioButton *>(QStringLiteral("opt%1S").arg(q))->click();
            form.findChild<QPushButton *>(QStringLiteral("cmdSair"))->click();
            if (form.result() != QDialog::Accepted)
                bench::fail(QStringLiteral("questionnaire %1 not stored").arg(hazard));
            finishClosing();
        }
    });
    add("floor:" + figure, [hazard](benchmark::State &state) {
        bench::AssessmentFile file;
        floor_store::Connection &raw = file.raw();
        for (auto _ : state) {
            floors::QuestionnaireDialog dialog(raw, hazard);
            bench::showPainted(dialog);
            dialog.answerAll();
            dialog.exitButton()->click();
            finishClosing();
        }
    });
}

// ------------------------------------------------------------------ results

void registerResults()
{
    add("program:results", [](benchmark::State &state) {
        bench::AssessmentFile file;
        storeSimScores(file.raw());
        const auto database = file.database();
        const report::SystemPrinters printers;
        report::CurrentPrinter currentPrinter;
        for (auto _ : state) {
            results::frmResultados window(database, printers, currentPrinter, {});
            if (!window.Form_Load())
                bench::fail(QStringLiteral("results window not loaded"));
            bench::showPainted(window);
            window.close();
            finishClosing();
        }
    });
    add("floor:results", [](benchmark::State &state) {
        bench::AssessmentFile file;
        storeSimScores(file.raw());
        floor_store::Connection &raw = file.raw();
        for (auto _ : state) {
            floors::ResultsDialog dialog(raw);
            dialog.load();
            bench::showPainted(dialog);
            dialog.close();
            finishClosing();
        }
    });
}

// -------------------------------------------------------------------- laudo

// Every hazard answered "Sim" and scored: the fifteen are listed.
void registerLaudo()
{
    add("program:laudo", [](benchmark::State &state) {
        bench::AssessmentFile file;
        storeSimScores(file.raw());
        storeScreeningAnswers(file.raw(), 1);
        const auto database = file.database();
        for (auto _ : state) {
            laudo::frmLaudo window(database);
            if (!window.Form_Load())
                bench::fail(QStringLiteral("laudo window not loaded"));
            bench::showPainted(window);
            window.close();
            finishClosing();
        }
    });
    add("floor:laudo", [](benchmark::State &state) {
        bench::AssessmentFile file;
        storeSimScores(file.raw());
        storeScreeningAnswers(file.raw(), 1);
        floor_store::Connection &raw = file.raw();
        for (auto _ : state) {
            floors::LaudoDialog dialog(raw);
            dialog.load();
            bench::showPainted(dialog);
            dialog.close();
            finishClosing();
        }
    });
}

// ------------------------------------------------------------------- report

void registerReport()
{
    add("program:report", [](benchmark::State &state) {
        bench::AssessmentFile folder;
        const QString pdf = folder.folder() + QStringLiteral("/report.pdf");
        const report::ReportContent content = reportContent();
        for (auto _ : state) {
            const auto page = report::PrinterPage::toPdfFile(pdf);
            if (!report::PrintReport(*page, content))
                bench::fail(QStringLiteral("report not written"));
        }
    });
    add("floor:report", [](benchmark::State &state) {
        bench::AssessmentFile folder;
        const QString pdf = folder.folder() + QStringLiteral("/report.pdf");
        const floors::ReportDrawing drawing(reportContent());
        for (auto _ : state)
            drawing.writePdf(pdf);
    });
}

// ------------------------------------------------------------- report files

// "Salvar em PDF" and "Salvar PDF assinado" as the results window runs them
// once the file is chosen: the PDF/A report written durably, plain or signed
// (one RSA-2048 key, its certificate alone; the key signs once, on the
// signing thread, while the window's thread waits in an event loop, as the
// signing window makes it). Their floors draw the same
// primitives with QPdfWriter straight into a PDF/A file, and the signed one
// adds one RSA signature over the file's bytes. The "step:" figures have no
// floor: they show what the durable write and the signature cost alone.
const QString kCompany = QStringLiteral("Metalúrgica Exemplo Ltda");

report::ReportContent signedReportContent(const QDateTime &signingTime)
{
    report::ReportContent content = reportContent();
    content.signatureLine = QStringLiteral("Assinado digitalmente por Consultora de Medição em ") +
                            signingTime.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return content;
}

// The PDF/A report saved at `pdf` as "Salvar em PDF" saves it.
void savePdfaReport(const QString &pdf, const report::ReportContent &content)
{
    if (!report::PrintReport(*report::PdfFilePage::create(pdf, kCompany), content))
        bench::fail(QStringLiteral("PDF/A report not saved"));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        bench::fail(QStringLiteral("%1 cannot be read").arg(path));
    return file.readAll();
}

void registerReportFiles(const bench::SigningKey &key)
{
    add("program:report.pdfa", [](benchmark::State &state) {
        bench::AssessmentFile folder;
        const QString pdf = folder.folder() + QStringLiteral("/report.pdf");
        const report::ReportContent content = reportContent();
        for (auto _ : state)
            savePdfaReport(pdf, content);
    });
    add("floor:report.pdfa", [](benchmark::State &state) {
        bench::AssessmentFile folder;
        const QString pdf = folder.folder() + QStringLiteral("/report.pdf");
        const floors::ReportDrawing drawing(reportContent());
        for (auto _ : state)
            drawing.writePdf(pdf, floors::ReportDrawing::Format::Archival);
    });
    add("program:report.signed", [&key](benchmark::State &state) {
        bench::AssessmentFile folder;
        const QString pdf = folder.folder() + QStringLiteral("/report.pdf");
        const QDateTime signingTime = QDateTime::currentDateTime();
        const report::ReportContent content = signedReportContent(signingTime);
        const auto sign = [&](const QByteArray &pdfBytes) {
            std::optional<core::Result<QByteArray>> signedPdf;
            QEventLoop waiting;
            report::sign::runOnSigningThread(
                &waiting,
                [&key, pdfBytes, signingTime] {
                    return report::sign::signPdf(pdfBytes, key, signingTime);
                },
                [&signedPdf, &waiting](core::Result<QByteArray> result) {
                    signedPdf = std::move(result);
                    waiting.quit();
                });
            waiting.exec();
            return std::move(*signedPdf);
        };
        for (auto _ : state) {
            if (!report::PrintReport(*report::PdfFilePage::create(pdf, kCompany, sign), content))
                bench::fail(QStringLiteral("signed report not saved"));
        }
    });
    add("floor:report.signed", [&key](benchmark::State &state) {
        bench::AssessmentFile folder;
        const QString pdf = folder.folder() + QStringLiteral("/report.pdf");
        const floors::ReportDrawing drawing(signedReportContent(QDateTime::currentDateTime()));
        for (auto _ : state) {
            drawing.writePdf(pdf, floors::ReportDrawing::Format::Archival);
            benchmark::DoNotOptimize(key.sign(fileBytes(pdf)));
        }
    });
    add("step:durable-write", [](benchmark::State &state) {
        bench::AssessmentFile folder;
        const QString pdf = folder.folder() + QStringLiteral("/report.pdf");
        savePdfaReport(pdf, reportContent());
        const QByteArray bytes = fileBytes(pdf);
        for (auto _ : state) {
            if (!core::writeFileDurably(pdf, bytes))
                bench::fail(QStringLiteral("report file not written"));
        }
    });
    add("step:document-info", [](benchmark::State &state) {
        bench::AssessmentFile folder;
        const QString pdf = folder.folder() + QStringLiteral("/report.pdf");
        floors::ReportDrawing(reportContent())
            .writePdf(pdf, floors::ReportDrawing::Format::Archival);
        const QByteArray bytes = fileBytes(pdf);
        report::PdfDocumentInfo info;
        info.title = QStringLiteral("Relatório");
        info.subject = kCompany;
        info.creator = QStringLiteral("Quvera");
        info.producer = QStringLiteral("Qt");
        info.created = QDateTime::currentDateTimeUtc();
        for (auto _ : state) {
            if (report::withDocumentInfo(bytes, info).isEmpty())
                bench::fail(QStringLiteral("no document information added"));
        }
    });
    add("step:signature", [&key](benchmark::State &state) {
        bench::AssessmentFile folder;
        const QString pdf = folder.folder() + QStringLiteral("/report.pdf");
        savePdfaReport(pdf, reportContent());
        const QByteArray bytes = fileBytes(pdf);
        const QDateTime signingTime = QDateTime::currentDateTime();
        for (auto _ : state) {
            if (!report::sign::signPdf(bytes, key, signingTime))
                bench::fail(QStringLiteral("report not signed"));
        }
    });
    add("step:rsa-signature", [&key](benchmark::State &state) {
        const QByteArray digest(32, 'x');
        for (auto _ : state)
            benchmark::DoNotOptimize(key.sign(digest));
    });
}

// Opens every window and writes the report once, program and floor alike,
// so that what a process does only once (loading plugins, fonts and icon
// engines) is in no figure.
void warmUp()
{
    bench::AssessmentFile file;
    const auto database = file.database();
    {
        screening::frmAnalise form(database, {});
        form.Form_Load();
        bench::showPainted(form);
    }
    {
        floors::ScreeningDialog dialog(file.raw());
        dialog.load();
        bench::showPainted(dialog);
    }
    for (int hazard = 1; hazard <= catalogue::kHazardCount; ++hazard) {
        questionnaires::QuestionnaireForm form(database, hazard);
        form.Form_Load();
        bench::showPainted(form);
        floors::QuestionnaireDialog dialog(file.raw(), hazard);
        bench::showPainted(dialog);
    }
    {
        laudo::frmLaudo window(database);
        window.Form_Load();
        bench::showPainted(window);
        floors::LaudoDialog dialog(file.raw());
        dialog.load();
        bench::showPainted(dialog);
    }
    const report::SystemPrinters printers;
    report::CurrentPrinter currentPrinter;
    {
        results::frmResultados window(database, printers, currentPrinter, {});
        window.Form_Load();
        bench::showPainted(window);
    }
    {
        floors::ResultsDialog dialog(file.raw());
        dialog.load();
        bench::showPainted(dialog);
    }
    const QString pdf = file.folder() + QStringLiteral("/report.pdf");
    if (!report::PrintReport(*report::PrinterPage::toPdfFile(pdf), reportContent()))
        bench::fail(QStringLiteral("report not written"));
    floors::ReportDrawing(reportContent()).writePdf(pdf);
    savePdfaReport(pdf, reportContent());
    floors::ReportDrawing(reportContent()).writePdf(pdf, floors::ReportDrawing::Format::Archival);
    finishClosing();
}

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    app::usePortugueseLocale();
    bench::failOnMessageBoxes();

    warmUp();
    const floors::ReportDrawing drawing(reportContent());
    std::printf("floor (c) draws %d texts, %d rectangles and %d pictures (with %d texts of their "
                "own) on two pages\n",
                drawing.textCount(), drawing.boxCount(), drawing.pictureCount(),
                drawing.pictureTextCount());
    registerScreening("screening.nothing-stored", 0, Runs::AtZero);
    registerScreening("screening.15-nao-stored", kNao, Runs::AtZero);
    registerScreening("screening.15-nao-over-scores", kNao, Runs::Scored);
    for (int hazard = 1; hazard <= catalogue::kHazardCount; ++hazard)
        registerQuestionnaire(hazard);
    registerResults();
    registerLaudo();
    registerReport();
    const bench::SigningKey key;
    registerReportFiles(key);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
