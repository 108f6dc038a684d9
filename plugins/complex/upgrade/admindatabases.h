#pragma once
// The client company databases as the sibling programs' administration object serves them (created
// by its class): their versions for the conversion wizard's list and the database objects a
// conversion runs on. One administration object per log-in for the life of this object, so that a
// server is logged on to once however many of its clients are listed; two clients of one server
// with different log-ins each keep their own.

#include "platform/com/com_ptr.h"
#include "interfaces/adminqx.h"
#include "plugins/complex/backup/complexbackup.h"

#include <map>
#include <string>
#include <tuple>

namespace qx::complex {

class AdminDatabases {
public:
    // The database's conversion object. Throws base::Error with the administration object's cause
    // (server down or log-in refused, no such database).
    com::ComPtr<entara::IBazaQX> Open(const DatabaseRow& row);
    // The version the database reports; empty when it cannot be read.
    std::string Version(const DatabaseRow& row);

private:
    using Login = std::tuple<std::string, bool, std::string, std::string>;
    entara::IAdminQX& AdminFor(const DatabaseRow& row);

    std::map<Login, com::ComPtr<entara::IAdminQX>> admins_;
};

} // namespace qx::complex
