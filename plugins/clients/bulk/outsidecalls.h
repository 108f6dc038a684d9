#pragma once
// What the bulk operations make of the answers of the objects and programs they call.

#include "interfaces/host.h"
#include "platform/ado/connection.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"

#include <memory>

namespace qx::entara {

// A failing outside call as the COM error it raised, with the object's description.
inline void raiseFailure(HRESULT hr)
{
    if (FAILED(hr))
        throw com::ComError(hr, com::takeErrorInfo());
}

// Which of the host's office connections the caller uses: the one it shares with everyone on the
// main thread, or a new one of its own (for work on another thread).
enum class OfficeLink { shared, own };

// The host's connection to the office database; raises an error with a Polish description when the
// host has none to give (not logged in), so that nothing reads through a missing connection.
std::shared_ptr<ado::Connection> RequireOfficeConnection(IFlgInstance* instance, OfficeLink link);

} // namespace qx::entara
