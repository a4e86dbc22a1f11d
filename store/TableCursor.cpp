#include "store/TableCursor.h"

#include "store/Database.h"
#include "store/TableSchema.h"
#include "store/sqlcipher.h"

#include <limits>

namespace store {

namespace {

core::Error noCurrentRow()
{
    return core::Error{core::Domain::Database, SQLITE_NOTFOUND,
                       QStringLiteral("Não há registro atual.")};
}

} // namespace

TableCursor::TableCursor(std::shared_ptr<Database> database, const TableSchema &schema)
    : database_(std::move(database)), schema_(schema)
{
}

TableCursor::~TableCursor() = default;

core::Result<std::unique_ptr<TableCursor>> TableCursor::open(std::shared_ptr<Database> database,
                                                             const TableSchema &schema)
{
    sqlite3 *db = database->handle();
    std::unique_ptr<TableCursor> cursor(new TableCursor(std::move(database), schema));
    struct Slot {
        Statement *statement;
        const char *sql;
    };
    for (Slot slot : {Slot{&cursor->selectFirst_, schema.selectFirst},
                      Slot{&cursor->selectNext_, schema.selectNext},
                      Slot{&cursor->selectKey_, schema.selectKey},
                      Slot{&cursor->selectFields_, schema.selectFields},
                      Slot{&cursor->updateRow_, schema.updateRow}}) {
        auto prepared = Statement::prepare(db, slot.sql);
        if (!prepared)
            return prepared.error();
        *slot.statement = std::move(prepared).value();
    }
    if (core::Status first = cursor->MoveFirst(); !first)
        return first.error();
    return cursor;
}

core::Status TableCursor::SetIndex(QStringView indexName)
{
    if (indexName != QLatin1StringView(kPrimaryKeyIndex))
        return core::Error{core::Domain::Database, SQLITE_ERROR,
                           QStringLiteral("Índice desconhecido: %1").arg(indexName)};
    return MoveFirst();
}

core::Status TableCursor::moveTo(Statement &query, std::optional<qint64> after)
{
    cancelEdit();
    if (after)
        query.bindInt(1, *after);
    auto row = query.step();
    if (!row) {
        query.reset();
        return row.error();
    }
    if (*row) {
        key_ = query.columnInt(0);
        eof_ = false;
    } else {
        key_.reset();
        eof_ = true;
    }
    query.reset();
    return {};
}

core::Status TableCursor::MoveFirst()
{
    noMatch_ = false;
    return moveTo(selectFirst_, std::nullopt);
}

core::Status TableCursor::MoveNext()
{
    if (!key_)
        return noCurrentRow();
    const qint64 from = *key_;
    if (core::Status moved = moveTo(selectNext_, key_); !moved)
        return moved;
    // Rows out of key order (a damage this engine's integrity check does not
    // see) could hand back a key that is not larger: stop rather than circle.
    if (key_ && *key_ <= from) {
        key_.reset();
        return core::Error{core::Domain::Database, SQLITE_CORRUPT,
                           QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT))};
    }
    return {};
}

core::Status TableCursor::Seek(QStringView comparison, qint16 key)
{
    if (comparison != u"=")
        return core::Error{core::Domain::Database, SQLITE_ERROR,
                           QStringLiteral("Comparação não suportada: %1").arg(comparison)};
    cancelEdit();
    selectKey_.bindInt(1, key);
    auto row = selectKey_.step();
    selectKey_.reset();
    if (!row)
        return row.error();
    eof_ = false;
    if (!*row) {
        key_.reset();
        noMatch_ = true;
        return core::Error{core::Domain::Database, SQLITE_NOTFOUND,
                           QStringLiteral("O registro de chave %1 não existe na tabela %2.")
                               .arg(key)
                               .arg(QLatin1StringView(schema_.name))};
    }
    key_ = key;
    noMatch_ = false;
    return {};
}

core::Status TableCursor::requireCurrentRow() const
{
    if (!key_)
        return noCurrentRow();
    return {};
}

core::Status TableCursor::Edit()
{
    if (core::Status current = requireCurrentRow(); !current)
        return current;
    cancelEdit();
    editing_ = true;
    return {};
}

