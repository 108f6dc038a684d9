#pragma once
// The servers the program knows and the company databases of one server, found by their marker in
// the catalog without connecting to each.

#include "dbman/core/events.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"

#include <memory>
#include <string_view>

namespace qx::dbman {

class SrvManager {
public:
    explicit SrvManager(CDbEvents& events) : events_(events) {}

    // "Name" of each server: the local one; a shared server is typed in by the user, as nothing
    // announces PostgreSQL servers on the network.
    static std::shared_ptr<ado::Recordset> servers();

    // The online databases whose marker `type` has the value `value`: "Id" (in the server's order),
    // "Name", "FullName" (the company name, else the database name), sorted by "FullName"; with
    // `extended` also "DbVer" ("n/a" without one), "Status", "IsAutoClose" and "ReadOnly". The list is
    // kept and handed out again, whatever is asked, until `refresh`. A server without company
    // databases gives an empty list; one without any database, or a failure to read the server's,
    // throws qx::base::Error (E_FAIL) with its cause.
    std::shared_ptr<ado::Recordset> velDatabases(ado::Connection& connection, std::string_view type,
                                                 std::string_view value, bool extended, bool refresh);

private:
    std::shared_ptr<ado::Recordset> build(ado::Connection& connection, std::string_view type, std::string_view value,
                                          bool extended);
    std::shared_ptr<ado::Recordset> fill(ado::Connection& connection, std::string_view type, std::string_view value,
                                         bool extended);

    CDbEvents& events_;
    std::shared_ptr<ado::Recordset> list_;
};

} // namespace qx::dbman
