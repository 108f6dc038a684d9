#pragma once
// Backup of the office database and its clients' databases into one complex archive, and restore of
// chosen ones from it, each database through the backup manager (IDbBackupMan). One database failing
// does not stop the others; the run then ends with kSomeDatabasesFailed and names them.

#include "interfaces/backup.h"
#include "interfaces/office.h"
#include "login/archive/job_control.h"
#include "platform/ado/connection.h"
#include "platform/com/com_ptr.h"
#include "plugins/complex/archive/complexarchive.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qx::complex {

// A database to restore is in use by others.
inline constexpr HRESULT kNoExclusiveAccess = static_cast<HRESULT>(0x80041070u);

// The status of a database done in the operation log; a failed one has kOperationFailedStatus.
inline constexpr const char* kStatusOk = "OK";
// What ProcessCompleted says of a step.
inline constexpr const char* kStepOk = "OK";
inline constexpr const char* kStepFailed = "Nieudane";

struct DatabaseRow {
    std::int32_t id = 0;
    std::string server;
    std::string sqlUser;
    std::string sqlPassword;
    std::string database;
    std::string fullName;
    bool loginSecure = false;
};

// The progress of a complex run, in the order the steps happen.
class TaskEvents {
public:
    virtual ~TaskEvents() = default;
    // Within the current step.
    virtual void PercentComplete(long percent) = 0;
    // Of the whole run.
    virtual void PercentComplete2(long percent) = 0;
    virtual void ProcessStarted(const std::string& task) = 0;
    virtual void ProcessCompleted(const std::string& description) = 0;
};

// Where a run writes its operation and one row per database (client identifier, status). A run
// that stops early closes it failed; one that went through its list closes it succeeded, each row
// keeping its own status.
class OperationLog {
public:
    virtual ~OperationLog() = default;
    virtual void Open(const std::string& operation) = 0;
    virtual void AddRow(std::int32_t clientId, const std::string& status) = 0;
    virtual void Close(bool succeeded) = 0;
    // The office database, which the log is written in, was restored over (or that was tried): the
    // sessions on it ended, and the database may be another one now.
    virtual void OfficeDatabaseReplaced() {}
};

struct BackupRequest {
    // Runs once the run's operation is open in the log and before the office database is dumped.
    std::function<void()> beforeOfficeDump;
    // The office database first, then the clients'.
    std::vector<DatabaseRow> databases;
    std::string workingFolder;
    std::string archiveFolder;
    std::string archiveName;
    bool compress = true;
    bool overwrite = false;
    std::uint32_t maxSectorsPerVolume = 0;
    std::string password;
    // Whom the stamp of the last backup names in each database backed up (the program user's name).
    std::string stampUser;
    // The run's journal, where each stamp replaced is noted before it is committed (none: empty).
    std::string journal;
};

// One database to restore: where it goes, and which group of the archive holds it.
struct RestoreTarget {
    std::int32_t groupId = 0;
    DatabaseRow target;
};

struct RestoreRequest {
    // The archive's file "<folder>/<name>.car".
    std::string archiveFile;
    std::string password;
    std::string workingFolder;
    std::vector<RestoreTarget> databases;
};

// What the backup manager tells while it restores one database: the database has taken its name
// (it stands, whatever the call does after), and the database it replaced stays on the server.
struct RestoreWatch {
    std::function<void()> inPlace;
    std::function<void(const std::string& text)> replacedKept;
};

// The operation-log entry of the backup that made an archive: the archive's copy of the office
// database holds it as it stood when the office was dumped, still running. It is kept from the office
// database before the copy replaces it and put into the copy the moment that stands, so that there
// the backup reads as it ended, with its rows. Either throws qx::base::Error.
class BackupEntryCarrier {
public:
    virtual ~BackupEntryCarrier() = default;
    // From the office database that stands now; false when it holds no such entry.
    virtual bool Keep(long operation) = 0;
    // Into the office database that stands now, when it holds the entry (the same one).
    virtual void Put() = 0;
};

struct RunResult {
    HRESULT hr = S_OK;
    std::string message;
    // Full names (or database names) of the databases that were not done.
    std::vector<std::string> failed;
    // What went wrong beside the run's result, which it does not change: a database backed up whose
    // stamp of the last backup could not be written, or one left out whose earlier stamp could not be
    // put back.
    std::vector<std::string> notes;

    // A run that ended with `hr` before any database was done.
    static RunResult Ended(HRESULT hr, std::string message)
    {
        RunResult result;
        result.hr = hr;
        result.message = std::move(message);
        return result;
    }
};

class ComplexBackupEngine {
public:
    // `question` asks Yes/No (an archive to overwrite, a run to stop); without it none is asked.
    ComplexBackupEngine(com::ComPtr<IDbBackupMan> manager, TaskEvents& events, OperationLog* log,
                        std::function<bool(const std::string&)> question = {});

