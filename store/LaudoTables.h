#pragma once

// The laudo's tables in the assessment file: their creation statements and the
// check that a file's tables are these. Every SQL text here is a constant.
#include "core/Result.h"

struct sqlite3;

namespace store {

enum class LaudoTablesState {
    Absent,  // a file made before the laudo: neither table is there
    Present, // both tables, each exactly of the shape below
};

// Whether the file holds the laudo's tables; an error when it holds only one
// of them, or one of another shape (a column missing, added, renamed or of
// another type), which the laudo is never read from nor written into.
core::Result<LaudoTablesState> laudoTablesState(sqlite3 *db);

// Adds both tables; run inside the transaction that writes their first rows.
core::Status createLaudoTables(sqlite3 *db);

// Laudo's one row: the texts in the order of LaudoStore's text columns, then
// the profession.
extern const char *const kSelectLaudoSql;
// ?1..?16 the texts, ?17 the profession.
extern const char *const kReplaceLaudoSql;
extern const char *const kSelectLaudoAgentsSql; // in hazard order
extern const char *const kDeleteLaudoAgentsSql;
// ?1 hazard, ?2 exposed, ?3 sources, ?4 exposure, ?5 method, ?6 protection,
// ?7 conclusion, ?8 recommendations; selected in the same order.
extern const char *const kInsertLaudoAgentSql;

} // namespace store
