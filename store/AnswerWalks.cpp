#include "store/AnswerWalks.h"

#include "store/Database.h"
#include "store/TableCursor.h"
#include "store/sqlcipher.h"

#include <limits>

namespace store {

core::Result<std::unique_ptr<TableCursor>> openAnswers(Database &database)
{
    auto opened = database.OpenRecordset(u"Analise");
    if (!opened)
        return opened.error();
    std::unique_ptr<TableCursor> cursor = std::move(opened).value();
    if (core::Status indexed = cursor->SetIndex(u"PrimaryKey"); !indexed)
        return indexed.error();
    return cursor;
}

namespace {

const QString kValor = QStringLiteral("Valor");

core::Error missingKey(qint64 key)
{
    return core::Error{
        core::Domain::Database, SQLITE_NOTFOUND,
        QStringLiteral("O registro de chave %1 não existe na tabela Analise.").arg(key)};
}

core::Status seekKey(TableCursor &cursor, qint64 key)
{
    if (key < std::numeric_limits<qint16>::min() || key > std::numeric_limits<qint16>::max())
        return missingKey(key);
    return cursor.Seek(u"=", static_cast<qint16>(key));
}

// Steps from the row the cursor stands on through `count` rows, checking that
// they carry the keys first, first + 1, ... Leaves the cursor after the run.
core::Status checkConsecutive(TableCursor &cursor, qint64 first, int count)
{
    for (int i = 0; i < count; ++i) {
        if (cursor.Eof() || cursor.currentKey() != first + i)
            return missingKey(first + i);
        if (core::Status moved = cursor.MoveNext(); !moved)
            return moved;
    }
    return {};
}

core::Status writeRow(TableCursor &cursor, const std::optional<qint16> &value)
{
    if (!value)
        return {};
    if (core::Status s = cursor.Edit(); !s)
        return s;
    if (core::Status s = cursor.SetField(kValor, QVariant::fromValue<int>(*value)); !s)
        return s;
    return cursor.Update();
}

core::Status writeConsecutive(TableCursor &cursor, std::span<const std::optional<qint16>> values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        if (core::Status s = writeRow(cursor, values[i]); !s)
            return s;
        if (core::Status moved = cursor.MoveNext(); !moved)
            return moved;
    }
    return {};
}

} // namespace

core::Result<std::vector<QVariant>> readRun(TableCursor &cursor, int baseKey, int count)
{
    if (core::Status s = seekKey(cursor, baseKey); !s)
        return s.error();
    std::vector<QVariant> values;
    values.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (cursor.Eof() || cursor.currentKey() != baseKey + i)
            return missingKey(baseKey + i);
        auto value = cursor.Field(kValor);
        if (!value)
            return value.error();
        values.push_back(*value);
        if (core::Status moved = cursor.MoveNext(); !moved)
            return moved.error();
    }
    return values;
}

core::Status writeRun(TableCursor &cursor, int baseKey,
                      std::span<const std::optional<qint16>> values)
{
    const int count = static_cast<int>(values.size());
    if (core::Status s = seekKey(cursor, baseKey); !s)
        return s;
    if (core::Status s = checkConsecutive(cursor, baseKey, count); !s)
        return s;
    if (core::Status s = seekKey(cursor, baseKey); !s)
        return s;
    return writeConsecutive(cursor, values);
}

core::Status resetRun(TableCursor &cursor, int baseKey, int count)
{
    auto stored = readRun(cursor, baseKey, count);
    if (!stored)
        return stored.error();
    // A row that holds 0 already is left alone: storing it again would change
    // nothing but cost a durable commit (most "Não" find their run at 0).
    std::vector<std::optional<qint16>> zeros(static_cast<size_t>(count));
    bool anyToWrite = false;
    for (size_t i = 0; i < zeros.size(); ++i) {
        const QVariant &value = (*stored)[i];
        if (value.typeId() != QMetaType::LongLong || value.toLongLong() != 0) {
            zeros[i] = qint16{0};
            anyToWrite = true;
        }
    }
    if (!anyToWrite)
        return {};
    // readRun has just checked the keys.
    if (core::Status s = seekKey(cursor, baseKey); !s)
        return s;
    return writeConsecutive(cursor, zeros);
}

core::Status writeFirstRows(TableCursor &cursor, std::span<const std::optional<qint16>> codes)
{
    const int count = static_cast<int>(codes.size());
    if (core::Status s = cursor.MoveFirst(); !s)
        return s;
    if (core::Status s = checkConsecutive(cursor, 1, count); !s)
        return s;
    if (core::Status s = cursor.MoveFirst(); !s)
        return s;
    return writeConsecutive(cursor, codes);
}

core::Status clearAll(TableCursor &cursor)
{
    if (core::Status s = cursor.MoveFirst(); !s)
        return s;
    while (!cursor.Eof()) {
        if (core::Status s = writeRow(cursor, qint16{0}); !s)
            return s;
        if (core::Status moved = cursor.MoveNext(); !moved)
            return moved;
    }
    return {};
}

} // namespace store
