/*
 * Gets the office database connection from the host's data factory, opened anew or the default
 * one, and turns a failing step into a thrown com::ComError.
 */
#include "plugins/clients/bulk/outsidecalls.h"

#include "platform/ado/com_objects.h"
#include "platform/com/com_ptr.h"

namespace qx::entara {

std::shared_ptr<ado::Connection> RequireOfficeConnection(IFlgInstance* instance, OfficeLink link)
{
    com::ComPtr<IFlgDataFactory> factory;
    raiseFailure(instance->QueryInterface(IFlgDataFactory::iid, factory.putVoid()));
    com::ComPtr<IDispatch> handle;
    raiseFailure(link == OfficeLink::own ? factory->OpenConnection(handle.put())
                                         : factory->GetDefaultConnection(handle.put()));
    auto connection = ado::connectionOf(handle.get());
    // A factory call can succeed and still give a handle with no ADO connection behind it.
    if (!connection)
        raiseFailure(com::reportError(E_FAIL, "Brak połączenia z bazą danych biura."));
    return connection;
}

} // namespace qx::entara
