#pragma once

// The laudo's tables in the assessment file: their creation statements and the
// check that a file's tables are these. Every SQL text here is a constant.
#include "core/Result.h"

struct sqlite3;

namespace store {

enum class LaudoTablesState {
    Absent,         // a file made before the laudo: none of its tables is there
    WithoutTheWork, // the first two tables only, as the first laudo saved them
    Present,        // every table, each exactly of the shape below
};

// Whether the file holds the laudo's tables; an error when it holds only some
// of a generation of them (Laudo and LaudoAgente; LaudoInspecao, LaudoGrupo,
// LaudoExposto and LaudoAgenteExposicao, which came later), or one of another
// shape (a column missing, added, renamed or of another type), which the laudo
// is never read from nor written into.
core::Result<LaudoTablesState> laudoTablesState(sqlite3 *db);

// Adds Laudo and LaudoAgente; run inside the transaction that writes their
// first rows.
core::Status createLaudoTables(sqlite3 *db);
// Adds the tables of the inspection and the work, in that same way.
core::Status createWorkTables(sqlite3 *db);

// Runs one of the constant statements below that returns no row.
core::Status runStatement(sqlite3 *db, const char *sql);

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

// ?1 first day, ?2 last day ("yyyy-MM-dd" or Null), ?3 scope; selected in
// the same order.
extern const char *const kSelectInspectionSql;
extern const char *const kReplaceInspectionSql;
// ?1 id, ?2 sector, ?3 function, ?4 workers (Null when not given),
// ?5 activities; selected in the same order, by id.
extern const char *const kSelectGroupsSql;
extern const char *const kDeleteGroupsSql;
extern const char *const kInsertGroupSql;
// ?1 hazard, ?2 group id; selected in the same order.
extern const char *const kSelectExposedSql;
extern const char *const kDeleteExposedSql;
extern const char *const kInsertExposedSql;
// ?1 hazard, ?2 routes, ?3 minutes a day (each Null when not given);
// selected in the same order.
extern const char *const kSelectAgentExposuresSql;
extern const char *const kDeleteAgentExposuresSql;
extern const char *const kInsertAgentExposureSql;

} // namespace store
