/*
 * Turns a database row into a logged-on administration object, then asks it for either the
 * database's conversion object or its version. Both paths share the cached objects in admins_; a
 * failure leaves Open as an exception but leaves Version as an empty string.
 */
#include "plugins/complex/upgrade/admindatabases.h"

#include "platform/base/error.h"
#include "platform/com/bstr.h"
#include "platform/com/com_error.h"

namespace qx::complex {

using entara::IAdminQX;

IAdminQX& AdminDatabases::AdminFor(const DatabaseRow& row)
{
    // The database name is not in the key: rows for alfa and beta with the same server and log-in
    // share one object, while a different password makes a second.
    auto& admin = admins_[Login{row.server, row.loginSecure, row.sqlUser, row.sqlPassword}];
    if (!admin) {
        auto created = com::ComPtr<IAdminQX>::create(entara::CLSID_AdminQX);
        IAdminQX* object = created.get();
        com::check(object->put_Serwer(row.server.c_str()), object, IAdminQX::iid);
        com::check(object->put_AutWindows(row.loginSecure ? 1 : 0), object, IAdminQX::iid);
        com::check(object->put_Uzytkownik(row.sqlUser.c_str()), object, IAdminQX::iid);
        com::check(object->put_Haslo(row.sqlPassword.c_str()), object, IAdminQX::iid);
        // Stored only once every property is accepted. If a step above throws, the entry stays
        // null and the next call for this log-in starts afresh.
        admin = std::move(created);
    }
    return *admin;
}

com::ComPtr<entara::IBazaQX> AdminDatabases::Open(const DatabaseRow& row)
{
    IAdminQX& admin = AdminFor(row);
    com::ComPtr<entara::IFirmyQX> companies;
    com::check(admin.get_Firmy(companies.put()), &admin, IAdminQX::iid);
    // The companies object is asked for its IBazyQX interface, which looks databases up by name.
    const auto databases = companies.as<entara::IBazyQX>();
    com::ComPtr<entara::IBazaQX> database;
    com::check(databases->get_Item(row.database.c_str(), database.put()), databases.get(), entara::IBazyQX::iid);
    return database;
}

std::string AdminDatabases::Version(const DatabaseRow& row)
{
    try {
        // Inside the try, so a failed log-on also yields an empty version.
        IAdminQX& admin = AdminFor(row);
        com::ComPtr<entara::IFirmyQX> companies;
        com::check(admin.get_Firmy(companies.put()), &admin, IAdminQX::iid);
        com::ComPtr<entara::IFirmaQX> company;
        com::check(companies->Otworz(row.database.c_str(), company.put()), companies.get(), entara::IFirmyQX::iid);
        com::Bstr version;
        com::check(company->get_Wersja(&version), company.get(), entara::IFirmaQX::iid);
        return version.str();
    } catch (const base::Error&) {
        // A database out of reach is listed without a version and may still be chosen.
        return {};
    }
}

} // namespace qx::complex
