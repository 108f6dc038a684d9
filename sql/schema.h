#pragma once
// The office database's schema: ordered scripts (sql/office/NNN_name.sql) compiled into the program.
// A database records the scripts it has run in pd_SkryptSchematu, so scripts added later run once on
// databases made before them.

#include "platform/ado/connection.h"

#include <string>
#include <vector>

namespace qx::sql {

struct SchemaScript {
    std::string name;
    std::string text;
};

// The office scripts in the order they run.
std::vector<SchemaScript> officeScripts();

// Runs the scripts the database has not run yet, each in a transaction of its own. Programs that
// start together wait for one another. Throws qx::ado::DbException.
void applyScripts(qx::ado::Connection& connection, const std::vector<SchemaScript>& scripts);

// Creates the database on the server of `serverConnectionString` (whose Initial Catalog is
// ignored) when it is missing; true when it was created. Throws qx::ado::DbException.
bool createDatabaseIfMissing(const std::string& serverConnectionString, const std::string& database);

} // namespace qx::sql
