// One whole assessment in one process, scripted through the program's own
// windows, for its peak memory (`/usr/bin/time -f %M`):
// `quvera-bench-assessment FOLDER`, FOLDER holding a fresh QuveraData.mdb.
// Start-up as the program starts (the main window shown), the company form
// saved, the fifteen screening answers ("Sim" on noise, whose questionnaire
// is filled and left, "Não" on the rest), the results window, the report to
// a PDF in FOLDER, and the screening answers saved. Each window is shown and
// painted; the modal loops are left out, the clicks call the same handlers.
// With QUVERA_BENCH_STEPS=1 set, the maximum resident size so far is written
// to standard error after each step.
#include "BenchFiles.h"
#include "Painting.h"
#include "app/CompanyForm.h"
#include "app/Menu.h"
#include "app/Program.h"
#include "catalogue/HazardCatalogue.h"
#include "questionnaires/QuestionnaireData.h"
#include "questionnaires/QuestionnaireForm.h"
#include "report/PrinterPage.h"
#include "report/Printers.h"
#include "results/ResultsWindow.h"
#include "screening/ScreeningForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>

namespace {

// The printer list as the results window sees it: one queue, which prints
// into a PDF file.
class PdfPrinter final : public report::PrinterList {
public:
    QStringList printerNames() const override { return {QStringLiteral("PDF")}; }
    QString defaultPrinterName() const override { return QStringLiteral("PDF"); }
};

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
    app::ProgramState state{QFile::encodeName(folder), {}, 0};
    const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
    if (!menu || !state.BancoDados)
        bench::fail(QStringLiteral("the program did not start with its database"));
    bench::showPainted(*menu);
    bench::noteStep(QStringLiteral("start-up"));

    {
        app::frmCadastro company(state, menu.get());
        if (!company.Form_Load())
            bench::fail(QStringLiteral("company form not loaded"));
        bench::showPainted(company);
        company.findChild<QLineEdit *>(QStringLiteral("txtNome"))
            ->setText(QStringLiteral("Metalúrgica Exemplo Ltda"));
        company.findChild<QLineEdit *>(QStringLiteral("txtRamo"))
            ->setText(QStringLiteral("Metalurgia"));
        company.findChild<QPushButton *>(QStringLiteral("cmdMenu"))->click();
        if (state.OpcaoCadastro != 1)
            bench::fail(QStringLiteral("company form not saved"));
    }
    bench::noteStep(QStringLiteral("company form"));

    const PdfPrinter printers;
    screening::ScreeningOpeners openers;
    openers.questionnaire = [&state](QWidget *parent, int hazard) {
        questionnaires::QuestionnaireForm form(state.BancoDados, hazard, parent);
        if (!form.Form_Load())
            bench::fail(QStringLiteral("questionnaire not loaded"));
        bench::showPainted(form);
        bench::noteStep(QStringLiteral("questionnaire shown"));
        const auto questions = questionnaires::questionnaire(hazard).questions.size();
        for (size_t q = 1; q <= questions; ++q)
            form.findChild<QRadioButton *>(QStringLiteral("opt%1S").arg(q))->click();
        form.findChild<QPushButton *>(QStringLiteral("cmdSair"))->click();
    };
    openers.results = [&state, &printers, &pdf](QWidget *parent) {
        results::frmResultados window(
            state.BancoDados, printers, state.currentPrinter,
            [&pdf](const QString &) -> std::unique_ptr<report::ReportPage> {
                return report::PrinterPage::toPdfFile(pdf);
            },
            parent);
        if (!window.Form_Load())
            bench::fail(QStringLiteral("results window not loaded"));
        bench::showPainted(window);
        bench::noteStep(QStringLiteral("results window shown"));
        window.findChild<QAbstractButton *>(QStringLiteral("cmdPrinter"))->click();
        bench::noteStep(QStringLiteral("report written"));
        window.findChild<QAbstractButton *>(QStringLiteral("cmdSair"))->click();
    };
    {
        screening::frmAnalise form(state.BancoDados, openers, menu.get());
        if (!form.Form_Load())
            bench::fail(QStringLiteral("screening form not loaded"));
        bench::showPainted(form);
        bench::noteStep(QStringLiteral("screening form shown"));
        form.simButton(1)->click();
        for (int hazard = 2; hazard <= catalogue::kHazardCount; ++hazard)
            form.naoButton(hazard)->click();
        form.findChild<QPushButton *>(QStringLiteral("cmdAnalise"))->click();
        form.findChild<QPushButton *>(QStringLiteral("cmdSair"))->click();
        if (form.result() != QDialog::Accepted)
            bench::fail(QStringLiteral("screening answers not saved"));
    }
    bench::noteStep(QStringLiteral("screening answers saved"));
    if (QFileInfo(pdf).size() == 0)
        bench::fail(QStringLiteral("no report written"));
    return 0;
}
