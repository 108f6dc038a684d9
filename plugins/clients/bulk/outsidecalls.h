#pragma once
// What the bulk operations make of the answers of the objects and programs they call.

#include "interfaces/host.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"

namespace qx::entara {

// A failing outside call as the COM error it raised, with the object's description.
inline void raiseFailure(HRESULT hr)
{
    if (FAILED(hr))
        throw com::ComError(hr, com::takeErrorInfo());
}

} // namespace qx::entara
