#include "plugins/clients/databases/databaselist.h"

#include "platform/com/activation.h"
#include "platform/base/textcase.h"
#include "platform/com/com_error.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/variantvalues.h"

#include <QtCore/QDebug>

#include <algorithm>
#include <vector>

namespace qx::entara {

using com::Bstr;
using com::Variant;

namespace {

constexpr const char* kCopiedFields[] = {"qkh_Id",          "qkh_Aktywny",      "qsb_Status",     "qkh_NazwaPelna",
                                         "qkh_Serwer",      "qkh_BazaPodmiotu", "qkh_FormaKsieg", "qkh_FormaKdrPl",
                                         "qgkh_Nazwa",      "qkh_IdGrupa",      "qkh_SQLUzytkownik", "qkh_SQLAutWindows"};

constexpr const char* kListFields[] = {"qkh_Id",         "qkh_Aktywny",      "qsb_Status", "NAZWA_PODMIOTU",
                                       "qkh_NazwaPelna", "WERSJA_BD",        "qkh_Serwer", "qkh_BazaPodmiotu",
                                       "DATA_ARCH",      "qkh_FormaKsieg",   "qkh_FormaKdrPl", "QUILLON",
                                       "qgkh_Nazwa"};

// What the company database says of itself, into the row's four read fields.
void readCompany(IFirmaQX& company, ado::Fields& to)
{
    Bstr name, version;
    Variant archived;
    VARIANT_BOOL office = VARIANT_FALSE;
    com::check(company.get_Nazwa(&name), &company, IFirmaQX::iid);
    com::check(company.get_DataArchiwum(&archived), &company, IFirmaQX::iid);
    com::check(company.get_Wersja(&version), &company, IFirmaQX::iid);
    com::check(company.get_BiuroRachunkowe(&office), &company, IFirmaQX::iid);
    to["NAZWA_PODMIOTU"].setValue(Variant(name.str()));
    if (archived.vt() == VT_DATE)
        to["DATA_ARCH"].setValue(archived);
    to["WERSJA_BD"].setValue(Variant(version.str()));
    // 1, not -1: the column's image list knows the values 0 and 1.
    to["QUILLON"].setValue(Variant(std::int16_t(office != VARIANT_FALSE ? 1 : 0)));
}

// An administration object logged on as the list row says. Throws base::Error.
com::ComPtr<IAdminQX> CreateAdmin(const DatabaseLogin& login)
{
    com::ComPtr<IAdminQX> admin;
    com::check(com::createInstance(CLSID_AdminQX, nullptr, IAdminQX::iid, admin.putVoid()));
    IAdminQX* object = admin.get();
    com::check(object->put_Serwer(login.server.c_str()), object, IAdminQX::iid);
    com::check(object->put_Uzytkownik(login.user.c_str()), object, IAdminQX::iid);
    com::check(object->put_Haslo(login.password.c_str()), object, IAdminQX::iid);
    com::check(object->put_AutWindows(login.windowsAuth ? 1 : 0), object, IAdminQX::iid);
    return admin;
}

} // namespace

std::string linkStatusCondition(long status)
{
    if (status == kAnyLinkStatus)
        return {};
    if (status == kNoneId)
        return "qsb_Status IS NULL";
    return "qsb_Status=" + std::to_string(std::int32_t(status));
}


IAdminQX* CAdminMap::GetAdmin(const DatabaseLogin& login)
{
    auto& admin = m_admins[login];
    if (!admin)
        admin = CreateAdmin(login);
    return admin.get();
}

com::ComPtr<IFirmaQX> CAdminMap::OpenAdminQX(const DatabaseLogin& login, const std::string& database)
{
    IAdminQX* admin = GetAdmin(login);
    com::ComPtr<IFirmyQX> companies;
    com::check(admin->get_Firmy(companies.put()), admin, IAdminQX::iid);
    com::ComPtr<IFirmaQX> company;
    com::check(companies->Otworz(database.c_str(), company.put()), companies.get(), IFirmyQX::iid);
    return company;
}

std::shared_ptr<ado::Recordset> OpenListRecordset(const std::shared_ptr<ado::Connection>& connection,
                                                  const std::string& where, const PasswordDecoder& decode,
                                                  CAdminMap& admins)
{
    // The condition is the filter's own text, made of numbers it chose.
    auto source = ado::Recordset::create();
    source->setCursorLocation(ado::adUseClient);
    source->open(where.empty() ? "SELECT * FROM vwBazy" : "SELECT * FROM vwBazy WHERE " + where, connection,
                 ado::adOpenStatic, ado::adLockBatchOptimistic);
    // A list in memory with the view's fields, every one writable: the grid's columns first, in their
    // order (the grid binds a column to the field at its place), then the rest.
    auto target = ado::Recordset::create();
    std::vector<std::string> order(std::begin(kListFields), std::end(kListFields));
    for (long i = 0; i < source->fields().count(); ++i)
        if (std::none_of(order.begin(), order.end(), [&](const std::string& name) {
                return base::equalNoCase(name, source->fields()[i].name());
            }))
            order.push_back(source->fields()[i].name());
    for (const std::string& name : order) {
        const ado::Field& field = source->fields()[name];
        target->fields().append(field.name(), field.type(), field.definedSize(),
                                ado::adFldUpdatable | ado::adFldMayBeNull);
    }
    target->open();
    FillListRecordset(*source, *target, decode, admins);
    if (target->recordCount() > 0)
        target->moveFirst();
    return target;
}

void FillListRecordset(ado::Recordset& source, ado::Recordset& target, const PasswordDecoder& decode,
                       CAdminMap& admins)
{
    struct ReleaseAdmins {
        CAdminMap& admins;
        ~ReleaseAdmins() { admins.RemoveAll(); }
    } release{admins};
    if (source.recordCount() > 0)
        source.moveFirst();
    for (; !source.eof(); source.moveNext()) {
        auto& from = source.fields();
        target.addNew();
        auto& to = target.fields();
        for (const char* field : kCopiedFields)
            to[field].setValue(from[field].value());
        const std::string database = textOrEmpty(from["qkh_BazaPodmiotu"].value());
        // A decoding that fails (no scrambler to be had) ends the whole build, not only its row. The
        // plain text serves the log-in only: the list reaches print templates whole, so its
        // qkh_SQLHaslo stays empty.
        const DatabaseLogin login{textOrEmpty(from["qkh_Serwer"].value()),
                                  textOrEmpty(from["qkh_SQLUzytkownik"].value()),
                                  decode(textOrEmpty(from["qkh_SQLHaslo"].value())),
                                  isTrue(from["qkh_SQLAutWindows"].value())};
        if (database.empty()) {
            target.update();
            continue;
        }
        try {
            const auto company = admins.OpenAdminQX(login, database);
            readCompany(*company, to);
        } catch (const base::Error&) {
            // A database out of reach leaves only its own four fields empty, without a word.
        }
        target.update();
    }
}
} // namespace qx::entara
