/*
 * Turns a log-in and a catalog name into the connection string the data layer opens, using either
 * the trusted form or the SQL login's name and password.
 */
#include "login/manager/serverlogin.h"

#include "platform/ado/connection_string.h"
#include "platform/base/machine.h"

namespace qx::login {

namespace {

constexpr const char* kApplicationName = "Velmora QX";

} // namespace

std::string ConnectionStringOf(const ServerLogin& login, const std::string& catalog)
{
    ado::ConnectionString target;
    target.provider = "SQLOLEDB.1";
    target.dataSource = login.server;
    target.catalog = catalog;
    target.applicationName = kApplicationName;
    target.workstation = base::computerName();
    // Decided after dataSource is set: namesLocalServer() takes no argument and has just the
    // target's own fields to judge by.
    target.trusted = login.loginSecure || target.namesLocalServer();
    if (!target.trusted) {
        target.userId = login.sqlUser;
        target.password = login.sqlPassword;
    }
    return target.format();
}

} // namespace qx::login
