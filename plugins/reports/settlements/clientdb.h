#pragma once
// The connection of a settlement to its clients' company databases: one connection kept open for
// the next client with the same server and login, switched between the clients' databases; the
// one-value counts run on it, and the text of the last failure is kept for the caller.

#include "platform/ado/connection.h"
#include "platform/base/error.h"
#include "platform/com/variant.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qx::vantel {

// Server and login of a kept connection: compared exactly (another letter case is another server).
struct ClientDbLogin {
    std::string server;
    bool windowsAuth = false;
    std::string user;      // empty with Windows authentication
    std::string password;  // plain, empty with Windows authentication

    bool operator==(const ClientDbLogin&) const = default;
};

inline constexpr const char* kClientDbUnreachable = "Nie można nawiązać połączenia z bazą danych podmiotu.";

class CZestSqlTools {
public:
    // A connection not yet opened, for the empty login.
    CZestSqlTools();
    virtual ~CZestSqlTools() = default;
    CZestSqlTools(const CZestSqlTools&) = delete;
    CZestSqlTools& operator=(const CZestSqlTools&) = delete;

    // Connects to the client's database: the kept connection when server and login match, else a
    // new one. S_OK, or the failure with its text in GetLastErrorText. A failed switch keeps the
    // connection where it was.
    HRESULT Connect(const com::Variant& server, bool windowsAuth, const com::Variant& user,
                    const com::Variant& scrambledPassword, const com::Variant& database);
    // The first value of the statement (its `?` markers bound to `inputs`) on the client's
    // connection; on failure `value` is empty and the text kept.
    HRESULT ExecuteScalar(std::string_view sql, const std::vector<com::Variant>& inputs, com::Variant& value);
    const std::string& GetLastErrorText() const { return m_strLastError; }

    // How often a connection was opened and switched, for the reuse to be seen.
    int m_nOpened = 0;
    int m_nSwitched = 0;

protected:
    // The plain text of a stored client password.
    virtual std::string DecodePassword(const std::string& scrambled);

private:
    // Keeps the failure's text and answers its HRESULT.
    HRESULT Fail(const base::Error& e, bool connecting);

    std::shared_ptr<ado::Connection> m_pConnection;
    ClientDbLogin m_login;
    std::string m_strLastError;
};

} // namespace qx::vantel
