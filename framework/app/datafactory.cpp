// The data factory's connections: the login's connection and the three it opens like it, each
// registered in pd_Sesja, and new identifiers from the counters.

#include "framework/app/datafactory.h"

#include "framework/app/connectiontext.h"
#include "platform/ado/command.h"
#include "platform/base/error.h"
#include "platform/base/machine.h"
#include "platform/com/com_error.h"

namespace qx::app {

namespace {

// Rows of server processes that are no longer this system's sessions go; the session's own row is
// written anew. Live sessions come from the server's catalog.
constexpr const char* kDeleteEndedSessions =
    "DELETE FROM pd_Sesja WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity p "
    "WHERE p.pid = ss_spid AND p.application_name = 'Velmora QX')";
// The row is keyed by the server process, so registering the same connection again overwrites its
// row instead of failing on a duplicate ss_spid. $1 to $3 are the user, computer and application
// values that sessionStatements supplies in this order.
constexpr const char* kWriteSession =
    "INSERT INTO pd_Sesja (ss_spid, ss_uid, ss_hid, ss_apid, ss_data) VALUES (pg_backend_pid(), $1, $2, $3, now()) "
    "ON CONFLICT (ss_spid) DO UPDATE SET ss_uid = EXCLUDED.ss_uid, ss_hid = EXCLUDED.ss_hid, "
    "ss_apid = EXCLUDED.ss_apid, ss_data = EXCLUDED.ss_data";
constexpr const char* kNoLockWait = "SET LOCK_TIMEOUT 0";
constexpr const char* kReadUncommitted = "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL READ UNCOMMITTED";

// What each kind runs once opened besides the session statement. The lock wait stays with the
// connection itself; the rest is run again by a new session after a reconnection.
struct KindSetup {
    tagConnType kind;
    const char* statement;
    // True keeps the statement out of sessionStatements, so it runs once, from SetConnection, and
    // is not part of the list handed over for a new session.
    bool keptByConnection;
};
constexpr KindSetup kKindSetups[] = {
    {ConnNoLockWait, kNoLockWait, true},
    {ConnPlain, nullptr, false},
    {ConnReadUncommitted, kReadUncommitted, false},
};

// Null for ConnMain and for -1, which have no row in the table; sessionStatements then returns the
// two registering statements alone.
const KindSetup* setupOf(long kind)
{
    for (const KindSetup& setup : kKindSetups)
        if (setup.kind == kind) return &setup;
    return nullptr;
}

// QueryInterface takes a reference for the caller, who must release it.
HRESULT handOut(IUnknown* connection, IDispatch** out)
{
    return connection->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(out));
}

} // namespace

CRtDataFactory::CRtDataFactory() = default;

CRtDataFactory::~CRtDataFactory() = default;

// Must come before SetConnection: registering a session reads the user from this host and throws
// E_POINTER without one.
void CRtDataFactory::SetHostInstance(IFlgInstance* host)
{
    m_pHost = host;
}

std::shared_ptr<qx::ado::Connection> CRtDataFactory::MainConnection() const
{
    return m_pMainConnection ? m_pMainConnection->connection() : nullptr;
}

// Gives up the factory's own references; a connection someone else still holds lives on until that
// holder releases it.
void CRtDataFactory::RemoveAllConnections()
{
    m_connections.clear();
    m_pMainConnection.reset();
}

std::vector<qx::ado::Connection::Statement> CRtDataFactory::sessionStatements(long kind) const
{
    if (!m_pHost) throw qx::base::Error(E_POINTER, "Fabryka danych nie zna aplikacji.");
    const auto login = m_pHost.as<IFlgLoginInfo>();
    long userId = 0;
    qx::com::check(login->get_UserId(&userId));
    // The clean-up goes first, then the session's own row. The application id is widened to 64
    // bits before it becomes text, so an unsigned 4294967295 is written as such and not as -1.
    std::vector<qx::ado::Connection::Statement> statements{
        {kDeleteEndedSessions, {}},
        {kWriteSession,
         {{0, std::to_string(static_cast<std::int32_t>(userId))},
          {0, qx::base::computerName()},
          {0, std::to_string(static_cast<std::int64_t>(m_nApplicationId))}}},
    };
    // Adds a third statement for ConnReadUncommitted alone: ConnPlain has no statement, and that
    // of ConnNoLockWait is marked as kept by the connection.
    if (const KindSetup* setup = setupOf(kind); setup && setup->statement && !setup->keptByConnection)
        statements.push_back({setup->statement, {}});
    return statements;
}

// The texts are built now, with the present user and application id. After either changes, a
// reconnection would register the old values until RefreshSession stores new ones.
void CRtDataFactory::keepSessionSetup(qx::ado::Connection& connection, long kind) const
{
    // A session the server ends (a restart) gives way to one registered and set up alike.
    connection.setSessionSetup(sessionStatements(kind));
}

void CRtDataFactory::registerSession(qx::ado::Connection& connection, long kind) const
{
    // -1 runs just the registration on the live session; what the kind adds is stored by the next
    // call for a later session.
    connection.runPipeline(sessionStatements(-1));
    keepSessionSetup(connection, kind);
}

