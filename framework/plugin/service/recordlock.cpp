#include "framework/plugin/service/recordlock.h"

#include "platform/ado/com_objects.h"
#include "platform/ado/error.h"
#include "platform/base/format.h"
#include "platform/base/machine.h"
#include "platform/com/com_error.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <thread>

namespace qx::flg {

namespace {

const std::string kNotLocked = "Nie można zablokować obiektu.";

// Tries of a lock whose holder let go before it could be named, and the pause that grows between them.
constexpr int kLockAttempts = 5;
constexpr std::chrono::milliseconds kRetryPause{10};
// The table's upkeep (a vacuum giving back its empty pages) holds it for moments longer than the lock
// connection waits for a lock; a look-up or a release waits such a moment out, up to about a second.
constexpr int kUpkeepAttempts = 100;

// A row whose advisory lock no session of this database holds was left by a session that ended.
const std::string kRemoveStaleRow =
    "DELETE FROM vel_blokada b WHERE obid = $1 AND obextra = $2 AND obtype = $3 AND NOT EXISTS ("
    "SELECT 1 FROM pg_locks l WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 2"
    " AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())"
    " AND l.classid = " + std::to_string(kRecordLockSpace) + "::oid AND l.objid = b.obl_Klucz::oid)";

// The advisory lock is taken by the statement that inserts the row, so the row is never visible to
// another session without it. An object already held gives no row rather than an error, which the
// server would log at every refusal.
const std::string kInsertRow =
    "INSERT INTO vel_blokada (obid, obextra, obtype, workstation, username) VALUES ($1, $2, $3, $4, $5)"
    " ON CONFLICT (obid, obextra, obtype) DO NOTHING RETURNING obl_Klucz, pg_try_advisory_lock(" + std::to_string(kRecordLockSpace) + ", obl_Klucz) AS zajety";

// The row goes and the session lets go of its key in one statement (a data-changing WITH always runs).
const std::string kDeleteRow = "WITH d AS (DELETE FROM vel_blokada WHERE obid = $1 AND obextra = $2 AND obtype = $3"
                               " AND obl_Klucz = $4) SELECT pg_advisory_unlock(" +
                               std::to_string(kRecordLockSpace) + ", $4)";
const std::string kHolder =
    "SELECT workstation, username FROM vel_blokada WHERE obid = $1 AND obextra = $2 AND obtype = $3";

// The object's triple, with room for `more` values after it.
std::vector<qx::ado::BoundValue> triple(long obid, long obextra, long obtype, std::size_t more = 0)
{
    std::vector<qx::ado::BoundValue> values;
    values.reserve(3 + more);
    for (const long number : {obid, obextra, obtype})
        values.push_back({0, std::to_string(number)});
    return values;
}

// The values of kDeleteRow for the row of `key`.
std::vector<qx::ado::BoundValue> rowValues(long obid, long obextra, long obtype, std::int32_t key)
{
    auto values = triple(obid, obextra, obtype, 1);
    values.push_back({0, std::to_string(key)});
    return values;
}

// The lock's statements run at every Edit and EndEdit: the connection keeps them prepared, and their
// few values are read straight from the server's answer. A refusal is raised as the server's error.
qx::ado::PgResultPtr runLockStatement(qx::ado::Connection& connection, const std::string& sql,
                                      const std::vector<qx::ado::BoundValue>& values)
{
    return connection.run(sql, values, false, true);
}

std::string textAt(const PGresult* result, int column) { return PQgetvalue(result, 0, column); }

// A release that failed when no caller was left to answer: the row stays, with this session's key.
void reportUnreleased(const qx::com::ComPtr<IFlgErrorRepository>& errors, const qx::ado::Error& failure)
{
    const std::string text = "Nie można zwolnić blokady obiektu: obiekt pozostaje zablokowany dla innych "
                             "stanowisk do zakończenia pracy programu.";
    if (errors)
        errors->AddError(text.c_str(), failure.number, GUID_NULL, failure.description.c_str());
    else
        std::cerr << "qx: " << text << ' ' << failure.description << '\n';
}

bool isConflict(const qx::ado::DbException& e)
{
    // A row another session is inserting right now makes the insert wait, which "do not wait"
    // turns into a lock time-out: the object is being taken, so it counts as held.
    return e.errorClass() == qx::ado::ErrorClass::UniqueViolation || e.errorClass() == qx::ado::ErrorClass::LockTimeout;
}

} // namespace

CFlgRecordLock::CFlgRecordLock(HRESULT conflictCode) : m_hrConflict(conflictCode) {}

const std::string& CFlgRecordLock::GetMessage() const { return m_strMessage.empty() ? kNotLocked : m_strMessage; }

CFlgRecordLock::~CFlgRecordLock()
{
    if (!m_pRelease || !m_pRelease->failure) {
        Unlock();
        ForgetRelease();
        return;
    }
    // The failed release was answered to no caller: a failure again is the program's to report.
    TakeFailedRelease();
    qx::com::guarded([&] {
        try {
            DeleteRow();
        } catch (const qx::ado::DbException& e) {
            reportUnreleased(m_pErrorRepository, e.error());
        }
    });
}

HRESULT CFlgRecordLock::Lock(IFlgDataFactory* factory, long obtype, long obid, long obextra)
{
    if (!factory) return E_POINTER;
    return qx::com::guarded([&] {
        qx::com::ComPtr<IDispatch> handle;
        qx::com::check(factory->GetConnection(1, handle.put()));
        auto connection = qx::ado::connectionOf(handle.get());
        if (!connection) throw qx::base::Error(E_FAIL, "Brak połączenia z bazą danych do blokowania obiektów.");
        HRESULT query = S_OK;
        const auto login = qx::com::ComPtr<IFlgDataFactory>(factory).tryAs<IFlgLoginInfo>(&query);
        if (!login) qx::com::throwComError(query == E_NOINTERFACE ? E_POINTER : query);
        qx::com::Bstr user;
        qx::com::check(login->get_UserName(&user));
        m_pErrorRepository = qx::com::ComPtr<IFlgDataFactory>(factory).tryAs<IFlgErrorRepository>();
        return LockOnConnection(std::move(connection), qx::base::computerName(), user.str(), obtype, obid, obextra);
    });
}

HRESULT CFlgRecordLock::LockOnConnection(std::shared_ptr<qx::ado::Connection> connection, const std::string& workstation,
                                         const std::string& username, long obtype, long obid, long obextra)
{
    // A release still on its way is answered first: one that failed left the row held, and that row
    // goes now, as the caller waits, so that it never passes for the lock asked for.
    if (m_pRelease && m_pConnection) m_pConnection->collectDetached();
    if (m_pRelease && m_pRelease->failure)
        if (const HRESULT hr = Unlock(); FAILED(hr)) return hr;
    if (m_bLocked) return S_OK;
    if (!connection) return E_POINTER;
    try {
        connection->reconnectIfLost();
    } catch (const qx::ado::DbException& e) {
        return qx::com::reportError(e.hr(), e.what());
    }
    m_pConnection = std::move(connection);
    m_nObType = obtype;
    m_nObId = obid;
    m_nObExtra = obextra;
    // Built apart first: the names may be this lock's own (a renewal).
    auto rowValues = triple(obid, obextra, obtype, 2);
    rowValues.push_back({0, workstation});
    rowValues.push_back({0, username});
    m_rowValues = std::move(rowValues);
    try {
        // Under contention the row that refused the insert may be gone (or not yet committed) by the
        // time its holder is read: the lock is then tried again, so that a refusal always names who
        // holds the object.
        for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(kRetryPause * attempt);
            // A stale row is looked for only when the insert meets one: the usual lock is one statement.
            if (InsertRow() || (RemoveStaleRow(obid, obextra, obtype) > 0 && InsertRow())) {
                if (m_bLocked) return S_OK;
                continue; // the row's key was still held elsewhere: a new row, a new key
            }
            if (const auto holder = Holder(obid, obextra, obtype)) return Conflict(*holder);
        }
        m_strMessage = kNotLocked;
        return qx::com::reportError(m_hrConflict, m_strMessage);
    } catch (const qx::ado::DbException& e) {
        m_bLocked = false;
        return qx::com::reportError(e.hr(), e.what());
    }
}

