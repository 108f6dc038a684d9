#include "framework/plugin/service/recordlock.h"

#include "framework/plugin/service/flgutil.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/error.h"
#include "platform/ado/recordset.h"
#include "platform/base/format.h"
#include "platform/base/machine.h"
#include "platform/com/com_error.h"

#include <chrono>
#include <thread>

namespace qx::flg {

using qx::com::Variant;

namespace {

const std::string kNotLocked = "Nie można zablokować obiektu.";
const std::string kReleasedMeanwhile =
    "Obiekt był używany na innym stanowisku, lecz w międzyczasie został zwolniony. Proszę spróbować ponownie.";

// Tries of a lock whose holder let go before it could be named, and the pause that grows between them.
constexpr int kLockAttempts = 5;
constexpr std::chrono::milliseconds kRetryPause{10};

// A row whose advisory lock no session of this database holds was left by a session that ended.
const std::string kRemoveStaleRow =
    "DELETE FROM vel_blokada b WHERE obid = ? AND obextra = ? AND obtype = ? AND NOT EXISTS ("
    "SELECT 1 FROM pg_locks l WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 2"
    " AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())"
    " AND l.classid = " + std::to_string(kRecordLockSpace) + "::oid AND l.objid = b.obl_Klucz::oid)";

// The advisory lock is taken by the statement that inserts the row, so the row is never visible to
// another session without it.
const std::string kInsertRow =
    "INSERT INTO vel_blokada (obid, obextra, obtype, workstation, username) VALUES (?, ?, ?, ?, ?)"
    " RETURNING obl_Klucz, pg_try_advisory_lock(" + std::to_string(kRecordLockSpace) + ", obl_Klucz) AS zajety";

// The row goes and the session lets go of its key in one statement (a data-changing WITH always runs).
const std::string kDeleteRow = "WITH d AS (DELETE FROM vel_blokada WHERE obid = ? AND obextra = ? AND obtype = ?"
                               " AND obl_Klucz = ?) SELECT pg_advisory_unlock(" +
                               std::to_string(kRecordLockSpace) + ", ?)";
const std::string kHolder = "SELECT workstation, username FROM vel_blokada WHERE obid = ? AND obextra = ? AND obtype = ?";

std::vector<Variant> triple(long obid, long obextra, long obtype)
{
    return {static_cast<std::int32_t>(obid), static_cast<std::int32_t>(obextra), static_cast<std::int32_t>(obtype)};
}

// The lock's statements run at every Edit and EndEdit: the connection keeps them prepared.
std::shared_ptr<qx::ado::Command> lockCommand(std::shared_ptr<qx::ado::Connection> connection, const std::string& sql,
                                              const std::vector<Variant>& inputs)
{
    auto command = boundCommand(std::move(connection), sql, inputs);
    command->setPrepared(true);
    return command;
}

bool isConflict(const qx::ado::DbException& e)
{
    // A row another session is inserting right now makes the insert wait, which "do not wait"
    // turns into a lock time-out: the object is being taken, so it counts as held.
    return e.errorClass() == qx::ado::ErrorClass::UniqueViolation || e.errorClass() == qx::ado::ErrorClass::LockTimeout;
}

} // namespace

CFlgRecordLock::CFlgRecordLock(HRESULT conflictCode) : m_strMessage(kNotLocked), m_hrConflict(conflictCode) {}

CFlgRecordLock::~CFlgRecordLock() { Unlock(); }

HRESULT CFlgRecordLock::Lock(IFlgDataFactory* factory, long obtype, long obid, long obextra)
{
    if (!factory) return E_POINTER;
    return qx::com::guarded([&] {
        qx::com::ComPtr<IDispatch> handle;
        qx::com::check(factory->GetConnection(1, handle.put()));
        auto connection = qx::ado::connectionOf(handle.get());
        if (!connection) throw qx::base::Error(E_FAIL, "Brak połączenia z bazą danych do blokowania obiektów.");
        const auto login = qx::com::ComPtr<IFlgDataFactory>(factory).as<IFlgLoginInfo>();
        qx::com::Bstr user;
        qx::com::check(login->get_UserName(&user));
        return LockOnConnection(std::move(connection), qx::base::computerName(), user.str(), obtype, obid, obextra);
    });
}

HRESULT CFlgRecordLock::LockOnConnection(std::shared_ptr<qx::ado::Connection> connection, const std::string& workstation,
                                         const std::string& username, long obtype, long obid, long obextra)
{
    if (m_bLocked) return S_OK;
    if (!connection) return E_POINTER;
    m_pConnection = std::move(connection);
    m_nObType = obtype;
    m_nObId = obid;
    m_nObExtra = obextra;
    m_strWorkstation = workstation;
    m_strUsername = username;
    try {
        // Under contention the row that refused the insert may be gone (or not yet committed) by the
        // time its holder is read: the lock is then tried again, so that a refusal always names who
        // holds the object.
        for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(kRetryPause * attempt);
            // A stale row is looked for only when the insert meets one: the usual lock is one statement.
            if (InsertRow(obid, obextra, obtype) || (RemoveStaleRow(obid, obextra, obtype) > 0 &&
                                                     InsertRow(obid, obextra, obtype))) {
                if (m_bLocked) return S_OK;
                continue; // the row's key was still held elsewhere: a new row, a new key
            }
            if (const auto holder = Holder(obid, obextra, obtype)) return Conflict(*holder);
        }
        m_strMessage = kReleasedMeanwhile;
        return qx::com::reportError(m_hrConflict, m_strMessage);
    } catch (const qx::ado::DbException& e) {
        m_bLocked = false;
        return qx::com::reportError(e.hr(), e.what());
    }
}

