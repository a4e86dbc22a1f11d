#pragma once

#include "results/ReportPage.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>

#include <memory>

// The report page on a real printer, or in a PDF file. Twips become device
// units at the printer's resolution; the document is started by the first
// drawing and sent by EndDoc.
namespace results {

// A printer that did not take the document, numbered as the store numbers
// its I/O failures.
inline constexpr int kPrintFailed = 10;

// The name the print job carries (the print queue shows it).
QString reportDocumentName();

class PrinterPage final : public ReportPage {
public:
    // On the installed printer of that device name, which must exist.
    static std::unique_ptr<PrinterPage>
    onPrinter(const QString &printerName, const QString &documentName = reportDocumentName());
    // Into a PDF file on A4 paper, with twips measured from the corner of the sheet.
    static std::unique_ptr<PrinterPage>
    toPdfFile(const QString &filePath, const QString &documentName = reportDocumentName());

    PrinterPage(const PrinterPage &) = delete;
    PrinterPage &operator=(const PrinterPage &) = delete;

    void SetOrientation(PageOrientation orientation) override;
    void DrawBox(int x1, int y1, int x2, int y2) override;
    void PaintPicture(const QString &picture, int left, int top, int width, int height) override;
    void NewPage() override;
    store::Status EndDoc() override;

protected:
    int TextWidth(const QString &text) const override;
    int LineHeight() const override;
    void DrawText(int x, int y, const QString &text) override;

private:
    explicit PrinterPage(const QString &documentName);

    // Starts the document, or the page that NewPage asked for, before a
    // drawing; false when the printer refused.
    bool readyToDraw();
    // Margins of the printer's own only, so the origin is its printable corner.
    void startAtPrintableArea();
    double toDevice(int twips) const;
    QFont currentFont() const;

    QPrinter printer_;
    QPainter painter_; // after the printer: it ends its painting first
    bool started_ = false;
    bool failed_ = false;
    bool pageWanted_ = false;
};

} // namespace results
