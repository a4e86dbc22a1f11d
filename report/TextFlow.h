#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Breaking a text into lines that fit a width, as a page measures them.
namespace report {

// Width of a text in twips, in the font the lines will be drawn in.
using MeasureWidth = std::function<int(const QString &text)>;

// The lines of `text` no wider than `width`: a line break of the text starts
// a new line (an empty one stays, as an empty line), lines break between
// words, and a word wider than the line is split between characters, so that
// nothing is cut. Blanks where a line breaks are dropped; tabs are blanks.
QStringList wrapText(const QString &text, int width, const MeasureWidth &measure);

} // namespace report