bool CFlgRecordLock::InsertRow()
{
    qx::ado::PgResultPtr row;
    try {
        row = runLockStatement(*m_pConnection, kInsertRow, m_rowValues);
    } catch (const qx::ado::DbException& e) {
        if (!isConflict(e)) throw;
        return false;
    }
    if (PQntuples(row.get()) == 0) return false;
    m_nRowKey = static_cast<std::int32_t>(std::strtol(PQgetvalue(row.get(), 0, 0), nullptr, 10));
    m_nSession = m_pConnection->session();
    m_bLocked = true;
    if (std::string_view(PQgetvalue(row.get(), 0, 1)) != "t") {
        // Another session still holds the key of a row that no longer exists (the key numbers went
        // round): the row would look stale to everyone, so it is given up; when that fails, so does
        // the lock, since the object is not held under a key of this session's.
        DeleteRow();
    }
    return true;
}

long CFlgRecordLock::RemoveStaleRow(long obid, long obextra, long obtype)
{
    try {
        const auto result = runLockStatement(*m_pConnection, kRemoveStaleRow, triple(obid, obextra, obtype));
        return std::stol(PQcmdTuples(result.get()));
    } catch (const qx::ado::DbException& e) {
        if (!isConflict(e)) throw;
    }
    return 0;
}

