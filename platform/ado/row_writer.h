#pragma once
// Writing a recordset's changed rows to their base tables: only the changed fields of changed rows,
// found by the table's key and, for updates, by the original values of the changed fields, so that a
// row another user changed or removed meanwhile is not overwritten but reported as a conflict.

#include "platform/ado/connection.h"
#include "platform/ado/row_store.h"

#include <vector>

namespace qx::ado {

// Writes the rows in one transaction (a level of the connection inside the caller's). A server error rolls back
// everything and is raised with the rows untouched. Rows that met a conflict stay pending and are
// marked; every other row counts as written. Returns the rows that met a conflict.
std::vector<Row*> writeRows(Connection& connection, RowStore& store, const std::vector<Row*>& rows);

// The rows of several recordsets, each written as above, in order, in one transaction and one round
// trip; with `checkDeferred` the deferred foreign keys are checked at its end, and a refusal is a
// server error like any other. A conflict in one recordset does not stop the others' rows.
struct RowBatch {
    RowStore* store;
    std::vector<Row*> rows;
    std::vector<Row*> conflicts; // filled by writeRowBatches
};
void writeRowBatches(Connection& connection, std::vector<RowBatch>& batches, bool checkDeferred);

} // namespace qx::ado
