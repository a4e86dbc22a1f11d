#include "results/PrinterPage.h"

#include "results/ReportPicture.h"

#include <QFontMetricsF>
#include <QPageSize>

#include <cups/ipp.h>
#include <dlfcn.h>

namespace results {

namespace {

constexpr double kTwipsPerInch = 1440;

QPageLayout::Orientation toQt(PageOrientation orientation)
{
    return orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait;
}

store::Error printError(const QString &description)
{
    return store::Error{kPrintFailed, description};
}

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

PrinterPage::PrinterPage(const QString &documentName) : printer_(QPrinter::HighResolution)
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
    // Takes effect for the page started next: the first one, or the one
    // NewPage asked for, which readyToDraw() starts only after this.
    printer_.setPageOrientation(toQt(orientation));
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

void PrinterPage::DrawBox(int x1, int y1, int x2, int y2)
{
    if (!readyToDraw())
        return;
    painter_.setPen(QPen(Qt::black));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(QRectF(QPointF(toDevice(qMin(x1, x2)), toDevice(qMin(y1, y2))),
                             QPointF(toDevice(qMax(x1, x2)), toDevice(qMax(y1, y2)))));
}

void PrinterPage::PaintPicture(const QString &picture, int left, int top, int width, int height)
{
    if (!readyToDraw())
        return;
    // Drawn as vectors: a bitmap would reach the printer recompressed.
    ReportPicture drawing(picture);
    if (!drawing.isValid()) {
        qWarning("Picture %s cannot be drawn", qPrintable(picture));
        return;
    }
    drawing.draw(painter_,
                 QRectF(toDevice(left), toDevice(top), toDevice(width), toDevice(height)));
}

void PrinterPage::NewPage()
{
    pageWanted_ = true;
}

store::Status PrinterPage::EndDoc()
{
    const bool started = started_;
    const bool failed = failed_;
    started_ = false;
    failed_ = false;
    pageWanted_ = false;

    if (failed && !started)
        return printError(QStringLiteral("A impressora não pôde iniciar o documento."));
    if (!started)
        return {}; // nothing was drawn, nothing to send
    const bool ended = painter_.end();
    const QPrinter::PrinterState state = printer_.printerState();
    const bool refused =
        printer_.outputFormat() == QPrinter::NativeFormat && cupsRefusedLastRequest();
    if (failed || !ended || refused || state == QPrinter::Error || state == QPrinter::Aborted)
        return printError(QStringLiteral("A impressora não aceitou o documento."));
    return {};
}

int PrinterPage::TextWidth(const QString &text) const
{
    const double device = QFontMetricsF(currentFont(), &printer_).horizontalAdvance(text);
    return qRound(device * kTwipsPerInch / printer_.resolution());
}

int PrinterPage::LineHeight() const
{
    const double device = QFontMetricsF(currentFont(), &printer_).lineSpacing();
    return qRound(device * kTwipsPerInch / printer_.resolution());
}

void PrinterPage::DrawText(int x, int y, const QString &text)
{
    if (!readyToDraw())
        return;
    const QFont font = currentFont();
    painter_.setFont(font);
    painter_.setPen(QPen(Qt::black));
    // The print position is the top of the line; Qt draws on the baseline.
    const double ascent = QFontMetricsF(font, &printer_).ascent();
    painter_.drawText(QPointF(toDevice(x), toDevice(y) + ascent), text);
}

bool PrinterPage::readyToDraw()
{
    if (failed_)
        return false;
    if (!started_) {
        if (!painter_.begin(&printer_)) {
            failed_ = true;
            return false;
        }
        started_ = true;
    }
    if (pageWanted_) {
        pageWanted_ = false;
        if (!printer_.newPage()) {
            failed_ = true;
            return false;
        }
    }
    return true;
}

double PrinterPage::toDevice(int twips) const
{
    return twips * printer_.resolution() / kTwipsPerInch;
}

QFont PrinterPage::currentFont() const
{
    QFont font(FontName());
    font.setPointSizeF(FontSize());
    font.setBold(FontBold());
    return font;
}

} // namespace results
