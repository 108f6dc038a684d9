#pragma once
// The office database's schema: ordered scripts (sql/office/NNN_name.sql) compiled into the program,
// and the runner of scripts. A database records the scripts it has run in pd_SkryptSchematu, so
// scripts added later run once on databases made before them, and the programmable objects they
// made in pd_ObiektSchematu, so that what its users added can be told from the system's own.
//
// A script is cut into batches at lines that say "go" (in any case, alone on their line); each
// batch goes to the server as one text, and a batch may hold several statements.

#include "platform/ado/connection.h"
#include "platform/dbsrv/objects.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qx::sql {

struct SchemaScript {
    std::string name;
    std::string text;
};

// How far a running script has got, after each batch: the share of its text run, 0 to 100.
class ScriptProgress {
public:
    virtual ~ScriptProgress() = default;
    virtual void scriptProgress(long percent) = 0;
};

struct ScriptBatch {
    std::string text;
    int firstLine = 1;    // of the script, from 1
    std::size_t end = 0;  // bytes of the script up to the end of the batch's "go" line
};

// The batches of a script in order; text after the last "go" is the last batch, and batches of
// white space alone are left out.
std::vector<ScriptBatch> scriptBatches(std::string_view text);

// Runs the batches one after another. A failing batch raises its qx::ado::DbException with the
// script's name and the line of the failure put before the server's words; later batches do not run.
void runScript(qx::ado::Connection& connection, const SchemaScript& script, ScriptProgress* progress = nullptr);

// The scripts (*.sql) of a folder of the program's resources, in the order of their names.
std::vector<SchemaScript> resourceScripts(std::string_view folder);

// The office scripts in the order they run.
std::vector<SchemaScript> officeScripts();

// Whether the script joins tables by their keys ("NNN_name_relacje.sql"). A new database runs these
// after its starting rows are written, so that the rows go in whatever the order of their tables;
// an upgrade runs every script in the order of the names.
bool isRelationScript(const SchemaScript& script);

// The names of the scripts the database has run; none when it keeps no record.
std::set<std::string> recordedScripts(qx::ado::Connection& connection);
// The same, making the record tables when they are missing.
std::set<std::string> scriptsRun(qx::ado::Connection& connection);
// Runs the script and records it, with the programmable objects it made, in the caller's transaction.
void runAndRecord(qx::ado::Connection& connection, const SchemaScript& script, ScriptProgress* progress = nullptr);
// The programmable objects that scripts made (read only: for a database from before the record of
// objects, everything it holds, as scriptsRun will record it).
std::set<qx::dbsrv::ObjectName> scriptObjects(qx::ado::Connection& connection);

// Runs the scripts the database has not run yet, each in a transaction of its own. Programs that
// start together wait for one another. Throws qx::ado::DbException.
void applyScripts(qx::ado::Connection& connection, const std::vector<SchemaScript>& scripts);

// Creates the database on the server of `serverConnectionString` (whose Initial Catalog is
// ignored) when it is missing; true when it was created. Throws qx::ado::DbException.
bool createDatabaseIfMissing(const std::string& serverConnectionString, const std::string& database);

} // namespace qx::sql
