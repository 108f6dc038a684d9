/*
 * Gets and sets the time point of one company database through the COM administration object. Both
 * calls go through companyDatabase, which logs on a fresh object and looks the database up by
 * name, so they share no connection. The first failed HRESULT ends the chain and is returned as it
 * came.
 */
#include "plugins/clients/bulk/timepoints.h"

#include "interfaces/login.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "interfaces/adminqx.h"

namespace qx::entara {

using com::Bstr;
using com::ComPtr;

namespace {

// The company database's object of a fresh administration object, logged on as the link says.
HRESULT companyDatabase(const CompanyLink& link, ComPtr<IBazaQX>& item)
{
    ComPtr<IAdminQX> admin;
    HRESULT hr = com::createInstance(CLSID_AdminQX, nullptr, IAdminQX::iid, admin.putVoid());
    if (FAILED(hr))
        return hr;
    if (FAILED(hr = admin->put_Serwer(link.server.c_str())) ||
        FAILED(hr = admin->put_AutWindows(link.windowsAuth ? 1 : 0)))
        return hr;
    // Under the operating-system log-in no SQL login or password goes to the object.
    if (!link.windowsAuth &&
        (FAILED(hr = admin->put_Uzytkownik(link.user.c_str())) || FAILED(hr = admin->put_Haslo(link.password.c_str()))))
        return hr;
    ComPtr<IFirmyQX> companies;
    if (FAILED(hr = admin->get_Firmy(companies.put())))
        return hr;
    // The lookup by name belongs to another interface of the same collection, so it has to be
    // asked for separately.
    const auto byName = companies.tryAs<IBazyQX>();
    if (!byName)
        return E_NOINTERFACE;
    return byName->get_Item(link.database.c_str(), item.put());
}

} // namespace

HRESULT ReadCompanyTimePoint(const CompanyLink& link, DATE* time)
{
    if (!time)
        return E_POINTER;
    *time = 0;
    ComPtr<IBazaQX> item;
    const HRESULT hr = companyDatabase(link, item);
    return FAILED(hr) ? hr : item->get_PunktCzasowy(time);
}

HRESULT WriteCompanyTimePoint(const CompanyLink& link, DATE time)
{
    ComPtr<IBazaQX> item;
    const HRESULT hr = companyDatabase(link, item);
    return FAILED(hr) ? hr : item->put_PunktCzasowy(time);
}

DATE CurrentTimePoint()
{
    const auto now = com::OleDateTime::now();
    // Rebuilding the value from its parts drops any fraction of a second that the clock gave.
    return com::OleDateTime(now.year(), now.month(), now.day(), now.hour(), now.minute(), now.second()).value();
}

} // namespace qx::entara
