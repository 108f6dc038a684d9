#pragma once
// The connection string of a log-in of the login components: the SQL login, or the operating-system
// user with the trusted form, which is always the one on the local server (the user owns it).

#include <string>

namespace qx::login {

struct ServerLogin {
    std::string server;
    std::string sqlUser;
    std::string sqlPassword;
    bool loginSecure = false; // the operating-system user logs in
};

// The system's connection string of the log-in on the database ("master": the server alone); the
// password travels as the data layer's in-process handle, never as text.
std::string ConnectionStringOf(const ServerLogin& login, const std::string& catalog);

} // namespace qx::login
