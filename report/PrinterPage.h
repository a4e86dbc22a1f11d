#pragma once

#include "report/PaintedPage.h"

#include <QPrinter>

#include <memory>

// The report page on a real printer, or in a PDF file through the printer's
// own PDF output. The document is sent by EndDoc.
namespace report {

// The name the print job carries (the print queue shows it).
QString reportDocumentName();

class PrinterPage final : public PaintedPage {
public:
    // On the installed printer of that device name, which must exist.
    static std::unique_ptr<PrinterPage>
    onPrinter(const QString &printerName, const QString &documentName = reportDocumentName());
    // Into a PDF file on A4 paper, with twips measured from the corner of the sheet.
    static std::unique_ptr<PrinterPage>
    toPdfFile(const QString &filePath, const QString &documentName = reportDocumentName());

    // The printer as set up for the report, for a preview of what it will print.
    QPrinter &printer() { return printer_; }

    void SetOrientation(PageOrientation orientation) override;

protected:
    bool deviceTookDocument() const override;

private:
    explicit PrinterPage(const QString &documentName);
    // Margins of the printer's own only, so the origin is its printable corner.
    void startAtPrintableArea();

    QPrinter &printer_;
};

} // namespace report
