#pragma once

#include <QStringView>

#include <array>

namespace store {

enum class FieldType { SmallInt, Text };

struct FieldSchema {
    const char *name;
    FieldType type;
};

// The two tables of the assessment file. Every SQL text the cursors run is a
// constant here; table and field names given by callers are only looked up.
struct TableSchema {
    const char *name;
    std::array<FieldSchema, 3> fields;
    int fieldCount;
    const char *selectFirst;  // key of the first row in key order
    const char *selectNext;   // ?1 = current key
    const char *selectKey;    // ?1 = key sought
    const char *selectFields; // ?1 = key; one column per field, in field order
    const char *updateRow;    // ?1 = key; per field i: ?(2i+2) assigned flag, ?(2i+3) value
};

const TableSchema *findTable(QStringView name);
int findField(const TableSchema &table, QStringView name); // -1 when unknown

inline constexpr const char *kPrimaryKeyIndex = "PrimaryKey";

// Schema of a new assessment file.
extern const char *const kCreateSchemaSql;
extern const char *const kInsertAnswerRowSql;  // ?1 = key, Valor 0
extern const char *const kInsertCompanyRowSql; // the one company record, all fields Null

} // namespace store
