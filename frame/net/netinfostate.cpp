/*
 * Answers the status-bar panes from plain members and touches the database in Refresh alone.
 * Outside callers set the worker handles, the recognition flag and the connection; Refresh
 * overwrites the message count, version name, rates date and last contact from one query.
 * SetConnection has to come before Refresh, and before the first Refresh the getters answer the
 * members' initial values.
 */
#include "frame/net/netinfostate.h"

#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"

namespace qx::frame {

namespace {

// Refresh reads these columns by index, so their order and its field numbers change together. The
// subquery gives 0 when no message is unread.
constexpr const char* kStoredState =
    "SELECT nei_OstatniePolaczenie, nei_WersjaProgramuNazwa, nei_WersjaProgramuNr, nei_KursyData, "
    "(SELECT count(*) FROM net_Wiadomosc WHERE NOT nwi_Przeczytana) FROM net_Info";

template <class T, class V>
HRESULT answer(T* out, const V& value)
{
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

VARIANT_BOOL flag(bool value)
{
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

} // namespace

HRESULT CNetInfoState::GetNewMessageCount(long* count) { return answer(count, m_nNewMessages); }
// Also lit before any SetValidUser call, because the member starts as VARIANT_FALSE.
HRESULT CNetInfoState::GetNoticeFlag(VARIANT_BOOL* value) { return answer(value, flag(m_bValidUser == VARIANT_FALSE)); }
HRESULT CNetInfoState::GetNoticeText(qx::com::Bstr* text)
{
    return answer(text, qx::com::Bstr(m_bValidUser ? "" : "Serwis internetowy nie rozpoznał biura."));
}
HRESULT CNetInfoState::GetNewVersionFlag(VARIANT_BOOL* value) { return answer(value, flag(!m_strNewVersion.empty())); }
HRESULT CNetInfoState::GetNewVersionName(qx::com::Bstr* name) { return answer(name, qx::com::Bstr(m_strNewVersion)); }
HRESULT CNetInfoState::GetNewRatesFlag(VARIANT_BOOL* value) { return answer(value, flag(m_dRatesDate != 0)); }
HRESULT CNetInfoState::GetRatesDate(DATE* date) { return answer(date, m_dRatesDate); }
// The parameters' version is compared by the parameters module itself; the frame never lights it.
HRESULT CNetInfoState::GetNewParametersFlag(VARIANT_BOOL* value) { return answer(value, VARIANT_FALSE); }
HRESULT CNetInfoState::GetUpdateWorker(long* worker) { return answer(worker, m_nUpdateWorker); }
HRESULT CNetInfoState::GetFeedWorker(long* worker) { return answer(worker, m_nFeedWorker); }
HRESULT CNetInfoState::GetValidUser(VARIANT_BOOL* valid) { return answer(valid, m_bValidUser); }
HRESULT CNetInfoState::GetLastConnection(qx::com::Variant* time) { return answer(time, m_varLastContact); }

HRESULT CNetInfoState::SetUpdateWorker(long worker)
{
    m_nUpdateWorker = worker;
    return S_OK;
}

HRESULT CNetInfoState::SetFeedWorker(long worker)
{
    m_nFeedWorker = worker;
    return S_OK;
}

HRESULT CNetInfoState::SetValidUser(VARIANT_BOOL valid)
{
    // Any non-zero input becomes VARIANT_TRUE, so a 1 is stored as -1 and comparisons with
    // VARIANT_TRUE hold.
    m_bValidUser = valid ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CNetInfoState::SetConnection(IDispatch* connection)
{
    m_pConnection = connection ? qx::ado::connectionOf(connection) : nullptr;
    return S_OK;
}

HRESULT CNetInfoState::Refresh(IFlgInstance*)
{
    if (!m_pConnection) return E_FAIL;
    return qx::com::guarded([&] {
        const auto stored = m_pConnection->execute(kStoredState);
        // Thrown before any member is assigned, so an empty net_Info leaves the previous state in
        // place.
        if (stored->eof()) throw qx::base::Error(E_FAIL, "Tabela net_Info jest pusta.");
        auto& fields = stored->fields();
        const qx::com::Variant last = fields[0].value();
        m_varLastContact = last.isNull() ? qx::com::Variant() : last;
        // A NULL version number empties the name even if one is stored, which turns
        // GetNewVersionFlag off.
        m_strNewVersion = fields[2].value().isNull() ? "" : fields[1].value().toText();
        // NULL becomes 0, which GetNewRatesFlag takes as no new rates; a date such as 45000.5
        // lights it.
        m_dRatesDate = fields[3].value().isNull() ? 0 : fields[3].value().converted(VT_DATE).get<VT_DATE>();
        m_nNewMessages = fields[4].value().converted(VT_I4).get<VT_I4>();
    });
}

} // namespace qx::frame
