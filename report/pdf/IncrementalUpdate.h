#pragma once

#include "report/pdf/PdfFile.h"

#include <QByteArray>
#include <QList>

// The one writer of an incremental update: new and replaced objects appended
// to a finished PDF, with a cross-reference table for them and a trailer
// whose /Prev is the file's last table. The bytes of the file stay as they
// were, in front. The document information and the signature are each
// appended as one update.
namespace report::pdf {

class IncrementalUpdate {
public:
    // `file` must outlive the update.
    explicit IncrementalUpdate(const PdfFile &file);

    // A number no object of the file uses yet, for a new object: one after
    // the other, from the file's /Size.
    qint64 newObjectNumber();
    // Puts object `number` in the update: a new one, or the file's own object
    // replaced, under its generation. It is written "number generation obj
    // value endobj"; a stream comes after its dictionary inside `value`.
    void write(qint64 number, const QByteArray &value);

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
    qint64 firstNew_; // the file's /Size: where the new objects' numbers start
    qint64 size_;     // the update's /Size
    QList<Written> objects_;
};

} // namespace report::pdf
