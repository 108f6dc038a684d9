#pragma once
// The services a client view's caption offers (its associated services), opened for the view's
// client.

#include "framework/plugin/service/objectcommands.h"
#include "interfaces/services.h"
#include "platform/com/variant.h"

namespace qx::entara {

// The client of a list of clients' current row; kNoneId without one.
long CurrentRowClient(flg::CFlgListAccess& list);

// Fires the associated service for the view's client (kNoneId: the view has none). The panel, which
// shows one client, is opened for the client; every other service, and the panel of a view without
// a client, opens with the entry's params, as the frame's own menu and tree open it, so that the
// choice comes back to the window of that service already open.
HRESULT OpenClientAssociation(IFlgFrame* frame, REFCLSID service, const com::Variant& params, long client);

} // namespace qx::entara
