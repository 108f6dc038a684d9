#pragma once
// The status of each client's company database in the office (qkh_StatusBD: a status code and the
// office's copy of the time point), and the time point inside a company database through the
// administration object. A written row announces the change to the open services under the
// IBazaStatus identifier, kind 2, with the client.

#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "plugins/clients/common/interfaces.h"

namespace qx::entara {

// Its failures are their HRESULTs alone: no error information comes with them.
class CCoBazaStatus : public com::Implements<IBazaStatus> {
public:
    static constexpr CLSID clsid = kBazaStatus.clsid;

    HRESULT Init(IUnknown* pInstance) override;
    HRESULT UstawStatus(long clientId, long status) override;
    HRESULT UstawDate(long clientId, DATE time) override;
    HRESULT UstawStatusDate(long clientId, long status, DATE time) override;
    HRESULT PobierzStatusDate(long clientId, long* status, DATE* time) override;
    HRESULT UstawPunktCzasowyQX(const char* bstrSerwer, VARIANT_BOOL bAuthWindows, const char* bstrSQLUser,
                                const char* bstrSQLPass, const char* bstrDbName, DATE time) override;
    HRESULT PobierzPunktCzasowyQX(const char* bstrSerwer, VARIANT_BOOL bAuthWindows, const char* bstrSQLUser,
                                  const char* bstrSQLPass, const char* bstrDbName, DATE* time) override;

private:
    HRESULT Write(long clientId, const long* status, const DATE* time);

    com::ComPtr<IFlgDataFactory> m_pDataFactory;
};

} // namespace qx::entara
