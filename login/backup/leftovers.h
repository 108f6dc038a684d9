#pragma once
// What killed runs of the program leave behind, swept at start-up and before every backup and
// restore of any kind: work folders and the hidden folders of archives being written, wherever the
// program worked, the databases that restores and copies left half made on a server, and those that
// failed upgrades set aside as damaged. Only what the program made, by its exact names and marks,
// and what no running operation holds goes. Each function answers one Polish sentence per thing
// removed or completed, or per one that stays, with why; a database that stays because someone is on
// it is named once a day in a run of the program, not at every sweep.

#include "interfaces/office.h"
#include "platform/ado/connection.h"
#include "platform/com/com_ptr.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qx::login {

// The databases a restore works on before they take or leave their place: named after the target
// with a suffix, marked in their comment and held by a lock of the restore's session.
inline constexpr const char* kRestoreStagingSuffix = "-odtwarzana";
inline constexpr const char* kRestoreReplacedSuffix = "-zastapiona";
inline constexpr const char* kRestoreStagingComment = "Velmora QX: baza w trakcie odtwarzania z archiwum";
inline constexpr const char* kRestoreReplacedComment = "Velmora QX: baza zastąpiona bazą odtworzoną z archiwum";
std::string RestoreLockName(std::string_view database);

// The work folders "<prefix>XXXXXX" in `folder` whose process has ended (with `lockless`, also the
// lockless ones of earlier versions, a day old).
std::vector<std::string> RemoveAbandonedFolders(const std::filesystem::path& folder, std::string_view prefix,
                                                bool lockless = false);
// The databases on the connection's server that restores, copies and the undoing of failed upgrades
// left, their runs ended.
std::vector<std::string> RemoveAbandonedDatabases(const std::shared_ptr<ado::Connection>& server);
// The work folders of every place the program worked in and, given a server, its databases.
std::vector<std::string> RemoveLeftovers(const std::shared_ptr<ado::Connection>& server);

// The operation log of the office database on `office`; the failure's HRESULT when it cannot be made.
HRESULT OfficeLog(const std::shared_ptr<ado::Connection>& office, com::ComPtr<IRaport>& log);

// The operation under which the removals are written into the office's operation log.
inline constexpr const char* kLeftoversOperation = "Usunięcie pozostałości przerwanych operacji";
// Writes the sentences into the operation log of the office database on `office` as one operation,
// a row of the office's for each, signed by `userId` (kNoLogUser: nobody); nothing when there are none.
// The failure's HRESULT when the log could not be written.
HRESULT LogLeftovers(const std::vector<std::string>& removed, const std::shared_ptr<ado::Connection>& office,
                     long userId);

// What a sweep removed, or found and left with why, and the operation log's answer.
struct SweptLeftovers {
    std::vector<std::string> removed;
    HRESULT logged = S_OK;
    // The answer of the log asked to mark the killed runs' operations interrupted.
    HRESULT marked = S_OK;
    // The sentences to tell: the removals and, when the log could not take them or mark the killed
    // runs' operations, why, last.
    std::vector<std::string> Told() const;
};
// The sentences written into the office's operation log (LogLeftovers).
SweptLeftovers RecordLeftovers(std::vector<std::string> removed, const std::shared_ptr<ado::Connection>& office,
                               long userId);
// The sweep of every run, at start-up, before scheduled and complex runs and before every single
// backup and restore: RemoveLeftovers on `server` and then what killed complex backups left undone
// (UndoKilledBackups), recorded in the office's operation log, whose operations of killed runs are
// marked interrupted.
SweptLeftovers SweepLeftovers(const std::shared_ptr<ado::Connection>& server,
                              const std::shared_ptr<ado::Connection>& office, long userId);

} // namespace qx::login
