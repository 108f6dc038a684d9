#pragma once
// Type-ahead proposals for an edit or combo box of a dialog: the distinct values of one text
// expression of a table, handed with the host's data factory to the auto-fill object, which then
// completes what the user types. The table (a FROM clause), the expressions and the condition are the
// caller's SQL, inserted as written; values typed by users never reach them.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"
#include "controls/dialogs/dataexchange.h"
#include "platform/com/unknown.h"

namespace qx::controls {

class CVelAutoFill;

// The distinct values of the expression, sorted by text (field 0 the identifier expression's value,
// 1 without one), handed to the auto-fill object, which is installed on the control. The answer is
// that of CVelAutoFill::Install: 0 without a table or text expression, a query that fails, a
// missing control or a host without a data factory.
QV_EXPORT int CB_FillDisctinct(IDispatch* connection, IUnknown* host, CFlgDataExchange& dx, int id,
                               CVelAutoFill& autoFill, const char* table, const char* textExpr,
                               const char* idExpr = nullptr, const char* condition = nullptr);
// The same with the caller's rows (their columns named by the two expressions) whose text the table
// lacks, in any case, added; they are read through a clone. 0 without them.
QV_EXPORT int CB_FillDistinct(IDispatch* connection, IUnknown* host, CFlgDataExchange& dx, int id,
                              CVelAutoFill& autoFill, RecordsetPtr& extraRows, const char* table,
                              const char* textExpr, const char* idExpr = nullptr, const char* condition = nullptr);

} // namespace qx::controls
