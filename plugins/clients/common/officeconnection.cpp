/*
 * Asks the host instance for its data factory, takes the default connection from it and turns that
 * handle into the shared ADO connection.
 */
#include "plugins/clients/common/officeconnection.h"

#include "platform/ado/com_objects.h"
#include "platform/com/com_ptr.h"

namespace qx::entara {

std::shared_ptr<ado::Connection> OfficeConnection(IFlgInstance* instance)
{
    com::ComPtr<IDispatch> handle;
    if (!instance || FAILED(com::ComPtr<IFlgInstance>(instance).as<IFlgDataFactory>()->GetDefaultConnection(handle.put())))
        return nullptr;
    return ado::connectionOf(handle.get());
}

} // namespace qx::entara
