#pragma once
// The starting rows of a new company database: recordsets in the XML rowset format, one per table,
// named after the table ("pd_Parametr.xml"; the table name ends at the file name's first dot).

#include "dbman/core/events.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"

#include <string>
#include <vector>

namespace qx::dbman {

struct DefaultTable {
    std::string fileName;
    std::string xml;
};

// The office database's starting rows, compiled in, in the order of their file names.
std::vector<DefaultTable> officeDefaultData();

// Copies every file into its table, reporting the share of files done and, per file, of its rows.
// A file that cannot be read or a table that refuses its rows stops the import with the cause.
void importDefaultData(ado::Connection& connection, const std::vector<DefaultTable>& tables, CDbEvents& events);

// Copies the rows into the table in one batch, field by field by name (fields the table lacks are
// left out, and columns the rows lack get their defaults); identity values are kept as given and the
// table's sequences then go on after the largest. How many rows went in.
long copyRecordsetToTable(ado::Connection& connection, ado::Recordset& source, const std::string& table,
                          CDbEvents& events);

} // namespace qx::dbman
