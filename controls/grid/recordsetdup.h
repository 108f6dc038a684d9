#pragma once
// A copy of a recordset in memory, bound to no database: its fields and all of its rows, or only the
// rows its filter shows.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"

namespace qx::controls {

// Gives `target` (created when empty, emptied when null `source`) the fields of `source` and copies
// of its rows, identifier (adGUID) fields left empty; with `wholeSource` the rows its filter hides
// too. Both end at the source's position and the source keeps its filter, also when the copy fails.
// Raises ado::DbException; the target may then hold part of the rows.
QV_EXPORT void DupcliacateRecordset(const RecordsetPtr& source, RecordsetPtr& target, int wholeSource);

// Closes `target` when open and gives it the fields of `source` (name, type, size and attributes, in
// order) in place of its own; no rows. Raises ado::DbException.
QV_EXPORT void CopyRsFieldDefs(ado::Recordset& source, ado::Recordset& target);

// Opens `target` without a source when closed and replaces its rows by copies of the rows `source`
// shows, identifier fields left empty; both end at the source's position. Raises ado::DbException.
QV_EXPORT void CopyRsRows(ado::Recordset& source, ado::Recordset& target);

} // namespace qx::controls
