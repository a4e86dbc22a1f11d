#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The document information of an archived PDF (PDF/A-1b): the Info
// dictionary and the XMP metadata say the same, as the standard asks.
namespace report {

struct PdfDocumentInfo {
    QString title;
    QString subject; // left out when empty
    QString creator;
    QString producer;
    QDateTime created; // whole seconds, UTC
};

// The PDF with an incremental update appended that replaces its Info
// dictionary and its XMP metadata stream by ones made from `info`, keeping
// its PDF/A-1b identification. Everything before the update stays byte for
// byte. Empty when `original` is not a document written the way Qt writes
// it: classic cross-reference tables, a trailer with /Info and /ID, a
// catalog with /Metadata.
QByteArray withDocumentInfo(const QByteArray &original, const PdfDocumentInfo &info);

} // namespace report
