#pragma once
// An administration object for tests: it logs on to nothing, keeps the server it is given, serves
// itself as its collection of company databases and answers E_NOTIMPL for the rest, so that a stand-in
// overrides only the calls its case is about. `More` are further interfaces the stand-in serves.

#include "interfaces/adminqx.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"

#include <string>

namespace qx::interfaces::testing {

template <class... More>
class AdminStandIn
    : public com::Implements<com::SupportsErrorInfo<entara::IFirmyQX>, entara::IAdminQX, entara::IFirmyQX, More...> {
public:
    static constexpr CLSID clsid = entara::CLSID_AdminQX;

    HRESULT put_Serwer(const char* server) override
    {
        m_server = server ? server : "";
        return S_OK;
    }
    HRESULT put_Uzytkownik(const char*) override { return S_OK; }
    HRESULT put_Haslo(const char*) override { return S_OK; }
    HRESULT put_AutWindows(long) override { return S_OK; }
    HRESULT get_Firmy(entara::IFirmyQX** companies) override
    {
        *companies = this;
        (*companies)->AddRef();
        return S_OK;
    }
    HRESULT get_ListaFirm(entara::IListaFirmQX**) override { return E_NOTIMPL; }
    HRESULT get_Wersja(com::Bstr*) override { return E_NOTIMPL; }
    HRESULT Otworz(const char*, entara::IFirmaQX**) override { return E_NOTIMPL; }
    HRESULT Odtworz(const char*) override { return E_NOTIMPL; }

protected:
    std::string m_server;
};

} // namespace qx::interfaces::testing
