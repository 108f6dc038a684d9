#pragma once
// Maintenance of one database of the connection's server. Taking a database offline and online
// again stands for detaching and attaching its files.

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"

#include <memory>
#include <string_view>

namespace qx::dbman {

// Gives the space of deleted rows back to the system (the database is busy meanwhile).
void shrinkDatabase(ado::Connection& connection, std::string_view database);
// No new connections, and the open ones, the caller's own aside, ended.
void detachDatabase(ado::Connection& connection, std::string_view database);
// Online again. The name is made from `database` (not empty) as from a company name;
// kDatabaseToAttachMissing when there is no such database.
void attachDatabase(ado::Connection& connection, std::string_view database);
// Leaves the database first when the connection is on it.
void deleteDatabase(ado::Connection& connection, std::string_view database);
// "Param" and "Value" rows: "Nazwa", "Status", "Data utworzenia", "Lokalizacja", read from inside the
// database (so an offline one fails); the connection ends on the server's own database.
std::shared_ptr<ado::Recordset> databaseInfo(ado::Connection& connection, std::string_view database);
// True when the connection can move into the database, and it stays there; else true when the server
// still holds the database offline.
bool databaseExistsHere(ado::Connection& connection, std::string_view database);
// The new name is made as from a company name; the connection ends on the server alone.
void renameDatabase(ado::Connection& connection, std::string_view from, std::string_view to);

} // namespace qx::dbman
