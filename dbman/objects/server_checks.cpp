#include "dbman/objects/server_checks.h"

#include "platform/ado/connection_string.h"
#include "platform/dbsrv/sessions.h"

namespace qx::dbman {

bool checkServerLogin(const std::string& server, const std::string& sqlUser, const std::string& sqlPassword,
                      bool loginSecure)
{
    ado::ConnectionString target;
    target.dataSource = server;
    target.catalog = "master";
    target.trusted = loginSecure;
    if (!loginSecure) {
        target.userId = sqlUser;
        target.password = sqlPassword;
    }
    try {
        auto connection = ado::Connection::create();
        connection->open(target.format());
        const auto rights = dbsrv::loginRights(*connection);
        return rights.superuser || rights.createDatabases;
    } catch (const std::exception&) {
        return false;
    }
}

std::string otherHosts(ado::Connection& connection, std::string_view database)
{
    std::string lines;
    for (const auto& session : dbsrv::otherSessions(connection, database))
        lines += "Podłączony jest użytkownik z komputera o nazwie: " + session.client + "\n";
    return lines;
}

} // namespace qx::dbman
