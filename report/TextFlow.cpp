#include "report/TextFlow.h"

namespace report {

namespace {

// Splits a word wider than the line into pieces that fit, at least one
// character each.
QStringList splitWord(const QString &word, int width, const MeasureWidth &measure)
{
    QStringList pieces;
    QString piece;
    for (qsizetype i = 0; i < word.size(); ++i) {
        // A surrogate pair stays whole.
        const qsizetype length = word.at(i).isHighSurrogate() && i + 1 < word.size() ? 2 : 1;
        const QString next = word.mid(i, length);
        if (!piece.isEmpty() && measure(piece + next) > width) {
            pieces.append(piece);
            piece.clear();
        }
        piece += next;
        i += length - 1;
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}

// Greedy: words are measured once each and added up with the blank's width;
// a line near the width is measured whole before it is taken, and hands its
// last words on to the next line while it is too wide.
void wrapParagraph(const QString &paragraph, int width, const MeasureWidth &measure,
                   QStringList &lines)
{
    const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        lines.append(QString());
        return;
    }
    const int blank = measure(QStringLiteral(" "));
    QStringList line;
    int lineWidth = 0;
    // Takes one line; the words it hands on start the next.
    auto takeLine = [&] {
        QStringList carried;
        // Each width is rounded (half a twip) and kerning may tighten or widen
        // a line a little: only a line that close to the width is measured
        // whole, which spares measuring most lines twice.
        const bool surelyFits = lineWidth + 2 * static_cast<int>(line.size()) <= width;
        while (!surelyFits && line.size() > 1 && measure(line.join(QLatin1Char(' '))) > width)
            carried.prepend(line.takeLast());
        lines.append(line.join(QLatin1Char(' ')));
        line = carried;
        lineWidth = line.isEmpty() ? 0 : measure(line.join(QLatin1Char(' ')));
    };
    for (const QString &word : words) {
        const int wordWidth = measure(word);
        if (wordWidth > width) {
            while (!line.isEmpty())
                takeLine();
            QStringList pieces = splitWord(word, width, measure);
            line = {pieces.takeLast()};
            lineWidth = measure(line.constFirst());
            lines.append(pieces);
            continue;
        }
        while (!line.isEmpty() && lineWidth + blank + wordWidth > width)
            takeLine();
        lineWidth += (line.isEmpty() ? 0 : blank) + wordWidth;
        line.append(word);
    }
    while (!line.isEmpty())
        takeLine();
}

} // namespace

QStringList wrapText(const QString &text, int width, const MeasureWidth &measure)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    plain.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QStringList lines;
    for (const QString &paragraph : plain.split(QLatin1Char('\n')))
        wrapParagraph(paragraph, width, measure, lines);
    return lines;
}

} // namespace report
