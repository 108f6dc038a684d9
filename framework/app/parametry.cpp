/*
 * Keeps the parameter recordsets of the application, each read from the database when first asked
 * for and then answered from memory. GetParam finds or makes the entry of a kind, and the entry's
 * GetRecordset opens or requeries its rows and detaches them from the connection. Refresh passes
 * change notifications to the entries, which only note that their data is old; the reading waits
 * for the next GetParam. The statement and the notifications that matter both follow from the
 * kind.
 */
#include "framework/app/parametry.h"

#include "interfaces/host.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/base/format.h"
#include "platform/com/com_error.h"

#include <algorithm>
#include <vector>

namespace qx::app {

namespace {

using qx::base::guid;

// The changes of data that make a kind stale.
const std::map<std::int32_t, std::vector<GUID>>& dependencies()
{
    // Built once, at the first lookup. A kind without a row here is not made stale by the change
    // of a particular class; only the notification with an empty GUID reaches it. A new kind that
    // depends on editable data therefore needs its row.
    static const std::map<std::int32_t, std::vector<GUID>> table{
        {8, {kCompanyDataChanged, guid("{D8EB5B86-E119-4178-A49B-6EF1258B0573}")}},
        // The company and its address are the company data itself.
        {153,
         {kCompanyDataChanged, guid("{2DAF3826-B370-4BAE-A828-5B851AB6D64C}"), guid("{45124C4E-B32A-4D5E-A876-D98B2BBEC103}"),
          guid("{24BDEBC8-C510-4A25-8827-6FC9B074B8B4}"), guid("{330BEACB-356F-456F-9ADB-DD56E805FAF3}"),
          guid("{7336208B-9790-4E89-89FA-8262198A29C1}"), guid("{4B9CC8CD-0A41-4D75-BFF3-E2561BD52D41}"),
          guid("{3457AE92-775E-4DAE-968A-0D51316B21A7}")}},
        {159, {guid("{FD63F49B-5356-428F-A371-BD90B1999B70}")}},
        {165, {guid("{6DF2AC9D-32A7-43B4-B155-E7948805F29A}")}},
        {189, {guid("{DBAB0DB1-F9F1-4B4E-AE20-B71D71EEE676}")}},
        {65536, {guid("{75CEE041-674E-4772-8CE2-8597AD74A55B}")}},
        {65537, {guid("{24B8C676-AFFF-4ED1-8088-231985B2D7C5}")}},
        {65538, {guid("{530FFEF7-2FD1-4062-B57A-13F6D5C146A3}")}},
        {131072, {guid("{19E42F86-5010-471C-BBB8-593577FA4051}")}},
        {131073, {guid("{1A359EF8-090F-40D9-BA03-E8147F73050E}")}},
        {131074, {guid("{9583AAE5-0ACD-4B26-A604-A849353307FA}")}},
        {131075, {guid("{97F40230-EF73-45AC-9241-66C0F9089516}")}},
        {196608, {guid("{003F845E-D3AA-405A-A0C2-43C025F45481}")}},
        {262144, {guid("{4C63D58F-DC8A-4E09-84D0-927BC396AB41}")}},
        {327680, {guid("{3409B18C-FAB0-4158-87D0-7F8574F1BC30}")}},
        {327681, {guid("{3409B18C-FAB0-4158-87D0-7F8574F1BC30}")}},
        {393216, {guid("{3B28B4FF-E667-4651-A6E2-0D4C77651BC0}")}},
        {393217, {guid("{3B28B4FF-E667-4651-A6E2-0D4C77651BC0}")}},
        {589824, {guid("{7518D2E1-9A2A-4D19-86AB-4C7E9A9E835E}")}},
        {655360, {guid("{B6A48345-B4D2-4786-B951-A8CD1494B066}")}},
        {655361, {guid("{B6A48345-B4D2-4786-B951-A8CD1494B066}")}},
        {655362, {guid("{6ED84A54-9197-4EBD-83D7-6D6999D5B44E}")}},
        {720896, {guid("{919BF667-41CF-4197-A13C-C0D13AD847C1}")}},
        {720897, {guid("{919BF667-41CF-4197-A13C-C0D13AD847C1}")}},
        {720898, {guid("{F53AE571-1935-4A34-A0B7-24283D716A7B}")}},
        {786432, {guid("{A7F468A3-5585-4D70-8716-CED3AE672F23}")}},
        {851968, {guid("{2814E575-64AA-4E46-8BDA-39F0EE9C5417}")}},
        {917504, {guid("{B29FE3F1-917C-4C09-A42D-AA7193BB33A9}")}},
        {917505, {guid("{B29FE3F1-917C-4C09-A42D-AA7193BB33A9}")}},
        {983040, {guid("{4064DF00-FF9F-4971-9949-AED0B9456470}")}},
        {1048576, {guid("{97CE8D6A-E2B8-426C-BBCE-F840E8B178F8}")}},
        {1376256, {guid("{002720E5-FA8C-474D-9C85-5F5DAE870020}")}},
        {1376257, {guid("{0D6A53FD-8BB2-44C3-9A01-2320278A785A}")}},
        {1376258, {guid("{1506EA9A-9C8B-4C4B-A585-C3E5D589D498}")}},
        {1376259, {guid("{01331246-E7D5-4886-9D89-8731BA837615}")}},
        {1900544, {guid("{D682FAD1-A1FB-4416-ACE9-8575D2BA8020}")}},
        {2293760, {guid("{B3210213-5E1F-475D-B93D-520F8E51B3A7}")}},
        {2359296, {guid("{32596828-FD88-47D3-8357-6D59ED028125}")}},
    };
    return table;
}

// A failed reading of the identifier is thrown by check and not returned.
std::int32_t sessionUserId(IUnknown* host)
{
    qx::com::ComPtr<IUnknown> hostPointer(host);
    const auto login = hostPointer.as<IFlgLoginInfo>();
    long id = 0;
    qx::com::check(login->get_UserId(&id));
    return static_cast<std::int32_t>(id);
}

} // namespace

// The user identifier matters for the user's own row only; other kinds may pass 0. No value means
// that the kind is unknown, which GetParam turns into E_INVALIDARG.
std::optional<std::string> parameterSql(std::int32_t kind, std::int32_t userId)
{
    using qx::base::format;
    switch (kind) {
    case kParamUser: return format("SELECT * FROM pd_Uzytkownik WHERE uz_Id = %d LIMIT 1", userId);
    case kParamFinancial: return "SELECT * FROM dks_ParametrFinansowy";
    // The address condition belongs to the join: in the WHERE clause it would drop a company without
    // an address, turning the outer join into an inner one.
    case kParamCompany:
        return "SELECT * \nFROM pd__Podmiot LEFT JOIN adr__Ewid ON pd_Id = adr_IdObiektu AND adr_TypAdresu = 8 LIMIT 1";
    case kParamCategories: return "SELECT * FROM sl_Kategoria ORDER BY kat_Nazwa";
    case kParamActiveUsers:
        return "SELECT *, ltrim(rtrim(uz_Nazwisko||' '||uz_Imie)) AS uz_NazwiskoImie,"
               "ltrim(rtrim(uz_Imie||' '||uz_Nazwisko)) AS uz_ImieNazwisko FROM pd_Uzytkownik WHERE uz_status=1";
    case kParamContractor: return "SELECT * FROM kh_Parametr LIMIT 1";
    default: break;
    }
    // A document kind holds the type in its upper 16 bits and the subtype in the lower: 655361 is
    // 10 * 65536 + 1 and selects dkp_Typ = 10 with dkp_Podtyp = 1.
    if (kind >= kParamDocumentFirst && kind <= kParamDocumentLast)
        return format("SELECT * FROM dok_Parametr WHERE dkp_Typ = %d AND dkp_Podtyp = %d LIMIT 1", kind >> 16,
                      kind & 0xFFFF);
    return std::nullopt;
}

bool parameterDependsOn(std::int32_t kind, REFGUID clsid)
{
    const auto found = dependencies().find(kind);
    return found != dependencies().end() && std::ranges::find(found->second, clsid) != found->second.end();
}

// Stores the statement without running it; the first GetRecordset reads the rows.
CRtParamSQL::CRtParamSQL(std::string sql, std::int32_t kind, IUnknown* host)
    : m_pHost(host), m_strSql(std::move(sql)), m_nKind(kind)
{
}

CRtParamSQL::~CRtParamSQL() = default;

HRESULT CRtParamSQL::GetRecordset(std::shared_ptr<qx::ado::Connection> connection, IDispatch** recordset)
{
    if (!recordset) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        // Rows that are present and current are handed out without a look at the connection, so
        // null is acceptable then. They stand at whatever row the last user left, because only a
        // fresh reading moves to the first.
        if (!m_pRecordset || m_bStale) {
            if (!connection) return E_INVALIDARG;
            if (!m_pRecordset) {
                auto rows = qx::ado::Recordset::create();
                // The rows must be held on the client's side: a recordset with a server cursor
                // could not be used after its connection is taken away below.
                rows->setCursorLocation(qx::ado::adUseClient);
                rows->open(m_strSql, connection, qx::ado::adOpenStatic, qx::ado::adLockBatchOptimistic,
                           qx::ado::adCmdText);
                m_pRecordset = qx::ado::wrapRecordset(rows);
            } else {
                const auto rows = m_pRecordset->recordset();
                // The rows were detached after the last reading, so they need a connection again
                // before the requery. The object stays the same, and those who still hold it see
                // the new rows as well.
                rows->setActiveConnection(connection);
                rows->requery();
            }
            // Reached only when the reading succeeded. After a failure the mark stays and the next
            // call tries again.
            m_bStale = 0;
            const auto rows = m_pRecordset->recordset();
            rows->setActiveConnection(nullptr);
            if (!(rows->bof() && rows->eof())) rows->moveFirst();
        }
        *recordset = m_pRecordset.get();
        (*recordset)->AddRef();
        return S_OK;
    });
}

