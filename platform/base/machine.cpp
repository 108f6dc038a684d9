#include "platform/base/machine.h"

#include <sys/utsname.h>

namespace qx::base {

std::string computerName()
{
    utsname names{};
    if (::uname(&names) != 0) return {};
    std::string name = names.nodename;
    return name.substr(0, name.find('.'));
}

} // namespace qx::base