std::optional<std::string> CFlgRecordLock::Holder(long obid, long obextra, long obtype)
{
    qx::ado::PgResultPtr holder;
    for (int attempt = 1;; ++attempt) {
        try {
            holder = runLockStatement(*m_pConnection, kHolder, triple(obid, obextra, obtype));
            break;
        } catch (const qx::ado::DbException& e) {
            if (e.errorClass() != qx::ado::ErrorClass::LockTimeout || attempt == kUpkeepAttempts) throw;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
    if (PQntuples(holder.get()) == 0) return std::nullopt;
    return qx::base::format("Nie można edytować wybranego obiektu, gdyż jest on używany w programie Velmora QX przez "
                            "użytkownika „%s” na stanowisku „%s”.",
                            textAt(holder.get(), 1).c_str(), textAt(holder.get(), 0).c_str());
}

HRESULT CFlgRecordLock::Renew()
{
    if (!IsLocked() || !m_pConnection) return S_OK;
    return qx::com::guarded([&]() -> HRESULT {
        m_pConnection->reconnectIfLost();
        if (m_pConnection->session() == m_nSession) return S_OK;
        // Whatever the ended session held or was letting go of went with it.
        ForgetRelease();
        m_bLocked = false;
        return LockOnConnection(m_pConnection, *m_rowValues[3].text, *m_rowValues[4].text, m_nObType, m_nObId,
                                m_nObExtra);
    });
}

HRESULT CFlgRecordLock::Conflict(const std::string& message)
{
    m_strMessage = message;
    return qx::com::reportError(m_hrConflict, m_strMessage);
}

HRESULT CFlgRecordLock::Unlock()
{
    // After a release that failed the row goes as the caller waits, so that a failure again is his.
    if (m_pRelease && m_pRelease->failure) {
        TakeFailedRelease();
        return qx::com::guarded([&] { DeleteRow(); });
    }
    if (!m_bLocked) return S_OK;
    return qx::com::guarded([&] { SendRelease(); });
}

void CFlgRecordLock::TakeFailedRelease()
{
    if (!m_pRelease || !m_pRelease->failure) return;
    ForgetRelease();
    m_bLocked = true;
}

std::array<qx::ado::BoundValue, 4> CFlgRecordLock::RowValues() const
{
    return {m_rowValues[0], m_rowValues[1], m_rowValues[2], qx::ado::BoundValue{0, std::to_string(m_nRowKey)}};
}

void CFlgRecordLock::DeleteRow()
{
    const auto values = RowValues();
    runLockStatement(*m_pConnection, kDeleteRow, {values.begin(), values.end()});
    m_bLocked = false;
}

CFlgRecordLock::Release::Release(const CFlgRecordLock& lock)
    : obid(lock.m_nObId), obextra(lock.m_nObExtra), obtype(lock.m_nObType), key(lock.m_nRowKey),
      errors(lock.m_pErrorRepository)
{
}

void CFlgRecordLock::Release::answered(qx::ado::Connection& connection, const std::optional<qx::ado::Error>& answer)
{
    std::optional<qx::ado::Error> last = answer;
    for (int attempt = 1; last && last->errorClass == qx::ado::ErrorClass::LockTimeout && attempt < kUpkeepAttempts;
         ++attempt) {
        std::this_thread::sleep_for(kRetryPause);
        try {
            runLockStatement(connection, kDeleteRow, rowValues(obid, obextra, obtype, key));
            last.reset();
        } catch (const qx::ado::DbException& e) {
            last = e.error();
        }
    }
    if (!last) return;
    if (heard)
        failure = last;
    else
        reportUnreleased(errors, *last);
}

void CFlgRecordLock::SendRelease()
{
    auto release = std::make_shared<Release>(*this);
    m_pConnection->sendDetached(kDeleteRow, RowValues(), true, release);
    m_bLocked = false;
    m_pRelease = std::move(release);
}

void CFlgRecordLock::ForgetRelease()
{
    if (!m_pRelease) return;
    m_pRelease->heard = false;
    m_pRelease.reset();
}

} // namespace qx::flg
