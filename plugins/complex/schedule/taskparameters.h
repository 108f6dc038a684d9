#pragma once
// The parameter file of a scheduled complex backup (".cti"): an int32 length and the scrambled text
// (login/archive/scrambler.h). The text's lines, each ended by a line feed:
//   0 the office database's connection string; a password in it is in its scrambled stored form
//   1 working folder, 2 archive folder, 3 compress, 4 all databases, 5 overwrite ("%d"), 6 user id
//   7… one line per database: "Id;Server;SQLUser;SQLPass;LoginSecure;DbName;PdmFullName;"
// SQLPass is always empty: client credentials are looked up in the office database when the backup
// runs. A value's "\", ";" and line feed are written "\\", "\;" and "\n". With "all databases" only
// the office's own line is kept; the clients are the office's clients at the time of the run.
// The file is the user's own (mode 0600), in the program's XDG configuration folder.

#include "platform/ado/connection.h"
#include "plugins/complex/backup/complexbackup.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qx::complex {

struct TaskParameters {
    DatabaseRow office; // the office's own database (id -1): where the backup connects (line 0)
    // Whether the list names the office's own database (its line 7). A list form without it names no
    // database at all; the all-databases form always has it.
    bool officeListed = true;
    std::string workingFolder;
    std::string archiveFolder;
    bool compress = true;
    bool allDatabases = false;
    bool overwrite = true;
    std::int32_t userId = 0;
    // The clients' databases of the list form.
    std::vector<DatabaseRow> clients;
};

// "<config>/velmora-qx/zadania/<task name>.cti".
std::filesystem::path taskParametersPath(const std::string& taskName);

// Throws qx::base::Error when the file cannot be written (a text outside windows-1250 included). The
// office's own line comes first whenever the list names a client.
void writeTaskParameters(const std::filesystem::path& file, const TaskParameters& parameters);
// Throws qx::base::Error (E_FAIL for a file that is not a sound parameter file).
TaskParameters readTaskParameters(const std::filesystem::path& file);

// The connection string of line 0 for the office database, its password in the stored form.
std::string storedConnectionString(const DatabaseRow& office);
// The office's log-in (id -1, no full name) that such a connection string names, its password
// unscrambled. Throws qx::ado::DbException for a text that is no connection string.
DatabaseRow officeOfConnectionString(std::string_view connectionString);

// A connection to the database of the row, with its own log-in. Throws qx::ado::DbException.
std::shared_ptr<ado::Connection> openDatabase(const DatabaseRow& row);

// The password the office keeps for the client's database of the row, given only when the row names
// the server and the login the office keeps for that client: a password never goes to a server or
// a login that an archive or a typed row names instead. Empty when there is none to give.
std::string storedClientPassword(ado::Connection& office, const DatabaseRow& row);

// The databases a run backs up: the office first, then the clients of the list (or, with "all
// databases", every client database the office knows, by full name), each with the credentials the
// office keeps for it now; none when the list names no database. Values reach the database only as
// bound parameters.
std::vector<DatabaseRow> databasesToBackUp(const TaskParameters& parameters, ado::Connection& office);

} // namespace qx::complex
