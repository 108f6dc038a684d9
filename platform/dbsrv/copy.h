#pragma once
// Whole databases to a file and back (pg_dump and pg_restore in their custom format, run as child
// programs with the connection's own log-in), and copies of a database on its server.

#include "platform/ado/connection.h"

#include <filesystem>
#include <string_view>

namespace qx::dbsrv {

// Writes the database of the connection's server into the file. Throws qx::base::Error with the
// tool's own words when it fails.
void dumpDatabase(ado::Connection& server, std::string_view database, const std::filesystem::path& file);
// Fills an existing, empty database from a dump, in one transaction. Throws qx::base::Error.
void restoreDatabase(ado::Connection& server, const std::filesystem::path& file, std::string_view database);

enum class CopyMethod {
    Template,       // the server copied the files: nobody was connected to the source
    DumpAndRestore, // someone was connected, so the copy went through a dump
};

// Makes `target` a copy of `source`, comment included. The connection must not be on `source`.
CopyMethod copyDatabase(ado::Connection& server, std::string_view source, std::string_view target);

} // namespace qx::dbsrv
