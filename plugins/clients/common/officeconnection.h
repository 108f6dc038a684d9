#pragma once
// The office database's connection the host shares with the plug-in's views.

#include "interfaces/host.h"
#include "platform/ado/connection.h"

#include <memory>

namespace qx::entara {

// Null when there is no host or it has no connection to give.
std::shared_ptr<ado::Connection> OfficeConnection(IFlgInstance* instance);

} // namespace qx::entara
