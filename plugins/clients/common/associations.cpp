/*
 * Finds the client of a list's current row and fires an associated service with either that client
 * or the entry's own params.
 */
#include "plugins/clients/common/associations.h"

#include "framework/plugin/service/assocsvc.h"
#include "plugins/clients/common/classes.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/wholenumber.h"

#include <cstdint>

namespace qx::entara {

long CurrentRowClient(flg::CFlgListAccess& list)
{
    com::Variant id;
    // A missing row and an identifier that is no whole number both end as kNoneId.
    return list.GetID(id) ? wholeNumber(id).value_or(kNoneId) : long(kNoneId);
}

HRESULT OpenClientAssociation(IFlgFrame* frame, REFCLSID service, const com::Variant& params, long client)
{
    const bool forClient = service == kKlienciSvc.clsid && client != kNoneId;
    return flg::CFlgAssocSvc::FireService(frame, service, forClient ? com::Variant(std::int32_t(client)) : params);
}

} // namespace qx::entara
