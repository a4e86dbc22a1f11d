#pragma once

#include "core/Result.h"

#include <QString>

// A page the report is drawn on, offering what a printer offers: orientation,
// font, print position, text with or without line end, rectangle outlines,
// stretched pictures, new page and end of document. Coordinates are twips
// (1/1440 inch) from the top left of the printable area; the print position's
// y is the top of the text line.
namespace report {

enum class PageOrientation { Portrait, Landscape };

class ReportPage {
public:
    virtual ~ReportPage() = default;

    // For the page being started (the first page, or the one after NewPage).
    virtual void SetOrientation(PageOrientation orientation) = 0;

    void SetFontName(const QString &name);
    void SetFontSize(double points);
    void SetFontBold(bool bold);
    QString FontName() const { return fontName_; }
    double FontSize() const { return fontSize_; }
    bool FontBold() const { return fontBold_; }

    void SetCurrentX(int twips) { x_ = twips; }
    void SetCurrentY(int twips) { y_ = twips; }
    int CurrentX() const { return x_; }
    int CurrentY() const { return y_; }

    // Prints at the print position. Without a line end the position moves
    // right past the text; with one it moves to x = 0 and one line down.
    void Print(const QString &text, bool lineEnd);

    virtual void DrawBox(int x1, int y1, int x2, int y2) = 0;
    // `picture` is a resource path (":/logo.svg"), stretched into the rectangle.
    virtual void PaintPicture(const QString &picture, int left, int top, int width, int height) = 0;
    virtual void NewPage() = 0;
    // Ends the document, which sends it to the printer. A failure is reported.
    virtual core::Status EndDoc() = 0;

    // Width of `text` and height of one line in the current font, in twips,
    // as this page will draw them: text is laid out before it is drawn.
    int MeasureText(const QString &text) const { return TextWidth(text); }
    int MeasureLineHeight() const { return LineHeight(); }

protected:
    // Width of `text` and height of one line in the current font, in twips.
    virtual int TextWidth(const QString &text) const = 0;
    virtual int LineHeight() const = 0;
    virtual void DrawText(int x, int y, const QString &text) = 0;

private:
    QString fontName_;
    double fontSize_ = 10;
    bool fontBold_ = false;
    int x_ = 0;
    int y_ = 0;
};

} // namespace report
