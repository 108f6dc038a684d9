#pragma once
// The direct login of the main program to the office database, until the login manager takes the
// login over: the server and database of the session; on the local server the operating-system user
// logs in and a missing office database is created; the office schema is brought up to date; the
// program user of the session is looked up and the rights he lacks are loaded.

#include "framework/interfaces/host.h"
#include "platform/ado/connection.h"

#include <memory>
#include <string>

namespace qx::app {
class CRtInfo;
}

namespace quillon {

// The database of a session that names none.
inline constexpr const char* kDefaultOfficeDatabase = "VelQuillonQX";
// The application name that marks this system's sessions on the server.
inline constexpr const char* kApplicationName = "Velmora QX";

// Opens the office database of the session; throws qx::base::Error with a Polish text.
std::shared_ptr<qx::ado::Connection> openOfficeDatabase(const qx::app::CRtInfo& session);

// Looks up the session's program user and hands the connection to the host (IFlgLoginInfo and
// IFlgDataFactory of `host`). Throws qx::base::Error with a Polish text.
void logIn(IUnknown* host, const std::shared_ptr<qx::ado::Connection>& connection);

} // namespace quillon