HRESULT CRtDataFactory::SetConnection(IUnknown* connection)
{
    return qx::com::guarded([&]() -> HRESULT {
        // The old connections go before the argument is checked, so a null argument returns
        // E_POINTER and leaves the factory with none.
        m_pMainConnection.reset();
        m_connections.clear();
        if (!connection) return E_POINTER;
        // The result is not tested here: a failed query leaves the pointer null, which is caught
        // below, after the object has been entered as kind 0.
        connection->QueryInterface(IAdoConnection::iid, m_pMainConnection.putVoid());
        // Kind 0 is whatever was handed over; an object that is no connection fails at its session.
        m_connections[ConnMain] = connection;
        if (!m_pMainConnection) return E_POINTER;
        registerSession(*m_pMainConnection->connection(), ConnMain);
        for (const KindSetup& setup : kKindSetups) {
            qx::com::ComPtr<IDispatch> opened;
            // Copies the main connection, so m_pMainConnection must already be set. A failure at
            // kind 2 returns with kinds 0 and 1 still in the map.
            const HRESULT hr = OpenConnection(opened.put());
            if (FAILED(hr)) return hr;
            auto wrapped = opened.as<IAdoConnection>();
            // OpenConnection registers as -1 and knows nothing of the kind, so the kind's
            // statement is run here.
            if (setup.statement) wrapped->connection()->executeNoRecords(setup.statement);
            // Replaces the setup OpenConnection stored for -1; for kind 3 the new list has three
            // statements instead of two.
            keepSessionSetup(*wrapped->connection(), setup.kind);
            m_connections[setup.kind] = wrapped;
        }
        return S_OK;
    });
}

HRESULT CRtDataFactory::GetDefaultConnection(IDispatch** connection)
{
    if (!connection) return E_INVALIDARG;
    *connection = nullptr;
    return GetConnection(ConnMain, connection);
}

HRESULT CRtDataFactory::GetConnection(long kind, IDispatch** connection)
{
    if (!connection) return E_INVALIDARG;
    *connection = nullptr;
    const auto found = m_connections.find(kind);
    // S_FALSE is a success code: callers testing with FAILED must also check the pointer, which is
    // null here.
    if (found == m_connections.end()) return S_FALSE;
    return handOut(found->second.get(), connection);
}

std::shared_ptr<qx::ado::Connection> CRtDataFactory::openLike(const qx::ado::Connection& main) const
{
    auto connection = qx::ado::Connection::create();
    // The connection string and timeout take effect at open(), so they are set before it.
    connection->setConnectionString(withoutWorkstationDecoration(main.connectionString()));
    connection->setConnectionTimeout(main.connectionTimeout());
    connection->setCommandTimeout(main.commandTimeout());
    connection->open();
    return connection;
}

// The new connection is not entered in m_connections; SetConnection does that for its own, and
// RefreshSession passes over the others.
HRESULT CRtDataFactory::OpenConnection(IDispatch** connection)
{
    if (!connection) return E_INVALIDARG;
    *connection = nullptr;
    const auto main = MainConnection();
    if (!main) return S_FALSE;
    return qx::com::guarded([&] {
        auto opened = openLike(*main);
        registerSession(*opened, -1);
        // The wrapper is a temporary, released at the end of this statement; the reference handOut
        // takes keeps it alive for the caller.
        return handOut(qx::ado::wrapConnection(opened).get(), connection);
    });
}

std::shared_ptr<qx::ado::Connection> CRtDataFactory::connectionOfKind(long kind) const
{
    const auto found = m_connections.find(kind);
    if (found == m_connections.end()) return nullptr;
    // Kind 0 may hold an object that is no connection, hence a query that may come back empty.
    const auto wrapped = found->second.tryAs<IAdoConnection>();
    return wrapped ? wrapped->connection() : nullptr;
}

// Also renews the statements kept for a reconnection. An exception from one connection leaves the
// following kinds with their old registration.
void CRtDataFactory::RefreshSession()
{
    for (const auto& [kind, object] : m_connections)
        if (const auto connection = connectionOfKind(kind)) registerSession(*connection, kind);
}

// Goes in order of kind, the main connection first; the first one that cannot be renewed ends the
// loop, and later kinds are not tried.
void CRtDataFactory::ReconnectLost()
{
    for (const auto& [kind, object] : m_connections) {
        const auto lost = connectionOfKind(kind);
        if (!lost) continue;
        qx::ado::Connection& connection = *lost;
        connection.reconnectIfLost();
        // Only a session inside a transaction is left as it was; its work is gone with it.
        if (connection.lost())
            throw qx::base::Error(E_FAIL, "Połączenie z bazą danych zostało przerwane w trakcie transakcji.");
    }
}

// On failure *first is left untouched, so callers must test the result before using it.
HRESULT CRtDataFactory::GetNewIdentifier(const char* table, long count, long* first)
{
    if (!first) return E_INVALIDARG;
    const auto plain = connectionOfKind(ConnPlain);
    if (!plain) return E_FAIL;
    return qx::com::guarded([&]() -> HRESULT {
        // Drawn outside any save's transaction: a session the server ended gives way to a new one.
        plain->reconnectIfLost();
        using qx::ado::Command;
        auto command = Command::create();
        command->setActiveConnection(plain);
        command->setCommandText("spIdentyfikator");
        command->setCommandType(qx::ado::adCmdStoredProc);
        command->parameters().append(Command::createParameter("nazwa", qx::ado::adVarChar, qx::ado::adParamInput, 50,
                                                              table ? table : ""));
        command->parameters().append(Command::createParameter("liczba", qx::ado::adInteger, qx::ado::adParamInput, 4,
                                                              static_cast<std::int32_t>(count)));
        command->parameters().append(Command::createParameter("wynik", qx::ado::adInteger, qx::ado::adParamOutput, 4,
                                                              std::int32_t{0}));
        command->execute(nullptr, qx::ado::adExecuteNoRecords);
        // The output parameter has its value only after execute.
        const qx::com::Variant result = command->parameters().item("wynik").value;
        // A result of NULL, 0 or below counts as no identifier: 0 gives E_NO_IDENTIFIER, 41 is
        // passed on as 41.
        if (result.vt() != VT_I4 || result.get<VT_I4>() <= 0) return E_NO_IDENTIFIER;
        *first = result.get<VT_I4>();
        return S_OK;
    });
}

} // namespace qx::app
