#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Breaking a text into lines that fit a width, as a page measures them.
namespace report {

// Width of a text in twips, in the font the lines will be drawn in.
using MeasureWidth = std::function<int(const QString &text)>;

// The lines of `text` no wider than `width`: a line break of the text (\n,
// \r\n, \r) starts a new line (an empty one stays, as an empty line), and
// lines break where Unicode allows (UAX #14): between words, after a hyphen,
// after a slash in a path or an address. A word with no break that is wider
// than the line is split between graphemes, so that a letter keeps its
// combining accents and an emoji stays whole; a line is wider than `width`
// only when one grapheme alone is. Nothing is cut: blanks where a line breaks
// are dropped, runs of blanks count as one, tabs are blanks. Each word is
// measured once (its pieces between breaks only where it does not fit the
// line); only lines near the width are measured whole.
QStringList wrapText(const QString &text, int width, const MeasureWidth &measure);

} // namespace report
