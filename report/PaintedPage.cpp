#include "report/PaintedPage.h"

#include "report/ReportPicture.h"

#include <QFontMetricsF>

namespace report {

namespace {

constexpr double kTwipsPerInch = 1440;

QPageLayout::Orientation toQt(PageOrientation orientation)
{
    return orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait;
}

core::Error printError(const QString &description)
{
    return core::Error{core::Domain::Printing, kPrintFailed, description};
}

} // namespace

PaintedPage::PaintedPage(std::unique_ptr<QPagedPaintDevice> device)
    : ownDevice_(std::move(device)), device_(ownDevice_.get())
{
}

PaintedPage::PaintedPage(QPagedPaintDevice &device) : device_(&device)
{
}

void PaintedPage::SetOrientation(PageOrientation orientation)
{
    // Takes effect for the page started next: the first one, or the one
    // NewPage asked for, which readyToDraw() starts only after this.
    device_->setPageOrientation(toQt(orientation));
}

void PaintedPage::DrawBox(int x1, int y1, int x2, int y2)
{
    if (!readyToDraw())
        return;
    painter_.setPen(QPen(Qt::black));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(QRectF(QPointF(toDevice(qMin(x1, x2)), toDevice(qMin(y1, y2))),
                             QPointF(toDevice(qMax(x1, x2)), toDevice(qMax(y1, y2)))));
}

void PaintedPage::PaintPicture(const QString &picture, int left, int top, int width, int height)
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

void PaintedPage::NewPage()
{
    pageWanted_ = true;
}

core::Status PaintedPage::EndDoc()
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
    if (failed || !ended || !deviceTookDocument())
        return printError(QStringLiteral("A impressora não aceitou o documento."));
    return {};
}

int PaintedPage::TextWidth(const QString &text) const
{
    const double device = currentMetrics().horizontalAdvance(text);
    return qRound(device * kTwipsPerInch / device_->logicalDpiX());
}

int PaintedPage::LineHeight() const
{
    const double device = currentMetrics().lineSpacing();
    return qRound(device * kTwipsPerInch / device_->logicalDpiY());
}

void PaintedPage::DrawText(int x, int y, const QString &text)
{
    if (!readyToDraw())
        return;
    const QFontMetricsF &metrics = currentMetrics();
    painter_.setFont(metricsFont_);
    painter_.setPen(QPen(Qt::black));
    // The print position is the top of the line; Qt draws on the baseline.
    const double ascent = metrics.ascent();
    painter_.drawText(QPointF(toDevice(x), toDevice(y) + ascent), text);
}

bool PaintedPage::readyToDraw()
{
    if (failed_)
        return false;
    if (!started_) {
        if (!painter_.begin(device_)) {
            failed_ = true;
            return false;
        }
        started_ = true;
    }
    if (pageWanted_) {
        pageWanted_ = false;
        if (!device_->newPage()) {
            failed_ = true;
            return false;
        }
    }
    return true;
}

double PaintedPage::toDevice(int twips) const
{
    return twips * device_->logicalDpiX() / kTwipsPerInch;
}

QFont PaintedPage::currentFont() const
{
    QFont font(FontName());
    font.setPointSizeF(FontSize());
    font.setBold(FontBold());
    return font;
}

const QFontMetricsF &PaintedPage::currentMetrics() const
{
    QFont font = currentFont();
    if (!metrics_ || font != metricsFont_) {
        metrics_.emplace(font, device_);
        metricsFont_ = std::move(font);
    }
    return *metrics_;
}

} // namespace report
