#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace qx::base {

// The name of this computer as the network knew it when the program first asked, without its
// domain; empty when it could not be read.
std::string computerName();

// The system user's name, or the number when the user has no entry. Safe on any thread, unlike
// getpwuid, whose shared buffer a concurrent look-up rewrites under the reader.
std::string systemUserName(uid_t uid);

struct SystemAccount {
    uid_t uid;
    gid_t gid;
};

// The system user of that name; none when there is no such user.
std::optional<SystemAccount> systemAccount(const std::string& name);

} // namespace qx::base
