#pragma once

#include "report/pdf/PdfSyntax.h"

#include <QByteArray>
#include <QHash>

#include <optional>

// A finished PDF read through its cross-reference tables. Only classic
// tables ("xref" ... "trailer"), as Qt writes them and as an incremental
// update (IncrementalUpdate.h) appends one.
namespace report::pdf {

class PdfFile {
public:
    // Nothing when the file does not start like a PDF or its cross-reference
    // is not a chain of classic tables.
    static std::optional<PdfFile> read(const QByteArray &bytes);

    const QByteArray &bytes() const { return bytes_; }
    // The last trailer: /Size, /Root, /Info, /ID ...
    const Dictionary &trailer() const { return trailer_; }
    // Where the last cross-reference table starts (the file's "startxref").
    qint64 lastTableOffset() const { return lastTableOffset_; }

    // The value of object `number` as written (without a stream that follows
    // it), or empty when the file has no such object.
    QByteArray object(qint64 number) const;
    int generation(qint64 number) const;
    // The object `value` refers to, or `value` itself when it is no reference.
    QByteArray resolved(const QByteArray &value) const;

private:
    struct Entry {
        qint64 offset = -1; // -1: a free entry
        int generation = 0;
    };

    bool readTable(qint64 at, Dictionary &trailer);

    QByteArray bytes_;
    Dictionary trailer_;
    qint64 lastTableOffset_ = -1;
    QHash<qint64, Entry> entries_; // the newest entry of each object
};

} // namespace report::pdf