    RunResult Backup(const BackupRequest& request);
    // Restoring the office database needs `office`, the office connection: it stands on the
    // server's maintenance database meanwhile and returns to the office database afterwards. An
    // archive made in another office never replaces the office database; the other chosen
    // databases are restored all the same.
    RunResult Restore(const RestoreRequest& request, const std::shared_ptr<ado::Connection>& office = {},
                      const std::string& officeDatabase = {});

    // From any thread: stops between databases, and the backup managers' running calls. With the
    // question, a running backup or restore stops only on Yes, asked once here rather than by each
    // worker's manager; S_FALSE on No.
    HRESULT Abort();

    // How many databases a backup dumps at once, each through a backup manager of its own; the
    // first is the manager given. Sized by default from the processors the process may use.
    void SetWorkers(int workers) { workers_ = std::max(1, workers); }
    static int DefaultWorkers();
    // Where a restore finds a part of the archive that is not beside it (the user is asked); without
    // it such a part ends the restore.
    void SetPartLocator(PartLocator locate) { locatePart_ = std::move(locate); }
    // Whether a backup not told to overwrite writes over an archive of its name (the user is asked);
    // without it such an archive ends the backup.
    void SetOverwriteQuestion(std::function<bool(const std::string&)> ask) { overwriteQuestion_ = std::move(ask); }
    // Shown (true) while a run's temporary files are removed and taken down (false) after.
    void SetWaitCursor(std::function<void(bool shown)> cursor) { waitCursor_ = std::move(cursor); }
    // What carries the backup's entry into a restored office database; without it the copy's entry
    // stays as the copy holds it.
    void SetBackupEntryCarrier(BackupEntryCarrier* carrier) { carrier_ = carrier; }

private:
    struct Dumped;
    class Workers;

    enum class Running { Nothing, Backup, Restore };
    class RunningScope;

    bool KeepGoing() const { return !abort_.load(); }
    // The managers' running calls stopped without questions of their own.
    void StopManagers();
    ArchiveControl Control();
    bool BackupDatabase(IDbBackupMan& manager, TaskEvents& events, const DatabaseRow& row,
                        const std::string& archivePath, const std::string& password, bool compress,
                        std::string& error);
    // Why the office database may not be replaced from the archive; empty when it may: only by a
    // copy of this office's database. `backupEntry` gets the log key of the backup
    // whose entry the office's copy holds running, when the copy names one.
    std::string OfficeRefusal(ExtractedArchive& archive, const std::string& password, const fs::path& folder,
                              ado::Connection& office, const std::string& officeDatabase,
                              std::optional<long>& backupEntry);
    // The backup's entry carried into the office database that stands, once; a failure becomes a note.
    void PutBackupEntry();
    // Unpacks and restores the database, a step after each of the two (the unpacking's when it fails).
    bool RestoreDatabase(const RestoreTarget& row, const ExtractedGroup& group, const std::string& password,
                         const RestoreWatch& watch, int total, std::string& error);
    // Restores the database and records its row in the log the moment it stands, its completion
    // once the manager's call is over; false, with the error, when it does not stand.
    bool RestoreAndRecord(const RestoreTarget& row, const ExtractedGroup& group, const std::string& password,
                          int total, std::string& error);
    void Record(const RestoreTarget& row, bool done);
    void Step(TaskEvents& events, int total);
    void RemoveTemporaryFiles(const fs::path& folder);

    com::ComPtr<IDbBackupMan> manager_;
    TaskEvents& events_;
    OperationLog* log_;
    std::function<bool(const std::string&)> question_;
    std::atomic<bool> abort_{false};
    // How many of the managers' calls run now: the question to stop is theirs, while one runs.
    std::atomic<int> managerCalls_{0};
    std::atomic<Running> running_{Running::Nothing};
    // The unpacking of the office's copy to read its identity.
    archive::JobControl officeCopy_;
    int step_ = 1;
    int workers_ = DefaultWorkers();
    PartLocator locatePart_;
    std::function<bool(const std::string&)> overwriteQuestion_;
    std::function<void(bool)> waitCursor_;
    BackupEntryCarrier* carrier_ = nullptr;
    // The restore in hand keeps a backup's entry to put into the restored office database.
    bool entryKept_ = false;
    std::vector<std::string> restoreNotes_;
    // The managers of the running backup's other workers, for Abort.
    std::mutex managersLock_;
    std::vector<com::ComPtr<IDbBackupMan>> managers_;
};

// The text of the failure the manager left in the thread's error information, or the code's.
std::string failureText(HRESULT hr);

} // namespace qx::complex
