#pragma once
// The one writer of the states of the clients' processes, used by the panel, the processes view, the
// task states and the bulk operations. Its IID also marks the change it broadcasts: kind 2 with the
// client, then kind 0 with the process (VT_I4 both).

#include "interfaces/host.h"
#include "plugins/clients/common/classes.h"

struct IAtrybutStan : IUnknown {
    static constexpr IID iid = qx::entara::kAtrybutStan.iid;

    // Keeps the host's data factory; E_INVALIDARG for a null instance.
    virtual HRESULT Init(IUnknown* instance) = 0;
    // Sets the state `stateId` of process `processId` of client `clientId` for the period holding
    // month `month` of `year`, or the period before (`shift` 1) or after it (2); kNoneId as the
    // state removes it. E_INVALIDARG for a month outside 1..12, an unknown process or a state of
    // another process.
    virtual HRESULT Ustaw(long year, long month, long clientId, long processId, long stateId, long shift) = 0;
};
