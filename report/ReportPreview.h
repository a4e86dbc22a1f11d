#pragma once

#include "report/Report.h"
#include "ui/Dialog.h"

#include <array>
#include <functional>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;

namespace report {

class PrinterPage;

// The report as it will print: both pages side by side, each in its own
// orientation, and the laudo's pages after them when it has any, on the
// paper and printable area of the printer chosen (or on A4 paper when no
// printer is named), drawn by the same code as the print. Zooms in, out and
// to fit, and prints through the caller's print routine.
class ReportPreview final : public ui::Dialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPreview)

public:
    // `printerName` empty: no printer is installed or named. `print` prints
    // the report the way the print button of the results window does and
    // tells whether it was printed; the preview then closes.
    ReportPreview(const QString &printerName, ReportContent content, std::function<bool()> print,
                  QWidget *parent = nullptr);
    ~ReportPreview() override;

    void zoomIn();
    void zoomOut();
    void fitToWindow();
    void printReport();

private:
    void drawPage(QPrinter *printer, int page);

    ReportContent content_;
    std::function<bool()> print_;
    // One printer per page: a printer keeps one page layout for its preview.
    std::array<std::unique_ptr<PrinterPage>, 3> printers_;
    std::array<QPrintPreviewWidget *, 3> pages_{}; // the third for the laudo, or none
};

} // namespace report
