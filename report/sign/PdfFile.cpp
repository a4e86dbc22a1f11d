#include "report/sign/PdfFile.h"

#include <QSet>

#include <algorithm>

namespace report::sign::pdf {

namespace {

// A chain longer than this is a loop or not a file we wrote.
constexpr int kLongestChain = 1000;

// The unsigned integer at `at` (after blanks), or -1; `at` moves past it.
qint64 unsignedAt(const QByteArray &text, qsizetype &at)
{
    const QByteArray token = valueAt(text, at);
    bool ok = false;
    const qint64 number = token.toLongLong(&ok);
    if (!ok || number < 0 || token.startsWith('+'))
        return -1;
    at = valueEnd(text, at);
    return number;
}

bool keywordAt(const QByteArray &text, qsizetype &at, const QByteArray &keyword)
{
    if (valueAt(text, at) != keyword)
        return false;
    at = valueEnd(text, at);
    return true;
}

qint64 numberValue(const Dictionary &dictionary, const QByteArray &key)
{
    bool ok = false;
    const qint64 number = dictionary.value(key).toLongLong(&ok);
    return ok ? number : -1;
}

QByteArray xrefLine(qint64 offset, int generation)
{
    return QByteArray::number(offset).rightJustified(10, '0') + ' ' +
           QByteArray::number(generation).rightJustified(5, '0') + " n \n";
}

} // namespace

std::optional<PdfFile> PdfFile::read(const QByteArray &bytes)
{
    PdfFile file;
    file.bytes_ = bytes;
    const qsizetype startxref = bytes.lastIndexOf("startxref");
    if (!bytes.startsWith("%PDF-") || startxref < 0)
        return std::nullopt;
    qsizetype at = startxref + 9;
    file.lastTable_ = unsignedAt(bytes, at);
    QSet<qint64> seen;
    for (qint64 table = file.lastTable_; table >= 0;) {
        Dictionary trailer;
        if (seen.size() > kLongestChain || seen.contains(table) || !file.readTable(table, trailer))
            return std::nullopt;
        seen.insert(table);
        if (seen.size() == 1)
            file.trailer_ = trailer;
        table = trailer.contains("/Prev") ? numberValue(trailer, "/Prev") : -1;
        if (trailer.contains("/Prev") && table < 0)
            return std::nullopt;
    }
    if (numberValue(file.trailer_, "/Size") <= 0 || seen.isEmpty())
        return std::nullopt;
    return file;
}

bool PdfFile::readTable(qint64 tableAt, Dictionary &trailer)
{
    if (tableAt >= bytes_.size())
        return false;
    qsizetype at = qsizetype(tableAt);
    if (!keywordAt(bytes_, at, "xref"))
        return false;
    while (!keywordAt(bytes_, at, "trailer")) {
        const qint64 first = unsignedAt(bytes_, at);
        const qint64 count = unsignedAt(bytes_, at);
        // Each entry takes 20 bytes: a larger count is a damaged table.
        if (first < 0 || count < 0 || count > (bytes_.size() - at) / 18)
            return false;
        for (qint64 number = first; number < first + count; ++number) {
            const qint64 offset = unsignedAt(bytes_, at);
            const qint64 generation = unsignedAt(bytes_, at);
            const QByteArray kind = valueAt(bytes_, at);
            if (offset < 0 || generation < 0 || generation > 65535 || (kind != "n" && kind != "f"))
                return false;
            at = valueEnd(bytes_, at);
            if (!entries_.contains(number))
                entries_.insert(number, {kind == "n" ? offset : -1, int(generation)});
        }
    }
    const std::optional<Dictionary> dictionary = Dictionary::parse(valueAt(bytes_, at));
    if (!dictionary)
        return false;
    trailer = *dictionary;
    return true;
}

QByteArray PdfFile::object(qint64 number) const
{
    const Entry entry = entries_.value(number);
    if (entry.offset < 0 || entry.offset >= bytes_.size())
        return {};
    qsizetype at = qsizetype(entry.offset);
    if (unsignedAt(bytes_, at) != number || unsignedAt(bytes_, at) != entry.generation ||
        !keywordAt(bytes_, at, "obj"))
        return {};
    return valueAt(bytes_, at);
}

int PdfFile::generation(qint64 number) const
{
    return entries_.value(number).generation;
}

QByteArray PdfFile::resolved(const QByteArray &value) const
{
    const qint64 number = referencedObject(value);
    return number < 0 ? value : object(number);
}

IncrementalUpdate::IncrementalUpdate(const PdfFile &file)
    : file_(file), size_(numberValue(file.trailer(), "/Size"))
{
}

qint64 IncrementalUpdate::newObject()
{
    return size_++;
}

void IncrementalUpdate::write(qint64 number, int generation, const QByteArray &value)
{
    objects_.append({number, generation, value});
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
    // One subsection for each run of consecutive numbers.
    for (qsizetype i = 0; i < sorted.size();) {
        qsizetype end = i + 1;
        while (end < sorted.size() && sorted[end].number == sorted[end - 1].number + 1)
            ++end;
        out += QByteArray::number(sorted[i].number) + ' ' + QByteArray::number(end - i) + '\n';
        for (; i < end; ++i)
            out += xrefLine(sorted[i].offset, sorted[i].generation);
    }
    Dictionary trailer = file_.trailer();
    trailer.set("/Size", QByteArray::number(size_));
    trailer.set("/Prev", QByteArray::number(file_.lastTable()));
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

} // namespace report::sign::pdf
