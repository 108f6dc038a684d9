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

// The distinct values, disconnected, sorted by text: field 0 the identifier expression's value (1
// without one), field 1 TEXT_FIELD. With `extraRows` (their columns named by the two expressions)
// the caller's rows whose text the table lacks, in any case, are added; they are read through a
// clone. Null (the cause in the log) without a table or text expression or when the query fails.
QV_EXPORT RecordsetPtr DistinctValuesGetRS(const ConnectionPtr& connection, const RecordsetPtr& extraRows,
                                           const char* table, const char* textExpr, const char* idExpr = nullptr,
                                           const char* condition = nullptr);
// Hands those values (without the caller's rows) to the auto-fill object and installs it on the
// control. The answer is that of CVelAutoFill::Install: 0 without a table or text expression, a query
// that fails, a missing control or a host without a data factory.
QV_EXPORT int CB_FillDisctinct(ConnectionPtr connection, IUnknown* host, CFlgDataExchange& dx, int id,
                               CVelAutoFill& autoFill, const char* table, const char* textExpr,
                               const char* idExpr = nullptr, const char* condition = nullptr);
// The same with the caller's rows added; 0 without them.
QV_EXPORT int CB_FillDistinct(ConnectionPtr connection, IUnknown* host, CFlgDataExchange& dx, int id,
                              CVelAutoFill& autoFill, const RecordsetPtr& extraRows, const char* table,
                              const char* textExpr, const char* idExpr = nullptr, const char* condition = nullptr);

} // namespace qx::controls
