/*
 * Connects the host, the pooled state object and the office database for one use of the online
 * services. The constructor obtains the state and gives it the connection, the operations then
 * work on that state or run statements through the host's connection, and the destructor hands the
 * state back to the pool. A session without a host or a state can still be constructed; its
 * operations then report failure or do nothing. RequireState turns a missing state into an
 * exception, which guarded catches inside the operations.
 */
#include "frame/net/netsession.h"

#include "controls/core/qxnetsettings.h"
#include "frame/app/component.h"
#include "frame/net/netsql.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "platform/com/oledatetime.h"

namespace qx::frame {

using qx::com::ComPtr;
using qx::com::Variant;

namespace {

constexpr const char* kParameters = "SELECT nep_AutoAktualizacja, nep_Odstep FROM net_Parametr";
constexpr const char* kLastContact = "SELECT nei_OstatniePolaczenie FROM net_Info";
// No WHERE clause, as net_Info holds one row. RecordNetContact binds the two placeholders in this
// order: the known flag, then the time.
constexpr const char* kContact = "UPDATE net_Info SET nei_ZnanyNIP = ?, nei_OstatniePolaczenie = ?";


// The first row of a statement; a table without rows is an error.
std::shared_ptr<qx::ado::Recordset> firstRow(IFlgInstance& host, const char* sql, const char* table)
{
    auto rows = qx::interfaces::RequireOfficeConnection(&host)->execute(sql);
    if (rows->eof()) throw qx::base::Error(E_FAIL, std::string("Tabela ") + table + " jest pusta.");
    return rows;
}

ComPtr<INetInfoState> createState()
{
    return CreateComponent<INetInfoState>(CLSID_NetInfoState);
}

} // namespace

CRtNetSession::CRtNetSession(IFlgInstance* host) : m_pHost(host)
{
    if (!m_pHost) return;
    try {
        ComPtr<IFlgPool> pool;
        if (SUCCEEDED(m_pHost->QueryInterface(IFlgPool::iid, pool.putVoid())) && pool) {
            // Any answer but S_OK counts as not pooled, S_FALSE included. The new object is pooled
            // at once, so later sessions share its worker handles and flags.
            if (pool->GetObject(CLSID_NetInfoState, INetInfoState::iid, m_pState.putVoid()) != S_OK) {
                m_pState = createState();
                pool->AddObject(CLSID_NetInfoState, m_pState.get());
            }
        } else {
            // A host without a pool gets a state private to this session, whose values later
            // sessions do not see.
            m_pState = createState();
        }
    } catch (const qx::com::ComError&) {
        // Without the state every operation answers E_POINTER; the timers go on trying.
        m_pState.reset();
    }
    // Runs for a pooled state too, replacing the connection an earlier session left in it. The
    // result is dropped, so a failure here does not stop construction.
    HandOverConnection();
}

CRtNetSession::~CRtNetSession()
{
    if (!m_pState || !m_pHost) return;
    ComPtr<IFlgPool> pool;
    // Files the state under the same class the constructor looks it up by.
    if (SUCCEEDED(m_pHost->QueryInterface(IFlgPool::iid, pool.putVoid())) && pool)
        pool->AddObject(CLSID_NetInfoState, m_pState.get());
}

INetInfoState& CRtNetSession::RequireState() const
{
    if (!m_pState) qx::com::throwComError(E_POINTER);
    return *m_pState;
}

void CRtNetSession::HandOverConnection()
{
    qx::com::guarded([&] {
        if (!m_pHost) return;
        qx::com::check(RequireState().SetConnection(qx::interfaces::OfficeConnectionObject(m_pHost.get()).get()));
    });
}

HRESULT CRtNetSession::ReadNetParameters(BOOL* autoUpdate, long* interval)
{
    if (!autoUpdate || !interval || !m_pHost) return E_POINTER;
    return qx::com::guarded([&] {
        const auto row = firstRow(*m_pHost, kParameters, "net_Parametr");
        // A NULL setting means automatic contact is off. The comparison turns the VARIANT_BOOL -1
        // into a BOOL of 1.
        const Variant automatic = row->fields()[0].value();
        *autoUpdate = !automatic.isNull() && automatic.converted(VT_BOOL).get<VT_BOOL>() == VARIANT_TRUE;
        *interval = row->fields()[1].value().converted(VT_I4).get<VT_I4>();
    });
}

Variant CRtNetSession::ReadLastContact()
{
    if (!m_pHost) return {};
    try {
        return firstRow(*m_pHost, kLastContact, "net_Info")->fields()[0].value();
    } catch (const std::exception&) {
        // Unknown counts as never made: the next check contacts the services.
        return {};
    }
}

HRESULT CRtNetSession::RecordNetContact(BOOL known)
{
    if (!m_pHost) return E_FAIL;
    return qx::com::guarded([&] {
        // The state comes first and check throws on failure, so without a state object no contact
        // time is written to the database.
        qx::com::check(RequireState().SetFeedWorker(0));
        qx::com::check(RequireState().SetValidUser(VARIANT_TRUE));
        RunBound(qx::interfaces::RequireOfficeConnection(m_pHost.get()), kContact,
                 {BoundInt(known ? 1 : 0), BoundTime(qx::com::OleDateTime::now())});
    });
}

void CRtNetSession::StartOnlineServices(const std::string& address)
{
    qx::controls::SetQxNetAddress(address.c_str());
    // Has to precede RefreshNetState, since Refresh answers E_FAIL while the state has no
    // connection.
    HandOverConnection();
    if (!m_pState) return;
    // A handle kept in the pooled state from before this login is dropped; 0 stands for no worker.
    m_pState->SetUpdateWorker(0);
    RefreshNetState();
    // Runs even when the refresh failed, because neither result is examined here.
    RunNetActions();
}

HRESULT CRtNetSession::RefreshNetState()
{
    if (!m_pHost) return E_FAIL;
    return qx::com::guarded([&] { return RequireState().Refresh(m_pHost.get()); });
}

HRESULT CRtNetSession::SetValidUserTrue()
{
    return qx::com::guarded([&] { return RequireState().SetValidUser(VARIANT_TRUE); });
}

HRESULT CRtNetSession::SetValidUserFalse()
{
    return qx::com::guarded([&] { return RequireState().SetValidUser(VARIANT_FALSE); });
}

HRESULT CRtNetSession::ClearFeedWorker()
{
    return qx::com::guarded([&] { return RequireState().SetFeedWorker(0); });
}

HRESULT CRtNetSession::RunNetActions()
{
    if (!m_pHost) return E_FAIL;
    return qx::com::guarded([&]() -> HRESULT {
        const auto actions = CreateComponent<INetActions>(CLSID_NetActions);
        // Run is reached only after Init succeeded with the host; a failure code from Init is
        // returned instead. Success codes other than S_OK also go on to Run.
        if (const HRESULT hr = actions->Init(m_pHost.get()); FAILED(hr)) return hr;
        return actions->Run();
    });
}

} // namespace qx::frame
