#pragma once

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>

// Just enough of the PDF syntax to rewrite a dictionary of a file written by
// Qt: values are kept as the raw bytes they were written with, so that
// whatever is not changed is copied as it was.
namespace report::sign::pdf {

// The end (one past the last byte) of the value that starts at `at` after
// any blanks and comments: a number, a name, a string, an array, a
// dictionary, a keyword, or an indirect reference "12 0 R" as one value.
// -1 when the text ends first or is not a value.
qsizetype valueEnd(const QByteArray &text, qsizetype at);

// The value at `at`, without the blanks around it; empty when there is none.
QByteArray valueAt(const QByteArray &text, qsizetype at);

// An indirect reference "12 0 R": its object number, or -1.
qint64 referencedObject(const QByteArray &value);

QByteArray reference(qint64 object, int generation = 0);

// The values of an array "[ ... ]", or nothing when `value` is not one.
std::optional<QList<QByteArray>> arrayItems(const QByteArray &value);

// A dictionary "<< ... >>" as its keys (with their slash) and raw values, in
// the order they were written.
class Dictionary {
public:
    static std::optional<Dictionary> parse(const QByteArray &value);

    bool contains(const QByteArray &key) const;
    // The raw value of `key`, or empty.
    QByteArray value(const QByteArray &key) const;
    // Replaces the value of `key`, or adds it at the end.
    void set(const QByteArray &key, const QByteArray &value);

    // One entry a line, in their order.
    QByteArray toBytes() const;

private:
    QList<std::pair<QByteArray, QByteArray>> entries_;
};

} // namespace report::sign::pdf
