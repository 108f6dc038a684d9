#pragma once
// Databases of a PostgreSQL server as a database administration sees them: existence,
// state (online: accepting connections), a comment per database that any connection can read from
// the catalog, creation, copy, renaming and removal. The connection may be on any database of the
// server; operations on a database need the connection elsewhere (on "master", say).

#include "platform/ado/connection.h"
#include "platform/ado/identifier.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::dbsrv {

inline constexpr std::size_t kMaxDatabaseNameBytes = ado::kMaxDatabaseNameBytes;

// Throws qx::base::Error (E_INVALIDARG) with a Polish text for a name that is empty or that
// ado::databaseNameProblem refuses (longer than the server keeps, not UTF-8, holding a NUL).
void checkDatabaseName(std::string_view name);

struct DatabaseEntry {
    std::string name;
    bool online = true;    // accepts connections
    bool readOnly = false; // its sessions start read-only
    std::optional<std::string> comment;
};

// The longest start of the name of at most `bytes` bytes that ends between characters, to make
// room for a suffix.
std::string_view shortenedName(std::string_view name, std::size_t bytes);

bool databaseExists(ado::Connection& connection, std::string_view name);
// Every database but the templates, by name.
std::vector<DatabaseEntry> listDatabases(ado::Connection& connection);

// The comment of an existing database (nothing when it has none). Throws qx::base::Error (E_FAIL)
// for a database that does not exist.
std::optional<std::string> databaseComment(ado::Connection& connection, std::string_view name);
// Nothing removes the comment.
void setDatabaseComment(ado::Connection& connection, std::string_view name, const std::optional<std::string>& text);

struct CreateOptions {
    std::string templateName; // empty: the server's default template
    // The ICU locale the database compares text in; empty: the template's. Without a template, a
    // locale other than the default template's makes the database from the pristine template0.
    std::string icuLocale;
};
void createDatabase(ado::Connection& connection, std::string_view name, const CreateOptions& options = {});
void dropDatabase(ado::Connection& connection, std::string_view name);
void renameDatabase(ado::Connection& connection, std::string_view from, std::string_view to);
// Offline: no new connection is accepted; the open ones stay (see terminateSessions).
void setOnline(ado::Connection& connection, std::string_view name, bool online);

struct DatabaseDetails {
    bool online = true;
    std::string icuLocale; // empty for a database that compares by the system's locale
    std::string createdAt; // the server's time text; empty when the login may not read the files
    std::string location;  // its folder on the server, or its tablespace when the login may not see it
};
DatabaseDetails databaseDetails(ado::Connection& connection, std::string_view name);

// Moves the connection to the database ("master" is the server alone), keeping its settings.
void useDatabase(ado::Connection& connection, std::string_view name);

} // namespace qx::dbsrv