void TableCursor::cancelEdit()
{
    editing_ = false;
    pending_.fill(std::nullopt);
}

core::Status TableCursor::SetField(QStringView field, const QVariant &value)
{
    const int index = findField(schema_, field);
    if (index < 0)
        return core::Error{core::Domain::Database, SQLITE_ERROR,
                           QStringLiteral("Campo desconhecido: %1").arg(field)};
    if (!editing_)
        return core::Error{core::Domain::Database, SQLITE_MISUSE,
                           QStringLiteral("O registro não está em edição.")};

    const FieldSchema &schema = schema_.fields[static_cast<size_t>(index)];
    QVariant stored;
    if (!value.isNull()) {
        if (schema.type == FieldType::SmallInt) {
            bool isNumber = false;
            const qlonglong number = value.toLongLong(&isNumber);
            const bool integral =
                value.typeId() != QMetaType::QString && value.typeId() != QMetaType::Double;
            if (!isNumber || !integral)
                return core::Error{core::Domain::Database, SQLITE_MISMATCH,
                                   QStringLiteral("O campo %1 aceita apenas números inteiros.")
                                       .arg(QLatin1StringView(schema.name))};
            if (number < std::numeric_limits<qint16>::min() ||
                number > std::numeric_limits<qint16>::max())
                return core::Error{core::Domain::Database, SQLITE_RANGE,
                                   QStringLiteral("O valor %1 está fora do intervalo do campo %2.")
                                       .arg(number)
                                       .arg(QLatin1StringView(schema.name))};
            stored = QVariant::fromValue<qlonglong>(number);
        } else {
            if (value.typeId() != QMetaType::QString)
                return core::Error{core::Domain::Database, SQLITE_MISMATCH,
                                   QStringLiteral("O campo %1 aceita apenas texto.")
                                       .arg(QLatin1StringView(schema.name))};
            stored = value;
        }
    }
    pending_[static_cast<size_t>(index)] = stored;
    return {};
}

core::Status TableCursor::Update()
{
    if (!editing_)
        return core::Error{core::Domain::Database, SQLITE_MISUSE,
                           QStringLiteral("Atualização sem edição do registro.")};
    if (core::Status current = requireCurrentRow(); !current)
        return current;

    updateRow_.bindInt(1, *key_);
    bool anyAssigned = false;
    for (int i = 0; i < schema_.fieldCount; ++i) {
        const auto &value = pending_[static_cast<size_t>(i)];
        updateRow_.bindInt(2 * i + 2, value ? 1 : 0);
        anyAssigned = anyAssigned || value.has_value();
        if (value) {
            if (core::Status bound = updateRow_.bindVariant(2 * i + 3, *value); !bound) {
                updateRow_.reset();
                return bound;
            }
        }
    }
    cancelEdit();
    if (!anyAssigned) {
        // Nothing was assigned: the row stays exactly as stored.
        updateRow_.reset();
        return {};
    }
    if (core::Status written = updateRow_.execute(); !written)
        return written;
    if (sqlite3_changes(database_->handle()) != 1)
        return core::Error{core::Domain::Database, SQLITE_NOTFOUND,
                           QStringLiteral("O registro de chave %1 não existe mais na tabela %2.")
                               .arg(*key_)
                               .arg(QLatin1StringView(schema_.name))};
    return {};
}

core::Result<QVariant> TableCursor::Field(QStringView field) const
{
    const int index = findField(schema_, field);
    if (index < 0)
        return core::Error{core::Domain::Database, SQLITE_ERROR,
                           QStringLiteral("Campo desconhecido: %1").arg(field)};
    if (core::Status current = requireCurrentRow(); !current)
        return current.error();
    if (editing_ && pending_[static_cast<size_t>(index)])
        return *pending_[static_cast<size_t>(index)];

    auto &query = selectFields_;
    query.bindInt(1, *key_);
    auto row = query.step();
    if (!row) {
        query.reset();
        return row.error();
    }
    if (!*row) {
        query.reset();
        return noCurrentRow();
    }
    QVariant value = query.columnValue(index);
    query.reset();
    return value;
}

} // namespace store
