#pragma once
// The rows of the databases view: every client of vwBazy under the filter's condition, with what its
// own company database says of itself (company name, last archive, version, office flag) read through
// the administration object, one object per log-in during one build.

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_ptr.h"
#include "interfaces/adminqx.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace qx::entara {

// Link-status choices of the filter: any, and the values qkh_StatusBD records.
inline constexpr long kAnyLinkStatus = -2;

// The filter's condition on the link status: none for any, "qsb_Status IS NULL" for kNoneId (no status
// recorded), else the equality.
std::string linkStatusCondition(long status);

// How a client's company database is logged on to.
struct DatabaseLogin {
    std::string server;
    std::string user;
    std::string password;
    bool windowsAuth = false;

    auto key() const { return std::tie(server, windowsAuth, user, password); }
    bool operator<(const DatabaseLogin& other) const { return key() < other.key(); }
};

// Administration objects for one list build. Keyed by the whole log-in, not by the server only: two
// clients on one server with different logins must each be read with their own.
class CAdminMap {
public:
    // The company database; throws base::Error (with the failing call's cause) when it cannot be opened.
    com::ComPtr<IFirmaQX> OpenAdminQX(const DatabaseLogin& login, const std::string& database);
    void RemoveAll() { m_admins.clear(); }
    std::size_t Count() const { return m_admins.size(); }

private:
    IAdminQX* GetAdmin(const DatabaseLogin& login);

    std::map<DatabaseLogin, com::ComPtr<IAdminQX>> m_admins;
};

// Turns a stored (scrambled) password into the plain one.
using PasswordDecoder = std::function<std::string(const std::string& stored)>;

// A disconnected recordset with vwBazy's fields: the client's columns copied, and NAZWA_PODMIOTU,
// DATA_ARCH, WERSJA_BD, QUILLON from the client's database (empty when it cannot be reached). The
// password stays out of the copy: print templates get the list whole. `where` is the filter's
// condition (empty: every client). Throws base::Error when vwBazy cannot be read or the decoding of a
// stored password fails.
std::shared_ptr<ado::Recordset> OpenListRecordset(const std::shared_ptr<ado::Connection>& connection,
                                                  const std::string& where, const PasswordDecoder& decode,
                                                  CAdminMap& admins);
// Appends to `target` a row per row of `source`: the client's columns and what its database says of
// itself. One administration object per log-in serves the whole fill and is let go at its end.
void FillListRecordset(ado::Recordset& source, ado::Recordset& target, const PasswordDecoder& decode,
                       CAdminMap& admins);

} // namespace qx::entara
