#include "report/TextFlow.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace report {

namespace {

// A piece of a paragraph no line breaks inside: the text from one break
// opportunity to the next, or one grapheme of a piece too wide for a line.
struct Piece {
    QString text; // without the blank that follows it
    int width = 0;
    bool blankAfter = false;
};

// The paragraph cut at every break opportunity Unicode gives (UAX #14); the
// blank a piece ends with is kept as `blankAfter`.
std::vector<Piece> piecesAtBreaks(const QString &paragraph)
{
    std::vector<Piece> pieces;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, paragraph);
    qsizetype start = 0;
    while (breaks.toNextBoundary() != -1) {
        const qsizetype end = breaks.position();
        const bool blankAfter = paragraph.at(end - 1) == QLatin1Char(' ');
        pieces.push_back({paragraph.mid(start, end - start - (blankAfter ? 1 : 0)), 0, blankAfter});
        start = end;
    }
    return pieces;
}

// A piece wider than the line, as its graphemes, so that no letter is parted
// from its accents nor an emoji from its modifiers. A blank inside it (before
// a "!", say) is a blank between graphemes, dropped if the line breaks there.
std::vector<Piece> graphemesOf(const Piece &wide, const MeasureWidth &measure)
{
    std::vector<Piece> graphemes;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, wide.text);
    qsizetype start = 0;
    while (boundaries.toNextBoundary() != -1) {
        const qsizetype end = boundaries.position();
        const QString grapheme = wide.text.mid(start, end - start);
        start = end;
        if (grapheme.size() == 1 && grapheme.at(0) == QLatin1Char(' ') && !graphemes.empty())
            graphemes.back().blankAfter = true;
        else
            graphemes.push_back({grapheme, measure(grapheme), false});
    }
    if (!graphemes.empty())
        graphemes.back().blankAfter = wide.blankAfter;
    return graphemes;
}

// Greedy: words are measured once each and added up with the blank's width;
// a line near the width is measured whole before it is taken, and hands its
// last pieces on to the next line while it is too wide.
class LineFiller {
public:
    LineFiller(int width, const MeasureWidth &measure, QStringList &lines)
        : width_(width), measure_(measure), lines_(lines)
    {
    }

    // A word (the pieces up to a blank) is measured whole, once, and put on
    // the line if it fits there; only a word that does not is measured piece
    // by piece, so that the line takes its first pieces.
    void addWord(const std::vector<Piece> &pieces)
    {
        if (pieces.size() == 1) {
            add(pieces.front());
            return;
        }
        Piece word{{}, 0, pieces.back().blankAfter};
        for (const Piece &piece : pieces)
            word.text += piece.text;
        word.width = measure_(word.text);
        if (lineWidth_ + gap() + word.width <= width_) {
            place(word);
            return;
        }
        for (const Piece &piece : pieces)
            add(piece);
    }

    // Takes what is left of the paragraph.
    void finish()
    {
        while (!line_.empty())
            takeLine();
    }

    void addEmptyLine()
    {
        finish();
        lines_.append(QString());
    }

private:
    // Measures `piece` and puts it on the line, or on the next if it does not
    // fit; one wider than any line is split between graphemes.
    void add(Piece piece)
    {
        piece.width = measure_(piece.text);
        if (piece.width > width_)
            addWide(piece);
        else
            place(piece);
    }

    void place(const Piece &piece)
    {
        while (!line_.empty() && lineWidth_ + gap() + piece.width > width_)
            takeLine();
        lineWidth_ += gap() + piece.width;
        line_.push_back(piece);
    }

    // Starts a line; its last grapheme goes on with what follows.
    void addWide(const Piece &piece)
    {
        finish();
        for (const Piece &grapheme : graphemesOf(piece, measure_))
            place(grapheme);
    }

    // The blank before the next piece, if the last one had one.
    int gap()
    {
        if (line_.empty() || !line_.back().blankAfter)
            return 0;
        if (blank_ < 0)
            blank_ = measure_(QStringLiteral(" "));
        return blank_;
    }

    QString lineText() const
    {
        QString text = line_.front().text;
        for (std::size_t i = 1; i < line_.size(); ++i) {
            if (line_[i - 1].blankAfter)
                text += QLatin1Char(' ');
            text += line_[i].text;
        }
        return text;
    }

    // Takes one line; the pieces it hands on start the next.
    void takeLine()
    {
        std::vector<Piece> carried;
        // Each width is rounded (half a twip) and kerning may tighten or widen
        // a line a little: only a line that close to the width is measured
        // whole, which spares measuring most lines twice.
        const bool surelyFits = lineWidth_ + 2 * static_cast<int>(line_.size()) <= width_;
        while (!surelyFits && line_.size() > 1 && measure_(lineText()) > width_) {
            carried.push_back(std::move(line_.back()));
            line_.pop_back();
        }
        std::reverse(carried.begin(), carried.end());
        lines_.append(lineText());
        line_ = std::move(carried);
        lineWidth_ = line_.empty() ? 0 : measure_(lineText());
    }

    const int width_;
    const MeasureWidth &measure_;
    QStringList &lines_;
    std::vector<Piece> line_;
    int lineWidth_ = 0;
    int blank_ = -1; // measured when first needed
};

// Runs of blanks count as one; blanks at the paragraph's ends are dropped.
QString collapsedBlanks(const QString &paragraph)
{
    return paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

void wrapParagraph(const QString &paragraph, LineFiller &filler)
{
    const QString text = collapsedBlanks(paragraph);
    if (text.isEmpty()) {
        filler.addEmptyLine();
        return;
    }
    std::vector<Piece> word;
    for (const Piece &piece : piecesAtBreaks(text)) {
        word.push_back(piece);
        if (piece.blankAfter) {
            filler.addWord(word);
            word.clear();
        }
    }
    if (!word.empty())
        filler.addWord(word);
    filler.finish();
}

} // namespace

QStringList wrapText(const QString &text, int width, const MeasureWidth &measure)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    plain.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QStringList lines;
    LineFiller filler(width, measure, lines);
    for (const QString &paragraph : plain.split(QLatin1Char('\n')))
        wrapParagraph(paragraph, filler);
    return lines;
}

} // namespace report