void CRtParamSQL::OnObjectChanged(REFGUID clsid)
{
    // The empty GUID means that everything may have changed, so every kind becomes stale whatever
    // the table says.
    if (clsid == GUID{}) {
        m_bStale = 1;
        if (m_nKind == kParamUser) {
            // A new connection may have a new user: the statement is made again and read anew.
            m_strSql = *parameterSql(kParamUser, sessionUserId(m_pHost.get()));
            m_pRecordset.reset();
            // The missing recordset alone forces a reading, by way of open with the new statement;
            // a requery would repeat the old one.
            m_bStale = 0;
        }
        return;
    }
    // Any change drops the user's rows, and the next reading makes a new object. Other kinds keep
    // theirs and are only marked, and only for a change listed in the table.
    if (m_nKind == kParamUser) m_pRecordset.reset();
    else if (parameterDependsOn(m_nKind, clsid)) m_bStale = 1;
}

CRtParametry::CRtParametry() = default;

CRtParametry::~CRtParametry()
{
    RemoveAllParams();
}

// Entries already made keep the host they were created with; the new one serves those made later.
void CRtParametry::SetHost(IUnknown* host)
{
    m_pHost = host;
}

HRESULT CRtParametry::GetParam(std::int32_t kind, IDispatch** recordset)
{
    return qx::com::guarded([&]() -> HRESULT {
        // Without a connection a parameter read before still answers.
        const auto connection = qx::interfaces::OfficeConnection(m_pHost.get());
        if (const auto found = m_params.find(kind); found != m_params.end())
            return found->second->GetRecordset(connection, recordset);
        // The session is asked for its user only when the statement needs one, so the other kinds
        // do not depend on the login interface.
        const auto sql = parameterSql(kind, kind == kParamUser ? sessionUserId(m_pHost.get()) : 0);
        if (!sql) return E_INVALIDARG;
        auto parameter = std::make_unique<CRtParamSQL>(*sql, kind, m_pHost.get());
        const HRESULT hr = parameter->GetRecordset(connection, recordset);
        // Only an entry that has been read is kept. A failed first reading leaves nothing behind,
        // and the next call starts afresh.
        if (SUCCEEDED(hr)) m_params.emplace(kind, std::move(parameter));
        return hr;
    });
}

// Costs no database access. The kind of change and the identifier of the record are ignored: a
// parameter is reread whole.
void CRtParametry::Refresh(REFGUID clsid, long, const qx::com::Variant&)
{
    for (auto& [kind, parameter] : m_params) parameter->OnObjectChanged(clsid);
}

// Recordsets already handed out live on, since each caller holds a reference of its own.
void CRtParametry::RemoveAllParams()
{
    m_params.clear();
}

} // namespace qx::app
