#pragma once

#include "core/Result.h"

#include <QVariant>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace store {

class Database;
class TableCursor;

// Analise opened on its primary key: the cursor every walk below runs on.
core::Result<std::unique_ptr<TableCursor>> openAnswers(Database &database);

// The three ways the program reaches rows of Analise. Each walk first checks
// that the rows it will step through carry exactly the keys it expects; a
// missing key is reported and nothing is written, never a neighbouring row.
// Each row is then stored on its own, as the cursor's Update does, unless the
// walk runs inside a WriteTransaction, which stores its rows together.

// The run of `count` rows from `baseKey`: reads Valor of each.
core::Result<std::vector<QVariant>> readRun(TableCursor &cursor, int baseKey, int count);

// Writes values[i] into key baseKey + i; an empty value keeps its row as it was.
core::Status writeRun(TableCursor &cursor, int baseKey,
                      std::span<const std::optional<qint16>> values);

// Sets every row of the run to 0; a row holding 0 already is not written
// again. Run it in a WriteTransaction (writeTogether) so that a run is never
// left half reset.
core::Status resetRun(TableCursor &cursor, int baseKey, int count);

// Writes codes[i] into key i + 1 (the first rows of the table); an empty code
// keeps its row.
core::Status writeFirstRows(TableCursor &cursor, std::span<const std::optional<qint16>> codes);

// Sets Valor of every row of the table to 0.
core::Status clearAll(TableCursor &cursor);

} // namespace store
