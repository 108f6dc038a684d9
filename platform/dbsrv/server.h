#pragma once
// A connection to a server alone, as the administration of its databases needs it.

#include "platform/ado/connection.h"

#include <memory>
#include <string>

namespace qx::dbsrv {

// A connection to the server alone ("master") with the given log-in; on the local server the
// operating-system user's. Throws qx::ado::DbException.
std::shared_ptr<ado::Connection> openServer(const std::string& server, const std::string& sqlUser,
                                            const std::string& sqlPassword, bool loginSecure);

} // namespace qx::dbsrv
