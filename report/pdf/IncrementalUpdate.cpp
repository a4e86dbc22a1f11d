#include "report/pdf/IncrementalUpdate.h"

#include <algorithm>

namespace report::pdf {

namespace {

QByteArray xrefLine(qint64 offset, int generation)
{
    return QByteArray::number(offset).rightJustified(10, '0') + ' ' +
           QByteArray::number(generation).rightJustified(5, '0') + " n \n";
}

} // namespace

IncrementalUpdate::IncrementalUpdate(const PdfFile &file)
    : file_(file), firstNew_(file.trailer().integer("/Size")), size_(firstNew_)
{
}

qint64 IncrementalUpdate::newObjectNumber()
{
    return size_++;
}

void IncrementalUpdate::write(qint64 number, const QByteArray &value)
{
    objects_.append({number, number < firstNew_ ? file_.generation(number) : 0, value});
}

QByteArray IncrementalUpdate::finish()
{
    QByteArray out = file_.bytes();
    if (!out.endsWith('\n') && !out.endsWith('\r'))
        out += '\n';
    for (Written &object : objects_) {
        object.offset = out.size();
        out += QByteArray::number(object.number) + ' ' + QByteArray::number(object.generation) +
               " obj\n" + object.value + "\nendobj\n";
    }
    QList<Written> sorted = objects_;
    std::sort(sorted.begin(), sorted.end(),
              [](const Written &a, const Written &b) { return a.number < b.number; });
    const qint64 tableAt = out.size();
    out += "xref\n";
    // In the order of their numbers: one subsection for each run of new
    // objects, which are numbered one after the other, and one for each
    // object replaced (even next to another), as the program's files have
    // always had them.
    for (qsizetype i = 0; i < sorted.size();) {
        qsizetype end = i + 1;
        while (end < sorted.size() && sorted[end - 1].number >= firstNew_ &&
               sorted[end].number == sorted[end - 1].number + 1)
            ++end;
        out += QByteArray::number(sorted[i].number) + ' ' + QByteArray::number(end - i) + '\n';
        for (; i < end; ++i)
            out += xrefLine(sorted[i].offset, sorted[i].generation);
    }
    // The last trailer's entries in their order, /Size and /Prev set; a file's
    // first /Prev goes in front of its /ID, where the document information,
    // the first update of the program's files, has always put it.
    Dictionary trailer = file_.trailer();
    trailer.set("/Size", QByteArray::number(size_));
    trailer.set("/Prev", QByteArray::number(file_.lastTableOffset()), "/ID");
    out += "trailer\n" + trailer.toBytes() + "\nstartxref\n" + QByteArray::number(tableAt) +
           "\n%%EOF\n";
    return out;
}

qint64 IncrementalUpdate::offsetOf(qint64 number) const
{
    for (const Written &object : objects_) {
        if (object.number == number)
            return object.offset;
    }
    return -1;
}

} // namespace report::pdf
