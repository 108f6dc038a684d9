#pragma once
// Whole databases to a file and back (pg_dump and pg_restore in their custom format, run as child
// programs with the connection's own log-in), and copies of a database on its server.

#include "platform/ado/connection.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qx::dbsrv {

// A long dump or restore watched by its caller, on the caller's thread, about ten times a second.
struct ToolWatch {
    // 0 to 100; a dump's is an estimate from the size of the database's tables.
    std::function<void(long percent)> progress;
    // False stops the tool; the call then throws qx::base::Error with E_ABORT.
    std::function<bool()> keepGoing;
};

// Writes the database of the connection's server into the file. Throws qx::base::Error with the
// tool's own words when it fails. `uncompressed` leaves the compressing to the caller.
void dumpDatabase(ado::Connection& server, std::string_view database, const std::filesystem::path& file,
                  const ToolWatch* watch = nullptr, bool uncompressed = false);
// Fills an existing, empty database from a dump, in one transaction: a failed or stopped restore
// leaves the database as it was. Throws qx::base::Error.
void restoreDatabase(ado::Connection& server, const std::filesystem::path& file, std::string_view database,
                     const ToolWatch* watch = nullptr);

// What a dump file holds, read from its table of contents.
struct DumpContents {
    std::string databaseName;
    std::optional<std::string> comment; // the database's own comment
    std::size_t items = 0;              // entries a restore goes through
};
// Throws qx::base::Error (E_FAIL) for a file that is not a dump.
DumpContents readDumpContents(const std::filesystem::path& file);

enum class CopyMethod {
    Template,       // the server copied the files: nobody was connected to the source
    DumpAndRestore, // someone was connected, so the copy went through a dump
};

// Makes `target` a copy of `source`, comment included. The connection must not be on `source`.
CopyMethod copyDatabase(ado::Connection& server, std::string_view source, std::string_view target);

} // namespace qx::dbsrv
