#pragma once
// The record lock of a data object being edited: a row of vel_blokada (obid, obextra, obtype unique)
// inserted when editing starts and deleted when it ends. A second workstation fails to insert the
// same row and is told who holds it.
//
// The connection that inserts the row holds a session advisory lock on the row's own key for as long
// as the row lives, so a row left by a session that ended (a crash) is recognised as stale and
// removed by the next workstation that wants the object.
//
// Letting go does not wait for the server: the row's delete is sent and its answer read at the next
// use of the connection (the next lock, at the latest). A delete the table's upkeep held up is sent
// again then; one that still fails leaves the row held: the lock, while it exists, holds it again and
// its next Unlock or Lock deletes it as the caller waits, answering a failure again (a Lock of another
// object never passes over it); a lock that ends holding it, or one already gone, reports a failure
// to the host's error window and log.

#include "interfaces/data.h"
#include "interfaces/host.h"
#include "platform/ado/connection.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace qx::flg {

// The advisory-lock class of record locks (the first of PostgreSQL's two advisory key numbers).
inline constexpr std::int32_t kRecordLockSpace = 0x564C4B31;

class CFlgRecordLock {
public:
    // `conflictCode` is answered when another session holds the row (data objects use 0x80040F19).
    explicit CFlgRecordLock(HRESULT conflictCode);
    ~CFlgRecordLock();
    CFlgRecordLock(const CFlgRecordLock&) = delete;
    CFlgRecordLock& operator=(const CFlgRecordLock&) = delete;

    // Takes the factory's connection of kind 1 (no lock wait), the computer's name and the program
    // user's name (IFlgLoginInfo of the factory), then LockOnConnection.
    HRESULT Lock(IFlgDataFactory* factory, long obtype, long obid, long obextra);
    // S_OK also when this lock already holds the row. A conflict answers the conflict code with a
    // message naming the holder, or, when holders came and went faster than a few tries, saying so
    // and asking to try again; any other failure its own HRESULT (with error information).
    HRESULT LockOnConnection(std::shared_ptr<qx::ado::Connection> connection, const std::string& workstation,
                             const std::string& username, long obtype, long obid, long obextra);
    // Lets go of the row this lock holds (see above); S_OK when it holds none. A failure to send, or
    // of a delete after one that failed, keeps the lock held.
    HRESULT Unlock();

    // When the server ended the session the lock was taken in (a restart), the lock is taken again in
    // a new session of its connection: the row the ended session left goes, unless another
    // workstation took the object meanwhile, which is a conflict as at Lock. S_OK when the session
    // lives, or when nothing is held.
    HRESULT Renew();

    // True while this lock holds its row: from a lock to the release, and again when the release failed.
    bool IsLocked() const { return m_bLocked || (m_pRelease && m_pRelease->failure); }
    const std::string& GetMessage() const;

private:
    // False when another row of the object stands in the way.
    bool InsertRow();
    // The object's row when its session has ended; how many rows went.
    long RemoveStaleRow(long obid, long obextra, long obtype);
    // The message naming who holds the object's row; none when no row is there (any more).
    std::optional<std::string> Holder(long obid, long obextra, long obtype);
    // The row's triple and key, for its delete.
    std::array<qx::ado::BoundValue, 4> RowValues() const;
    // Deletes the row this lock holds and lets go of its key, waiting for the server; a database
    // failure is thrown.
    void DeleteRow();
    // The same delete sent without waiting (see above).
    void SendRelease();
    // A release answered as failed: the row is held again.
    void TakeFailedRelease();
    // The conflict code with its message.
    HRESULT Conflict(const std::string& message);

    // The release sent last, which the connection holds until it reads the answer. The answer may
    // come after this lock is gone: it holds only what outlives the lock, to delete the row again.
    struct Release final : qx::ado::Connection::DetachedAnswer {
        explicit Release(const CFlgRecordLock& lock);
        void answered(qx::ado::Connection& connection, const std::optional<qx::ado::Error>& answer) override;

        long obid;
        long obextra;
        long obtype;
        std::int32_t key;
        qx::com::ComPtr<IFlgErrorRepository> errors;
        // While the lock keeps it: a failure is then the lock's, and otherwise the program's to report.
        bool heard = true;
        std::optional<qx::ado::Error> failure;
    };
    // The lock no longer hears of the release sent last.
    void ForgetRelease();

    std::shared_ptr<qx::ado::Connection> m_pConnection;
    long m_nObType = 0;
    long m_nObId = 0;
    long m_nObExtra = 0;
    std::int32_t m_nRowKey = 0;
    std::uint64_t m_nSession = 0; // the connection's session that holds the row's key
    // The row's values as it is inserted: the triple, the workstation and the user.
    std::vector<qx::ado::BoundValue> m_rowValues;
    bool m_bLocked = false;
    std::shared_ptr<Release> m_pRelease;
    // Where a release that failed after its lock was gone is reported; none outside the program.
    qx::com::ComPtr<IFlgErrorRepository> m_pErrorRepository;
    std::string m_strMessage; // empty until a lock is refused: the general refusal stands for it
    HRESULT m_hrConflict;
};

} // namespace qx::flg
