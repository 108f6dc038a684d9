#pragma once
// The stand-in for the sibling programs' administration object: on a PostgreSQL server, a sibling
// program's company database is a database whose comment names its program kind
// ("qx-program=<kind>") and which holds the company's data in pd_Firma. The object logs on with
// the server name and either the system's own log-in or a user and password, lists those
// databases and opens one. It archives and restores one through the backup manager's dialogs, in
// which the user chooses where the archive goes and which archive to restore: the object's
// interface names no folder or file, its dialogs are its own.

#include "platform/ado/connection.h"
#include "platform/com/error_info.h"
#include "interfaces/adminqx.h"

#include <string>

namespace qx::sim {

// The comment that marks a company database of the program kind (1, 2, 4, 8 or 16).
std::string companyMarker(long programKind);

class CAdminQX : public com::Implements<com::SupportsErrorInfo<entara::IAdminQX>, entara::IAdminQX> {
public:
    static constexpr CLSID clsid = entara::CLSID_AdminQX;

    HRESULT put_Serwer(const char* server) override;
    HRESULT put_Uzytkownik(const char* user) override;
    HRESULT put_Haslo(const char* password) override;
    HRESULT put_AutWindows(long windowsAuth) override;
    HRESULT get_Firmy(entara::IFirmyQX** companies) override;
    HRESULT get_ListaFirm(entara::IListaFirmQX** list) override;
    HRESULT get_Wersja(com::Bstr* version) override;

    // The version of the platform this stand-in is.
    static constexpr const char* kPlatformVersion = "1.92.03";

    // What the object logs on with.
    struct Login {
        std::string server;
        std::string user;
        std::string password;
        bool windowsAuth = true;
    };

private:
    Login m_login;
};

// Opens the database with the log-in; a short connection time-out, so an unreachable server answers
// soon. Throws qx::ado::DbException.
std::shared_ptr<ado::Connection> logOn(const CAdminQX::Login& login, const std::string& database);

// The database's own name on the server: the sibling programs' server compares names without case,
// PostgreSQL does not. The name as given when no database answers to it.
std::string storedName(const CAdminQX::Login& login, const std::string& database);

} // namespace qx::sim
