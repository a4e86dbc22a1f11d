#pragma once

// The laudo's values in the assessment file, in tables of their own beside
// Analise and Parametro, which keep their shape:
//
//   Laudo        one row (Codigo 1): the company's identification and who signs
//   LaudoAgente  one row per agent found, keyed by its hazard number (1..15)
//   LaudoInspecao         one row (Codigo 1): the days of the inspection, the scope
//   LaudoGrupo            one row per group of workers assessed, keyed by its id
//   LaudoExposto          one row per agent and group exposed to it
//   LaudoAgenteExposicao  an agent's routes of exposure and minutes a day
//
// A file made before the laudo has none of these tables, one saved by the
// first laudo only the first two; the missing ones are added by the next
// save, so until then the file is only read. Such a file's text of the sectors
// and functions (Laudo.SetoresFuncoes) is read as the activities of a first
// group; a save writes there a text of the groups, one a line. The choices (profession, kind of
// exposure, conclusion) are stored as their number in the order of
// catalogue/LaudoTerms.h, Null when none was chosen.
#include "core/Result.h"
#include "store/LaudoRecord.h"

namespace store {

class Database;

// The laudo stored in the file, its agents in hazard order; an empty record
// when the file has no laudo tables yet (nothing is written then). Laudo
// tables of another shape, or a stored value this program never writes (a
// hazard outside 1..15, a choice number past the last), are an error.
core::Result<LaudoRecord> readLaudo(Database &database);

// Stores `laudo` in place of what was stored, in one transaction: all of it or
// none. A save adds the missing tables in that same transaction. An agent
// outside 1..15, two agents of one hazard, a choice outside its list, a group
// exposed that is not listed, or a number out of its range is refused before
// anything is written.
core::Status saveLaudo(Database &database, const LaudoRecord &laudo);

} // namespace store
