#pragma once

#include <QString>

#include <vector>

// The laudo's pages after page 2: laid out first, measured on the page that
// will draw them, so that every page can say how many there are; then drawn.
namespace report {

class ReportPage;
struct ReportContent;

// The text area of a laudo page in twips from the page's top left corner,
// within page 2's margins; the page number stands below it.
inline constexpr int kLaudoLeft = 2000;
inline constexpr int kLaudoRight = 10000;
inline constexpr int kLaudoTop = 1000;
inline constexpr int kLaudoBottom = 14300;
inline constexpr int kLaudoPageNumberY = 14600;

struct PlacedText {
    int x;
    int y; // top of the line
    QString text;
    double fontSize;
    bool bold;
};
// A table cell's outline.
struct PlacedBox {
    int x1;
    int y1;
    int x2;
    int y2;
};
struct LaudoPage {
    std::vector<PlacedText> texts;
    std::vector<PlacedBox> boxes;
};

// The laudo's pages with every line placed, in the report's font ("arial"),
// measured with the page's own text widths; no page when nothing of the
// laudo was filled in. Leaves the page's font changed.
std::vector<LaudoPage> layOutLaudo(ReportPage &page, const ReportContent &content);

// Draws each laid-out page on a new portrait page, with "Página N de M" at
// its foot, N counted from `firstNumber`.
void drawLaudoPages(ReportPage &page, const std::vector<LaudoPage> &pages, int firstNumber,
                    int pageCount);

} // namespace report
