#pragma once
// The time point of a client's company database (when the office last worked on it), read and
// written through the administration object of the sibling programs, and the connection data of a
// client's company database.

#include "platform/com/variant.h"

#include <string>

namespace qx::entara {

struct CompanyLink {
    std::string server;
    bool windowsAuth = true;
    std::string user;     // empty under the operating-system log-in
    std::string password; // plain
    std::string database;

    // Equal for two links under one log-in to one server: the server, and under the SQL log-in the
    // login and the password too.
    std::string loginKey() const
    {
        return windowsAuth ? server + '\n' : server + '\n' + user + '\n' + password;
    }
};

// Each creates an administration object for the one call; failures keep the object's error
// information (E_QX_NO_TIMEPOINT when the database holds none).
HRESULT ReadCompanyTimePoint(const CompanyLink& link, DATE* time);
HRESULT WriteCompanyTimePoint(const CompanyLink& link, DATE time);

// The current local time to whole seconds.
DATE CurrentTimePoint();

} // namespace qx::entara
