#include "report/ReportPage.h"

namespace report {

void ReportPage::SetFontName(const QString &name)
{
    fontName_ = name;
}

void ReportPage::SetFontSize(double points)
{
    fontSize_ = points;
}

void ReportPage::SetFontBold(bool bold)
{
    fontBold_ = bold;
}

void ReportPage::Print(const QString &text, bool lineEnd)
{
    if (!text.isEmpty())
        DrawText(x_, y_, text);
    if (lineEnd) {
        x_ = 0;
        y_ += LineHeight();
    } else {
        x_ += TextWidth(text);
    }
}

} // namespace report
