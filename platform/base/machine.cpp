#include "platform/base/machine.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <vector>

namespace qx::base {

namespace {

// Room for an entry of the password database; the system says how much, or a page is plenty.
std::vector<char> entryBuffer()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    return std::vector<char>(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
}

} // namespace

std::string computerName()
{
    // Read once: the program keeps the name it first read for the rest of its run, and a record lock
    // asks for it at every edit.
    static const std::string name = [] {
        utsname names{};
        if (::uname(&names) != 0) return std::string();
        const std::string node = names.nodename;
        return node.substr(0, node.find('.'));
    }();
    return name;
}

std::string systemUserName(uid_t uid)
{
    std::vector<char> buffer = entryBuffer();
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_name;
    return std::to_string(uid);
}

std::optional<SystemAccount> systemAccount(const std::string& name)
{
    std::vector<char> buffer = entryBuffer();
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    return SystemAccount{found->pw_uid, found->pw_gid};
}

} // namespace qx::base
