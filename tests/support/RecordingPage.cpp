/*
 * Implements a report page that records instead of drawing. Each drawing call appends an entry
 * tagged with the current page number, and the page count is the length of the orientation list.
 * Text is measured with the page's current font on a one-pixel image whose resolution turns the
 * results into twips.
 */
#include "support/RecordingPage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

namespace testing {

using report::PageOrientation;
using report::ReportPage;

namespace {

// 1440 dots per inch, so that a font measured on it gives twips.
const QPaintDevice &twipsDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // 56693 dots per metre is 1440 dots per inch (1440 × 39.37), so the em of a 12-point font
        // measures 240.
        image.setDotsPerMeterX(56693);
        image.setDotsPerMeterY(56693);
        return image;
    }();
    return device;
}

QFont fontOf(const ReportPage &page)
{
    QFont font(page.FontName());
    font.setPointSizeF(page.FontSize());
    font.setBold(page.FontBold());
    return font;
}

} // namespace

RecordingPage::RecordingPage()
{
    // A recording starts with one portrait page. pageCount() is then 1, and SetOrientation always
    // has a last page to change.
    recording_.orientations.append(PageOrientation::Portrait);
}

void RecordingPage::SetOrientation(PageOrientation orientation)
{
    recording_.orientations.last() = orientation;
}

void RecordingPage::DrawBox(int x1, int y1, int x2, int y2)
{
    recording_.boxes.append({pageCount(), x1, y1, x2, y2});
}

void RecordingPage::PaintPicture(const QString &picture, int left, int top, int width, int height)
{
    recording_.pictures.append({pageCount(), picture, QRect(left, top, width, height)});
}

void RecordingPage::NewPage()
{
    // A new page takes the previous page's orientation until SetOrientation changes it.
    recording_.orientations.append(recording_.orientations.last());
}

core::Status RecordingPage::EndDoc()
{
    recording_.ended = true;
    return {};
}

int RecordingPage::TextWidth(const QString &text) const
{
    return qRound(QFontMetricsF(fontOf(*this), &twipsDevice()).horizontalAdvance(text));
}

int RecordingPage::LineHeight() const
{
    return qRound(QFontMetricsF(fontOf(*this), &twipsDevice()).lineSpacing());
}

void RecordingPage::DrawText(int x, int y, const QString &text)
{
    recording_.texts.append({pageCount(), x, y, text, FontName(), FontSize(), FontBold()});
}

} // namespace testing
