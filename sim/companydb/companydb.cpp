#include "sim/companydb/companydb.h"

#include "platform/ado/connection_string.h"
#include "platform/ado/identifier.h"

#include <QtCore/QResource>

// Resources of a static library are registered only when asked for by name.
static void registerCompanyScripts()
{
    Q_INIT_RESOURCE(companydb_scripts);
}

namespace qx::sim {

std::vector<qx::sql::SchemaScript> companyScripts()
{
    static const bool registered = (registerCompanyScripts(), true);
    (void)registered;
    return qx::sql::resourceScripts(":/sim/companydb");
}

std::string companySchemaVersion()
{
    const auto scripts = companyScripts();
    if (scripts.empty())
        return "1.0";
    const std::string& newest = scripts.back().name;
    return "1." + std::to_string(std::stoi(newest.substr(0, newest.find('_'))));
}

void applyCompanySchema(qx::ado::Connection& connection)
{
    qx::sql::applyScripts(connection, companyScripts());
}

bool createCompanyDatabase(const std::string& serverConnectionString, const std::string& database)
{
    const bool created = qx::sql::createDatabaseIfMissing(serverConnectionString, database);
    auto descriptor = qx::ado::ConnectionString::parse(serverConnectionString);
    descriptor.catalog = database;
    auto connection = qx::ado::Connection::create();
    connection->open(descriptor.format());
    applyCompanySchema(*connection);
    return created;
}

void copyCompanyDatabase(const std::string& serverConnectionString, const std::string& model,
                         const std::string& database)
{
    qx::ado::checkDatabaseName(database);
    auto descriptor = qx::ado::ConnectionString::parse(serverConnectionString);
    descriptor.catalog = "master";
    auto server = qx::ado::Connection::create();
    server->open(descriptor.format());
    // Copied by its files: the server's default writes every block of the copy to its log as well,
    // several times the cost for a database of this size.
    server->executeNoRecords("CREATE DATABASE " + qx::ado::quotedIdentifier(database) + " TEMPLATE " +
                             qx::ado::quotedIdentifier(model) + " STRATEGY FILE_COPY");
}

} // namespace qx::sim
