#pragma once
// The recordset in which a complex task receives its databases ("Id", "Server", "SQLUser",
// "SQLPass", "DbName", "LoginSecure", "PdmFullName"; the password plain), made from rows and read
// back into them.

#include "platform/ado/recordset.h"
#include "plugins/complex/backup/complexbackup.h"

#include <memory>
#include <vector>

namespace qx::complex {

std::shared_ptr<ado::Recordset> databasesRecordset(const std::vector<DatabaseRow>& rows);

// A field as text (empty for null) and as a truth value (false for null).
std::string fieldText(ado::Recordset& rs, const char* name);
bool fieldBool(ado::Recordset& rs, const char* name);

// Every row of the recordset, from its first; the fields are read by name.
std::vector<DatabaseRow> databaseRows(ado::Recordset& databases);

} // namespace qx::complex
