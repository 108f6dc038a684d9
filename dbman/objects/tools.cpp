/*
 * Carries out maintenance on a single database, choosing for each task where the connection has to
 * stand. Shrinking works over a second connection inside the database, detaching and attaching
 * switch it offline and online from outside, and deleting, renaming and reading its details move
 * the caller's own connection, which ends on master when they succeed. A caller that goes on
 * working after those has to enter its database again.
 */
#include "dbman/objects/tools.h"

#include "dbman/core/dbmanager.h"
#include "dbman/core/results.h"
#include "platform/ado/error.h"
#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/sessions.h"

namespace qx::dbman {

namespace {

void addRow(ado::Recordset& info, const char* param, const std::string& value)
{
    info.addNew();
    info.fields()["Param"].setValue(param);
    info.fields()["Value"].setValue(value);
    info.update();
}

} // namespace

void shrinkDatabase(ado::Connection& connection, std::string_view database)
{
    // VACUUM works on the database its session is in and cannot run in a transaction, so it gets a
    // connection of its own while the caller's stays where it is. Rewriting the tables may take
    // long, hence no time limit.
    auto inside = openSibling(connection, database);
    inside->setCommandTimeout(0);
    inside->executeNoRecords("VACUUM FULL");
}

void detachDatabase(ado::Connection& connection, std::string_view database)
{
    // Offline before the look, so that nobody comes in between; a database in use stays as it was.
    if (connection.defaultDatabase() != database) {
        dbsrv::setOnline(connection, database, false);
        // The database stays offline only when no other session is found. With one found it goes
        // online again and the call fails below, as it does, without touching the database, when
        // the caller's connection is itself in it.
        if (dbsrv::otherSessions(connection, database).empty())
            return;
        dbsrv::setOnline(connection, database, true);
    }
    ado::fail(ado::ErrorClass::Other,
              "Nie można odłączyć bazy danych " + base::inQuotes(database) + ", ponieważ jest w użyciu.");
}

void attachDatabase(ado::Connection& connection, std::string_view database)
{
    // renameDatabase makes its new name in the same way, so a company name leads to the same
    // database name in both.
    const std::string name = MakeDbName(database);
    if (!dbsrv::databaseExists(connection, name))
        throw base::Error(kDatabaseToAttachMissing, "Na serwerze nie ma bazy danych " + base::inQuotes(name) + ".");
    dbsrv::setOnline(connection, name, true);
}

void deleteDatabase(ado::Connection& connection, std::string_view database)
{
    // Never in the database it drops: the connection ends on the server's own.
    dbsrv::useDatabase(connection, "master");
    dbsrv::dropDatabase(connection, database);
}

std::shared_ptr<ado::Recordset> databaseInfo(ado::Connection& connection, std::string_view database)
{
    dbsrv::useDatabase(connection, database);
    const auto details = dbsrv::databaseDetails(connection, database);
    auto info = ado::Recordset::create();
    info->fields().append("Param", ado::adVarChar, 128, ado::adFldUpdatable);
    info->fields().append("Value", ado::adVarChar, 260, ado::adFldUpdatable | ado::adFldIsNullable);
    info->setLockType(ado::adLockBatchOptimistic);
    info->open();
    addRow(*info, "Nazwa", std::string(database));
    addRow(*info, "Status", details.online ? "ONLINE" : "OFFLINE");
    addRow(*info, "Data utworzenia", details.createdAt);
    addRow(*info, "Lokalizacja", details.location);
    info->moveFirst();
    dbsrv::useDatabase(connection, "master");
    return info;
}

// A true result does not say where the connection stands: it has moved when the database could be
// entered, while the catalog look-up also answers true for one that could not.
bool databaseExistsHere(ado::Connection& connection, std::string_view database)
{
    try {
        dbsrv::useDatabase(connection, database);
        return true;
    } catch (const std::exception&) {
        // an offline database keeps its files on the server, so its name is taken all the same
    }
    return dbsrv::databaseExists(connection, database);
}

void renameDatabase(ado::Connection& connection, std::string_view from, std::string_view to)
{
    const std::string name = MakeDbName(to);
    // PostgreSQL does not rename the database a session is in, so the connection leaves first. The
    // old name is used as given; just the new one is converted.
    dbsrv::useDatabase(connection, "master");
    dbsrv::renameDatabase(connection, from, name);
}

} // namespace qx::dbman
