#pragma once

#include "core/Result.h"
#include "report/PdfFilePage.h"
#include "report/Printers.h"
#include "store/LaudoRecord.h"
#include "ui/Dialog.h"

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;

namespace store {
class Database;
class TableCursor;
} // namespace store

namespace report {
class ReportPage;
struct ReportContent;
} // namespace report

namespace results {

// Makes the page a report is printed on, for a printer's device name.
using PageFactory = std::function<std::unique_ptr<report::ReportPage>(const QString &printerName)>;

// frmResultados: the grade of every hazard in a box coloured by its band,
// the printer choice, the print button, the report's preview and its PDF
// file, plain or digitally signed. Writes nothing to the database.
class frmResultados final : public ui::Dialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmResultados)

public:
    frmResultados(std::shared_ptr<store::Database> database, const report::PrinterList &printers,
                  report::CurrentPrinter &currentPrinter, PageFactory pages,
                  QWidget *parent = nullptr);
    ~frmResultados() override;

    // Lists the printers and grades the fifteen hazards. False when the table
    // cannot be used (the failure has been shown).
    bool Form_Load();

    // What the laudo pages print after page 2, and the company's name for
    // them; read by the window's owner. Without it the report has no laudo.
    void setLaudo(store::LaudoRecord laudo, QString companyName);
    // Reads the laudo and the company's name from the file into the report.
    // A failure is shown, and the report goes on without the laudo.
    void readLaudo();

    // The grade shown for each hazard (index 0 is hazard 1).
    const std::array<int, 15> &grades() const { return grades_; }

private:
    void ShowResult();
    void cmdPrinter_Click();
    void cmdSair_Click();
    void cmdVisualizar_Click();
    void cmdSalvarPdf_Click();
    void cmdSalvarPdfAssinado_Click();
    void cmdLaudo_Click();
    void buildWindow();
    report::ReportContent reportContent() const;
    // A hazard without a grade would print as "00": says which ones and
    // refuses. True when every hazard has its grade.
    bool everyHazardGraded();
    // A report with laudo pages whose laudo lacks what it should not leave
    // the program without says what, and asks whether to go on. True to go
    // on; always for a report without laudo pages.
    bool laudoMayLeave(const report::ReportContent &content);
    // The print job on the printer named in Combo1; true when it was printed.
    bool printOnChosenPrinter();
    // The save dialog over `over`, proposing `proposedPath`; empty when it
    // was cancelled.
    QString chooseReportFile(QWidget *over, const QString &proposedPath, const QString &title,
                             const QString &name);
    // Draws the report into the PDF/A file at `path`, `finishing` its bytes
    // (a signature) when given; a failure is shown over `over` after
    // `failure`. True once written.
    bool writeReportFile(QWidget *over, const QString &path, const QString &company,
                         const report::ReportContent &content,
                         const report::PdfFilePage::Finishing &finishing, const QString &failure);
    // Where the last report was saved, else the documents folder.
    static QString reportFolder();
    static void rememberReportFolder(const QString &savedPath);
    void buildClassFrame(int first, int last, const QString &name, int top, int height);

    std::shared_ptr<store::Database> database_;
    const report::PrinterList &printers_;
    report::CurrentPrinter &currentPrinter_;
    PageFactory pages_;
    std::unique_ptr<store::TableCursor> cursor_;
    std::array<QLabel *, 15> lblResult_{};
    std::array<QLabel *, 15> questionLabels_{};
    std::array<int, 15> grades_{};
    std::array<bool, 15> graded_{};
    QComboBox *Combo1_ = nullptr;
    qint16 CurrentHazard = 0;
    qint16 CurrentGrade = 0;
    store::LaudoRecord laudo_;
    QString laudoCompanyName_;
};

// Shows a freshly loaded results window modally and returns when it closes.
void showResults(QWidget *parent, const std::shared_ptr<store::Database> &database,
                 const report::PrinterList &printers, report::CurrentPrinter &currentPrinter,
                 const PageFactory &pages);

} // namespace results
