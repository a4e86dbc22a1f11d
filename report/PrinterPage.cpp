#include "report/PrinterPage.h"

#include <QPageSize>

#include <cups/ipp.h>
#include <dlfcn.h>

namespace report {

namespace {

// Qt's CUPS print engine hands the finished document to CUPS in QPainter::end()
// and drops CUPS's answer, so a queue that refuses the job would look like a
// success. CUPS keeps the status of the last request made on each thread.
// The library is reached by name rather than linked: it is the copy Qt's print
// plugin loads for the job, and start-up no longer loads it and the twenty
// libraries it needs.
bool cupsRefusedLastRequest()
{
    using LastError = ipp_status_t (*)();
    static const LastError lastError = [] {
        void *library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        return library != nullptr ? reinterpret_cast<LastError>(::dlsym(library, "cupsLastError"))
                                  : nullptr;
    }();
    return lastError == nullptr || lastError() >= IPP_STATUS_ERROR_BAD_REQUEST;
}

} // namespace

QString reportDocumentName()
{
    return QStringLiteral("Quvera - Relatório");
}

PrinterPage::PrinterPage(const QString &documentName)
    : PaintedPage(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      printer_(static_cast<QPrinter &>(device()))
{
    printer_.setDocName(documentName);
}

std::unique_ptr<PrinterPage> PrinterPage::onPrinter(const QString &printerName,
                                                    const QString &documentName)
{
    std::unique_ptr<PrinterPage> page(new PrinterPage(documentName));
    page->printer_.setOutputFormat(QPrinter::NativeFormat);
    page->printer_.setPrinterName(printerName);
    page->startAtPrintableArea();
    return page;
}

std::unique_ptr<PrinterPage> PrinterPage::toPdfFile(const QString &filePath,
                                                    const QString &documentName)
{
    std::unique_ptr<PrinterPage> page(new PrinterPage(documentName));
    page->printer_.setOutputFormat(QPrinter::PdfFormat);
    page->printer_.setOutputFileName(filePath);
    page->printer_.setPageSize(QPageSize(QPageSize::A4));
    page->printer_.setFullPage(true);
    return page;
}

void PrinterPage::SetOrientation(PageOrientation orientation)
{
    PaintedPage::SetOrientation(orientation);
    startAtPrintableArea();
}

void PrinterPage::startAtPrintableArea()
{
    // Twips count from the corner of what the printer can print. Qt's print
    // engine would add a margin of its own (10 pt) where the printer needs
    // less; a PDF file has no margin at all.
    if (printer_.outputFormat() != QPrinter::NativeFormat)
        return;
    const QPageLayout layout = printer_.pageLayout();
    printer_.setPageMargins(layout.minimumMargins(), layout.units());
}

bool PrinterPage::deviceTookDocument() const
{
    const QPrinter::PrinterState state = printer_.printerState();
    const bool refused =
        printer_.outputFormat() == QPrinter::NativeFormat && cupsRefusedLastRequest();
    return !refused && state != QPrinter::Error && state != QPrinter::Aborted;
}

} // namespace report
