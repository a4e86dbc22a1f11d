#pragma once

#include "core/Result.h"
#include "store/Statement.h"

#include <QVariant>

#include <array>
#include <memory>
#include <optional>

namespace store {

class Database;
struct TableSchema;

// A table-type record set: a cursor over every row of one table, in key order.
// Reads always go to the file, so a change stored through another cursor is
// seen at once. Each Update stores one row for good; there are no transactions.
class TableCursor {
public:
    ~TableCursor();
    TableCursor(const TableCursor &) = delete;
    TableCursor &operator=(const TableCursor &) = delete;

    // Only "PrimaryKey" exists; setting it places the cursor on the first row.
    core::Status SetIndex(QStringView indexName);
    // Places the cursor on the row with that key. Only "=" is offered. When no
    // row has the key the cursor has no current row, NoMatch() is true and an
    // error is returned, so a caller can never go on writing somewhere else.
    core::Status Seek(QStringView comparison, qint16 key);
    bool NoMatch() const { return noMatch_; }
    core::Status MoveFirst();
    // After the last row the cursor is at the end (Eof), which is no error.
    core::Status MoveNext();
    bool Eof() const { return eof_; }

    core::Status Edit();
    // Assigns a field of the row being edited. Valor takes a 16-bit integer or
    // Null; Data, nome and Ramo take a text or Null.
    core::Status SetField(QStringView field, const QVariant &value);
    core::Status Update();
    // The field of the current row: a number, a text, or a null QVariant.
    core::Result<QVariant> Field(QStringView field) const;

    // The key of the current row, if there is one.
    std::optional<qint64> currentKey() const { return key_; }

private:
    friend class Database;
    TableCursor(std::shared_ptr<Database> database, const TableSchema &schema);
    static core::Result<std::unique_ptr<TableCursor>> open(std::shared_ptr<Database> database,
                                                           const TableSchema &schema);
    core::Status requireCurrentRow() const;
    core::Status moveTo(Statement &query, std::optional<qint64> after);
    void cancelEdit();

    std::shared_ptr<Database> database_;
    const TableSchema &schema_;
    Statement selectFirst_, selectNext_, selectKey_, updateRow_;
    mutable Statement selectFields_;

    std::optional<qint64> key_;
    bool eof_ = false;
    bool noMatch_ = false;
    bool editing_ = false;
    std::array<std::optional<QVariant>, 3> pending_;
};

} // namespace store
