#pragma once
// The exclusive hold of a company database that the system's programs agree on, for as long as the
// object lives: a program that must be alone in a database holds it; the login takes it for a
// moment only to learn that nobody does.

#include "platform/ado/connection.h"
#include "platform/dbsrv/sessions.h"

#include <memory>
#include <optional>
#include <string>

namespace qx::login {

class CDbExclusiveLock {
public:
    // Takes the hold of the database of that name without waiting. Throws qx::base::Error with
    // 0x80041070 when another session holds it or the server cannot be asked.
    CDbExclusiveLock(std::shared_ptr<ado::Connection> connection, const std::string& name);
    // Releases it; a lost connection has released it already.
    ~CDbExclusiveLock() = default;

private:
    std::optional<dbsrv::ExclusiveLock> lock_;
};

} // namespace qx::login
