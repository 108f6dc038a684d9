/*
 * Answers by whose clients a list is restricted: the right to all clients is checked first, and
 * the user's identifier is read only without it.
 */
#include "plugins/clients/common/userrestriction.h"

#include "platform/com/com_ptr.h"
#include "plugins/clients/common/helpers.h"

namespace qx::entara {

std::int32_t GetUserRestriction(IFlgInstance* instance)
{
    if (!instance || SUCCEEDED(instance->CheckRight(kRightAllClients, nullptr)))
        return kNoneId;
    long user = kNoneId;
    if (const auto login = com::ComPtr<IFlgInstance>(instance).tryAs<IFlgLoginInfo>())
        login->get_UserId(&user);
    return static_cast<std::int32_t>(user);
}

} // namespace qx::entara
