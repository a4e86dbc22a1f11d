#include "report/pdf/PdfSyntax.h"

namespace report::pdf {

namespace {

// Deeper nesting than this is not a file we wrote.
constexpr int kDeepest = 64;

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
}

qsizetype skipBlanks(const QByteArray &text, qsizetype at)
{
    while (at < text.size()) {
        if (text[at] == '%') {
            while (at < text.size() && text[at] != '\n' && text[at] != '\r')
                ++at;
        } else if (isBlank(text[at])) {
            ++at;
        } else {
            break;
        }
    }
    return at;
}

// The end of the run of regular characters (a number, a keyword, a name's
// body) that starts at `at`.
qsizetype tokenEnd(const QByteArray &text, qsizetype at)
{
    while (at < text.size() && !isBlank(text[at]) && !isDelimiter(text[at]))
        ++at;
    return at;
}

bool isUnsigned(const QByteArray &text, qsizetype from, qsizetype to)
{
    if (from >= to)
        return false;
    for (qsizetype i = from; i < to; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

qsizetype literalStringEnd(const QByteArray &text, qsizetype at)
{
    int depth = 0;
    for (qsizetype i = at; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth == 0)
            return i + 1;
    }
    return -1;
}

qsizetype valueEndAt(const QByteArray &text, qsizetype at, int depth);

// The end of the values up to `close` (">>" or "]"), from just after the opening.
qsizetype sequenceEnd(const QByteArray &text, qsizetype at, const char *close, int depth)
{
    if (depth > kDeepest)
        return -1;
    for (;;) {
        at = skipBlanks(text, at);
        if (at >= text.size())
            return -1;
        if (text.mid(at).startsWith(close))
            return at + qsizetype(qstrlen(close));
        at = valueEndAt(text, at, depth + 1);
        if (at < 0)
            return -1;
    }
}

qsizetype valueEndAt(const QByteArray &text, qsizetype at, int depth)
{
    at = skipBlanks(text, at);
    if (at >= text.size())
        return -1;
    switch (text[at]) {
    case '(':
        return literalStringEnd(text, at);
    case '<':
        if (at + 1 < text.size() && text[at + 1] == '<')
            return sequenceEnd(text, at + 2, ">>", depth);
        {
            const qsizetype close = text.indexOf('>', at);
            return close < 0 ? -1 : close + 1;
        }
    case '[':
        return sequenceEnd(text, at + 1, "]", depth);
    case '/':
        return tokenEnd(text, at + 1);
    default:
        if (isDelimiter(text[at]))
            return -1;
    }
    const qsizetype end = tokenEnd(text, at);
    if (!isUnsigned(text, at, end))
        return end;
    // "12 0 R" is one value.
    const qsizetype generation = skipBlanks(text, end);
    const qsizetype generationEnd = tokenEnd(text, generation);
    if (generation == end || !isUnsigned(text, generation, generationEnd))
        return end;
    const qsizetype keyword = skipBlanks(text, generationEnd);
    if (keyword == generationEnd || tokenEnd(text, keyword) != keyword + 1 || text[keyword] != 'R')
        return end;
    return keyword + 1;
}

} // namespace

qsizetype valueEnd(const QByteArray &text, qsizetype at)
{
    return valueEndAt(text, at, 0);
}

QByteArray valueAt(const QByteArray &text, qsizetype at)
{
    const qsizetype start = skipBlanks(text, at);
    const qsizetype end = valueEnd(text, start);
    return end < 0 ? QByteArray() : text.mid(start, end - start);
}

qint64 referencedObject(const QByteArray &value)
{
    const QList<QByteArray> words = value.simplified().split(' ');
    bool numberOk = false;
    bool generationOk = false;
    const qint64 number = words.size() == 3 ? words[0].toLongLong(&numberOk) : -1;
    if (words.size() != 3 || !numberOk || words[2] != "R")
        return -1;
    words[1].toInt(&generationOk);
    return generationOk && number > 0 ? number : -1;
}

QByteArray reference(qint64 object, int generation)
{
    return QByteArray::number(object) + ' ' + QByteArray::number(generation) + " R";
}

QByteArray dateString(const QDateTime &time)
{
    return "(D:" + time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
}

std::optional<QList<QByteArray>> arrayItems(const QByteArray &value)
{
    const QByteArray array = value.trimmed();
    if (!array.startsWith('[') || valueEnd(array, 0) != array.size())
        return std::nullopt;
    QList<QByteArray> items;
    for (qsizetype at = skipBlanks(array, 1); array[at] != ']'; at = skipBlanks(array, at)) {
        const qsizetype end = valueEnd(array, at);
        items.append(array.mid(at, end - at));
        at = end;
    }
    return items;
}

std::optional<Dictionary> Dictionary::parse(const QByteArray &value)
{
    const QByteArray text = value.trimmed();
    if (!text.startsWith("<<") || valueEnd(text, 0) != text.size())
        return std::nullopt;
    Dictionary dictionary;
    for (qsizetype at = skipBlanks(text, 2); !text.mid(at).startsWith(">>");
         at = skipBlanks(text, at)) {
        if (text[at] != '/')
            return std::nullopt;
        const qsizetype keyEnd = valueEnd(text, at);
        const qsizetype valueStart = skipBlanks(text, keyEnd);
        const qsizetype end = valueEnd(text, valueStart);
        if (end < 0 || text.mid(valueStart).startsWith(">>"))
            return std::nullopt;
        dictionary.entries_.append(
            {text.mid(at, keyEnd - at), text.mid(valueStart, end - valueStart)});
        at = end;
    }
    return dictionary;
}

bool Dictionary::contains(const QByteArray &key) const
{
    for (const auto &entry : entries_) {
        if (entry.first == key)
            return true;
    }
    return false;
}

QByteArray Dictionary::value(const QByteArray &key) const
{
    for (const auto &entry : entries_) {
        if (entry.first == key)
            return entry.second;
    }
    return {};
}

qint64 Dictionary::integer(const QByteArray &key) const
{
    bool ok = false;
    const qint64 number = value(key).toLongLong(&ok);
    return ok ? number : -1;
}

void Dictionary::set(const QByteArray &key, const QByteArray &value, const QByteArray &before)
{
    qsizetype place = entries_.size();
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first == key) {
            entries_[i].second = value;
            return;
        }
        if (!before.isEmpty() && entries_[i].first == before && place == entries_.size())
            place = i;
    }
    entries_.insert(place, {key, value});
}

QByteArray Dictionary::toBytes() const
{
    QByteArray bytes = "<<\n";
    for (const auto &entry : entries_)
        bytes += entry.first + ' ' + entry.second + '\n';
    return bytes + ">>";
}

} // namespace report::pdf