bool CFlgRecordLock::InsertRow(long obid, long obextra, long obtype)
{
    auto values = triple(obid, obextra, obtype);
    values.emplace_back(m_strWorkstation);
    values.emplace_back(m_strUsername);
    try {
        const auto row = lockCommand(m_pConnection, kInsertRow, values)->execute();
        m_nRowKey = row->fields()["obl_Klucz"].value().converted(VT_I4).get<VT_I4>();
        m_bLocked = true;
        if (row->fields()["zajety"].value().converted(VT_BOOL).get<VT_BOOL>() == 0) {
            // Another session still holds the key of a row that no longer exists (the key numbers
            // went round): the row would look stale to everyone, so it is given up.
            Unlock();
        }
        return true;
    } catch (const qx::ado::DbException& e) {
        if (!isConflict(e)) throw;
        return false;
    }
}

long CFlgRecordLock::RemoveStaleRow(long obid, long obextra, long obtype)
{
    long removed = 0;
    try {
        lockCommand(m_pConnection, kRemoveStaleRow, triple(obid, obextra, obtype))->execute(&removed);
    } catch (const qx::ado::DbException& e) {
        if (!isConflict(e)) throw;
    }
    return removed;
}

std::optional<std::string> CFlgRecordLock::Holder(long obid, long obextra, long obtype)
{
    const auto holder = lockCommand(m_pConnection, kHolder, triple(obid, obextra, obtype))->execute();
    if (holder->eof()) return std::nullopt;
    return qx::base::format("Nie można edytować wybranego obiektu, gdyż jest on używany w programie Velmora QX przez "
                            "użytkownika „%s” na stanowisku „%s”.",
                            holder->fields()["username"].value().toText().c_str(),
                            holder->fields()["workstation"].value().toText().c_str());
}

HRESULT CFlgRecordLock::Conflict(const std::string& message)
{
    m_strMessage = message;
    return qx::com::reportError(m_hrConflict, m_strMessage);
}

HRESULT CFlgRecordLock::Unlock()
{
    if (!m_bLocked) return S_OK;
    return qx::com::guarded([&] {
        auto values = triple(m_nObId, m_nObExtra, m_nObType);
        values.emplace_back(m_nRowKey);
        values.emplace_back(m_nRowKey);
        lockCommand(m_pConnection, kDeleteRow, values)->execute();
        m_bLocked = false;
    });
}

} // namespace qx::flg
