#include "dbman/objects/server_checks.h"

#include "dbman/core/dbmanager.h"
#include "platform/dbsrv/sessions.h"

namespace qx::dbman {

bool CheckServerLogin(const std::string& server, const std::string& sqlUser, const std::string& sqlPassword,
                      bool loginSecure)
{
    try {
        const auto rights = dbsrv::loginRights(*openServer(server, sqlUser, sqlPassword, loginSecure));
        return rights.superuser || rights.createDatabases;
    } catch (const std::exception&) {
        return false;
    }
}

std::string GetOtherHosts(ado::Connection& connection, std::string_view database)
{
    std::string lines;
    try {
        for (const auto& session : dbsrv::otherProcessesSessions(connection, database))
            lines += "Podłączony jest użytkownik z komputera o nazwie: " + session.client + "\n";
    } catch (const std::exception& e) {
        // Nobody can be ruled out: the upgrade is refused as for a session found, with the cause.
        return std::string(e.what()) + "\n";
    }
    return lines;
}

} // namespace qx::dbman
