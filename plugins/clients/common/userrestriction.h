#pragma once
// Whom the logged-in user may see: every client with right 101, else his clients and nobody's.

#include "interfaces/host.h"

#include <cstdint>

namespace qx::entara {

// kNoneId for a user who sees every client, else the user's identifier.
std::int32_t GetUserRestriction(IFlgInstance* instance);

} // namespace qx::entara
