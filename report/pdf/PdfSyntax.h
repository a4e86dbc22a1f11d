#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <optional>
#include <utility>

// Just enough of the PDF syntax to rewrite a dictionary of a file written by
// Qt: values are kept as the raw bytes they were written with, so that
// whatever is not changed is copied as it was. This library (report/pdf/)
// includes nothing of the report's or of the signature's own.
namespace report::pdf {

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

// A date as a PDF string, in UTC to the second: "(D:20190620100000Z)".
QByteArray dateString(const QDateTime &time);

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
    // The value of `key` as a whole number, or -1 when it is none.
    qint64 integer(const QByteArray &key) const;
    // Replaces the value of `key` where it stands; a new key goes in front
    // of `before`, or at the end when `before` is empty or not there.
    void set(const QByteArray &key, const QByteArray &value, const QByteArray &before = {});

    // One entry a line, in their order.
    QByteArray toBytes() const;

private:
    QList<std::pair<QByteArray, QByteArray>> entries_;
};

} // namespace report::pdf
