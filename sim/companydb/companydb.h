#pragma once
// The company database of a sibling accounting program, as our stand-in programs and the tests of
// the control library's dictionary fillers use it: ordered scripts (sim/companydb/sql/NNN_name.sql)
// compiled into the program, each run once per database and recorded there as the office
// database's scripts are (sql/schema.h). Later scripts extend the same schema.

#include "platform/ado/connection.h"
#include "sql/schema.h"

#include <string>
#include <vector>

namespace qx::sim {

// The company database's scripts in the order they run.
std::vector<qx::sql::SchemaScript> companyScripts();

// The version a company database has once every script ran: "1.<number of the newest script>".
std::string companySchemaVersion();

// Runs the scripts the database on the connection has not run yet. Throws qx::ado::DbException.
void applyCompanySchema(qx::ado::Connection& connection);

// Creates the database on the server of `serverConnectionString` (its Initial Catalog is ignored)
// when it is missing and brings it up to date; true when it was created. Throws qx::ado::DbException.
bool createCompanyDatabase(const std::string& serverConnectionString, const std::string& database);

// Makes `database` on the server as a copy of the company database `model`, which nobody may be
// connected to; many companies are made this way at the cost of one. Throws qx::ado::DbException.
void copyCompanyDatabase(const std::string& serverConnectionString, const std::string& model,
                         const std::string& database);

} // namespace qx::sim
