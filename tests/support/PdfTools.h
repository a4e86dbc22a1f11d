#pragma once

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

// Page sizes in points, as `pdfinfo -f 1 -l N` lists them.
QList<QSizeF> pdfPageSizes(const QString &pdfInfo);

// One word of a PDF and its box, as `pdftotext -bbox` finds it.
struct PdfWord {
    int page; // 1 for the first page
    QString text;
    double left;  // points from the page's left edge
    double top;   // points from the page's top edge
    double right; // points from the page's left edge
};
QList<PdfWord> pdfWords(const QString &pdf);

// The file rewritten by `qpdf --qdf --object-streams=disable`: every object in
// plain text, streams uncompressed, only the objects the document still uses.
// Empty when qpdf could not read it.
QByteArray qdfText(const QString &pdf);

// The value of a field of `pdfinfo` ("Title", "Subject", "PDF version", ...).
QString pdfInfoField(const QString &pdfInfo, const QString &field);

} // namespace testing
