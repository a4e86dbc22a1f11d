#pragma once

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace testing {

// Standard output of a tool (poppler's, here), or a null string when it could
// not run or failed.
QString runTool(const QString &program, const QStringList &arguments);

// The number of pages `pdfinfo` reports, or -1 when it names none.
int pdfPageCount(const QString &pdfInfo);

// A word of a PDF with its box in points from the page's top left corner, as
// `pdftotext -bbox` finds it; pages count from 1.
struct PdfWord {
    int page;
    QString text;
    double left;
    double top;
    double right;
    double bottom;
};
QList<PdfWord> pdfWords(const QString &pdf);

// Page `page` (from 1) of a PDF drawn by pdftoppm at `dotsPerInch`, in grey
// or in colour; a null image when it could not be drawn.
QImage pdfPageImage(const QString &pdf, int page, int dotsPerInch, bool grey);

// Page sizes in points, as `pdfinfo -f 1 -l N` lists them.
QList<QSizeF> pdfPageSizes(const QString &pdfInfo);

// The file rewritten by `qpdf --qdf --object-streams=disable`: every object in
// plain text, streams uncompressed, only the objects the document still uses.
// Empty when qpdf could not read it.
QByteArray qdfText(const QString &pdf);

// The value of a field of `pdfinfo` ("Title", "Subject", "PDF version", ...).
QString pdfInfoField(const QString &pdfInfo, const QString &field);

} // namespace testing
