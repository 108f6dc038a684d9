#include "platform/dbsrv/server.h"

#include "platform/ado/connection_string.h"

namespace qx::dbsrv {

std::shared_ptr<ado::Connection> openServer(const std::string& server, const std::string& sqlUser,
                                            const std::string& sqlPassword, bool loginSecure)
{
    ado::ConnectionString target;
    target.dataSource = server;
    target.catalog = "master";
    // The local server knows the operating-system user, who owns it, and no SQL login of its own.
    target.trusted = loginSecure || target.namesLocalServer();
    if (!loginSecure) {
        target.userId = sqlUser;
        target.password = sqlPassword;
    }
    auto connection = ado::Connection::create();
    connection->open(target.format());
    return connection;
}

} // namespace qx::dbsrv
