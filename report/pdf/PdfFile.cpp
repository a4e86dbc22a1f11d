#include "report/pdf/PdfFile.h"

#include <QSet>

namespace report::pdf {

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

} // namespace

std::optional<PdfFile> PdfFile::read(const QByteArray &bytes)
{
    PdfFile file;
    file.bytes_ = bytes;
    const qsizetype startxref = bytes.lastIndexOf("startxref");
    if (!bytes.startsWith("%PDF-") || startxref < 0)
        return std::nullopt;
    qsizetype at = startxref + 9;
    file.lastTableOffset_ = unsignedAt(bytes, at);
    QSet<qint64> seen;
    for (qint64 table = file.lastTableOffset_; table >= 0;) {
        Dictionary trailer;
        if (seen.size() > kLongestChain || seen.contains(table) || !file.readTable(table, trailer))
            return std::nullopt;
        seen.insert(table);
        if (seen.size() == 1)
            file.trailer_ = trailer;
        table = trailer.contains("/Prev") ? trailer.integer("/Prev") : -1;
        if (trailer.contains("/Prev") && table < 0)
            return std::nullopt;
    }
    if (file.trailer_.integer("/Size") <= 0 || seen.isEmpty())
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

} // namespace report::pdf
