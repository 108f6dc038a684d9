#pragma once
// Parameters from the database: small, rarely changing sets of rows (the logged-in user, the company
// and its address, the active users, parameters of document types…) handed out as recordsets by kind.
// Each is read on first use, kept disconnected in memory and read again only after a change of data
// it depends on, or a new connection, has made it stale.

#include "platform/ado/recordset.h"
#include "platform/base/guid.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct IAdoRecordset;

namespace qx::app {

class CRtParam {
public:
    virtual ~CRtParam() = default;
    virtual HRESULT GetRecordset(std::shared_ptr<qx::ado::Connection> connection, IDispatch** recordset) = 0;
};

class CRtParamSQL : public CRtParam {
public:
    CRtParamSQL(std::string sql, std::int32_t kind, IUnknown* host);
    ~CRtParamSQL() override;

    // Opens the recordset on first use, requeries it when stale, and hands it out disconnected.
    HRESULT GetRecordset(std::shared_ptr<qx::ado::Connection> connection, IDispatch** recordset) override;
    // A change of data of the class: the null class marks every parameter stale.
    virtual void OnObjectChanged(REFGUID clsid);

    bool IsStale() const { return m_bStale; }

private:
    qx::com::ComPtr<IAdoRecordset> m_pRecordset;
    qx::com::ComPtr<IUnknown> m_pHost;
    std::string m_strSql;
    std::int32_t m_nKind;
    BOOL m_bStale = 0;
};

class CRtParametry {
public:
    CRtParametry();
    virtual ~CRtParametry();

    void SetHost(IUnknown* host);
    // The recordset of a kind, on the host's default connection; E_INVALIDARG for an unknown kind.
    virtual HRESULT GetParam(std::int32_t kind, IDispatch** recordset);
    void Refresh(REFGUID clsid, long kind, const qx::com::Variant& id);
    void RemoveAllParams();

private:
    std::map<std::int32_t, std::unique_ptr<CRtParamSQL>> m_params;
    qx::com::ComPtr<IUnknown> m_pHost;
};

// The statement of a kind for the given user; nothing for a kind the set does not know.
std::optional<std::string> parameterSql(std::int32_t kind, std::int32_t userId);
// Whether a change of data of the class makes the kind stale.
bool parameterDependsOn(std::int32_t kind, REFGUID clsid);

// A change of the company data: the parameters read from it become stale.
inline constexpr GUID kCompanyDataChanged = qx::base::guid("{FFA85FAB-0647-49EE-969D-EF2E1AA6B60A}");

inline constexpr std::int32_t kParamUser = 6;
inline constexpr std::int32_t kParamFinancial = 8;
inline constexpr std::int32_t kParamCompany = 153;
inline constexpr std::int32_t kParamCategories = 159;
inline constexpr std::int32_t kParamActiveUsers = 165;
inline constexpr std::int32_t kParamContractor = 189;
// Parameters of a document type: the type in the high 16 bits, the subtype in the low.
inline constexpr std::int32_t kParamDocumentFirst = 65536;
inline constexpr std::int32_t kParamDocumentLast = 2359296;

} // namespace qx::app
