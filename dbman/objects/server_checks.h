#pragma once
// Checks made before a company database is upgraded.

#include "platform/ado/connection.h"

#include <string>
#include <string_view>

namespace qx::dbman {

// Whether the log-in reaches the server and may copy databases (it makes the safety copy of an
// upgrade); false for any failure on the way.
bool CheckServerLogin(const std::string& server, const std::string& sqlUser, const std::string& sqlPassword,
                      bool loginSecure);

// The users of other programs connected to the database, one line each ("Podłączony jest użytkownik
// z komputera o nazwie: …"); empty when there are none. This program's own connections are none. A
// look-up that fails gives its cause: someone may be on.
std::string GetOtherHosts(ado::Connection& connection, std::string_view database);

} // namespace qx::dbman
