#pragma once

#include "report/sign/PdfSyntax.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <optional>

// A finished PDF read through its cross-reference tables, and an incremental
// update appended to it. Only classic tables ("xref" ... "trailer"), as Qt
// writes them and as the document information update appends one.
namespace report::sign::pdf {

class PdfFile {
public:
    // Nothing when the file does not start like a PDF or its cross-reference
    // is not a chain of classic tables.
    static std::optional<PdfFile> read(const QByteArray &bytes);

    const QByteArray &bytes() const { return bytes_; }
    // The last trailer: /Size, /Root, /Info, /ID ...
    const Dictionary &trailer() const { return trailer_; }
    // Where the last cross-reference table starts (the file's "startxref").
    qint64 lastTable() const { return lastTable_; }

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
    qint64 lastTable_ = -1;
    QHash<qint64, Entry> entries_; // the newest entry of each object
};

// New and changed objects appended to a file, with a cross-reference table
// for them and a trailer whose /Prev is the file's last table. The bytes of
// the file stay as they were, in front.
class IncrementalUpdate {
public:
    explicit IncrementalUpdate(const PdfFile &file);

    // A number no object of the file uses yet.
    qint64 newObject();
    // `value` is written as "number generation obj value endobj"; a stream
    // comes after its dictionary inside `value`.
    void write(qint64 number, int generation, const QByteArray &value);

    // The whole updated file.
    QByteArray finish();
    // Where object `number` starts in what finish() gave, or -1.
    qint64 offsetOf(qint64 number) const;

private:
    struct Written {
        qint64 number;
        int generation;
        QByteArray value;
        qint64 offset = -1;
    };

    const PdfFile &file_;
    qint64 size_;
    QList<Written> objects_;
};

} // namespace report::sign::pdf
