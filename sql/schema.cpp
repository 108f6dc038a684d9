#include "sql/schema.h"

#include "platform/ado/command.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/error.h"
#include "platform/ado/identifier.h"
#include "platform/ado/recordset.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <algorithm>

// Resources of a static library are registered only when asked for by name.
static void registerOfficeScripts()
{
    Q_INIT_RESOURCE(office_scripts);
}

namespace qx::sql {

namespace {

constexpr const char* kRecordTable =
    "CREATE TABLE IF NOT EXISTS pd_SkryptSchematu ("
    "sks_Nazwa varchar(100) PRIMARY KEY, sks_Data timestamp NOT NULL DEFAULT now())";
// One number for every program that brings the schema up to date.
constexpr const char* kLock = "SELECT pg_advisory_lock(hashtext('pd_SkryptSchematu'))";
constexpr const char* kUnlock = "SELECT pg_advisory_unlock(hashtext('pd_SkryptSchematu'))";

std::shared_ptr<qx::ado::Command> command(qx::ado::Connection& connection, const char* sql, const std::string& value)
{
    auto result = qx::ado::Command::create();
    result->setActiveConnection(connection.shared_from_this());
    result->setCommandText(sql);
    result->parameters().append(qx::ado::Command::createParameter("value", qx::ado::adVarChar, qx::ado::adParamInput, 0,
                                                                  value));
    return result;
}

bool scriptRan(qx::ado::Connection& connection, const std::string& name)
{
    return !command(connection, "SELECT 1 FROM pd_SkryptSchematu WHERE sks_Nazwa = ?", name)->execute()->eof();
}

} // namespace

std::vector<SchemaScript> officeScripts()
{
    static const bool registered = (registerOfficeScripts(), true);
    (void)registered;
    std::vector<SchemaScript> scripts;
    const QDir folder(":/sql/office");
    for (const QString& name : folder.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = file.readAll();
        scripts.push_back({name.toStdString(), std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))});
    }
    return scripts;
}

void applyScripts(qx::ado::Connection& connection, const std::vector<SchemaScript>& scripts)
{
    connection.executeNoRecords(kLock);
    try {
        connection.executeNoRecords(kRecordTable);
        for (const auto& script : scripts) {
            if (scriptRan(connection, script.name)) continue;
            connection.beginTrans();
            try {
                connection.executeNoRecords(script.text);
                command(connection, "INSERT INTO pd_SkryptSchematu (sks_Nazwa) VALUES (?)", script.name)
                    ->execute(nullptr, qx::ado::adExecuteNoRecords);
                connection.commitTrans();
            } catch (...) {
                connection.rollbackTrans();
                throw;
            }
        }
    } catch (...) {
        connection.executeNoRecords(kUnlock);
        throw;
    }
    connection.executeNoRecords(kUnlock);
}

bool createDatabaseIfMissing(const std::string& serverConnectionString, const std::string& database)
{
    // The server would cut a long name and create another database than the one asked for.
    qx::ado::checkDatabaseName(database);
    auto descriptor = qx::ado::ConnectionString::parse(serverConnectionString);
    descriptor.catalog = "master";
    auto server = qx::ado::Connection::create();
    server->open(descriptor.format());
    const auto exists = [&] {
        return !command(*server, "SELECT 1 FROM pg_database WHERE datname = ?", database)->execute()->eof();
    };
    if (exists()) return false;
    try {
        server->executeNoRecords("CREATE DATABASE " + qx::ado::quotedIdentifier(database));
    } catch (const qx::ado::DbException&) {
        // Another program may have created it in the meantime.
        if (!exists()) throw;
        return false;
    }
    return true;
}

} // namespace qx::sql
