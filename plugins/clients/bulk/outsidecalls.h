#pragma once
// What the bulk operations make of the answers of the objects and programs they call.

#include "interfaces/host.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "plugins/clients/bulk/siblingqx.h"

namespace qx::entara {

// A failing outside call as the COM error it raised, with the object's description.
inline void raiseFailure(HRESULT hr)
{
    if (FAILED(hr))
        throw com::ComError(hr, com::takeErrorInfo());
}

// The sibling programs' starter. An object that does not answer the starter's interface leaves the
// caller without one, whose use then fails with E_POINTER; any other failure is raised.
inline com::ComPtr<IStarterQX> CreateStarter()
{
    com::ComPtr<IStarterQX> starter;
    const HRESULT hr = starter.createInstance(CLSID_StarterQX);
    if (hr == E_NOINTERFACE)
        return {};
    raiseFailure(hr);
    return starter;
}

} // namespace qx::entara
