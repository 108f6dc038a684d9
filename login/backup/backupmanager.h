#pragma once
// The backup manager: a database of a server is dumped (pg_dump, custom format) into a private
// working folder and packed into the system's archive volumes with a password, or kept as the plain
// dump; an archive is unpacked into such a folder and restored (pg_restore) into a new database or,
// once confirmed, over an existing one, which is replaced only when the restore has succeeded.
//
// The long calls run on the caller's thread and report through BackupEvents on it; Abort may come
// from any other thread while one of them runs. Failures throw qx::base::Error with the HRESULT and
// the Polish text of their cause.

#include "interfaces/office.h"
#include "login/archive/archive_params.h"
#include "login/archive/job_control.h"
#include "login/manager/serverlogin.h"
#include "platform/ado/connection.h"
#include "platform/base/hresult.h"
#include "platform/base/workfolder.h"
#include "platform/com/variant.h"
#include "platform/dbsrv/copy.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

namespace qx::login {

class BackupEvents {
public:
    virtual ~BackupEvents() = default;
    virtual void Message(const std::string& text) = 0;
    virtual void PercentComplete(long percent) = 0;
    virtual void ProcessStarted() = 0;
    virtual void ProcessCompleted() = 0;
    // The restored database has taken its name: it stands, whatever the restore does after.
    virtual void DatabaseInPlace(const std::string& /*database*/) {}
    // The database the restore replaced could not be dropped; `text` says which and why. The restore
    // stands.
    virtual void ReplacedDatabaseKept(const std::string& text) { Message(text); }
};

// A question to the user in a message box of the given buttons and icon (MB_ values); the button
// pressed (IDYES, IDNO).
using BackupQuestion = std::function<int(const std::string& text, unsigned flags)>;

// Compress's packing failed or was aborted.
inline constexpr HRESULT kCompressionFailed = static_cast<HRESULT>(0x80040FCEu);

class DbBackupManager {
public:
    enum class State { Idle = 0, BackingUp = 1, Restoring = 2, Compressing = 3, Decompressing = 4 };

    DbBackupManager(BackupEvents& events, BackupQuestion question);
    // Removes the working folder it made, with everything in it.
    ~DbBackupManager();
    DbBackupManager(const DbBackupManager&) = delete;
    DbBackupManager& operator=(const DbBackupManager&) = delete;

    // The folder in which the private working folder is made, kept with a separator at its end (an
    // empty text is the separator alone).
    void PutWorkingFolder(const std::string& folder);
    const std::string& WorkingFolder() const { return workingFolder_ ? *workingFolder_ : noWorkingFolder_; }
    // Whether a working folder that is not empty was put (GenerateTmpDir puts one too); a backup,
    // an unpacking and a restore through the interface need one.
    bool HasWorkingFolder() const { return !workingFolder_.value_or("").empty(); }
    void PutMaxSectorsPerVolume(std::uint32_t sectors) { maxSectors_ = sectors; }
    // Existing archives, plain dumps and databases may be replaced without asking.
    void PutOverwrite(bool overwrite) { overwrite_ = overwrite; }
    // Questions are asked only in an interactive run.
    void SetInteractive(bool interactive) { interactive_ = interactive; }

    // Dumps the database into the working folder; `archivePath` is the archive's folder and base name
    // (an extension other than ".iar" names a plain dump). An empty password protects nothing.
    void Backup(const ServerLogin& login, const std::string& database, const std::string& archivePath,
                const std::string& password);
    // Packs the dump of the last Backup into archive volumes (a failed or stopped packing throws
    // kCompressionFailed), or moves it beside them as a plain dump.
    void Compress(bool compress);
    // Backup and Compress(true) in one call, with the dump packed as it is made, so that both run
    // at once.
    void BackupArchive(const ServerLogin& login, const std::string& database, const std::string& archivePath,
                       const std::string& password);
    // Unpacks the archive (its first volume ".iar") or copies a plain dump into the working folder.
    void Decompress(const std::string& archivePath, const std::string& password);
    // Restores the dump of the last Decompress into the database (empty: the name it was dumped
    // from); without one it fails, once started, on the missing dump. An existing database is
    // replaced only with overwrite or after the user agreed.
    void Restore(const ServerLogin& login, const std::string& database);
    // Decompress and Restore in one call, with the archive's volumes unpacked straight into the
    // restore so that both run at once. Restores under the dumped name (an empty `database`) and
    // plain dumps take the two steps.
    void RestoreArchive(const ServerLogin& login, const std::string& database, const std::string& archivePath,
                        const std::string& password);

    // Stops the running call (asking first during a dump or restore, and when `askCancel` during
    // packing), whose working folder, with the dump it may hold, goes as it ends; S_FALSE when
    // nothing was stopped.
    HRESULT Abort(bool askCancel);
    // Stops the running call without asking, for a caller that asked the user itself; S_FALSE when
    // nothing was stopped.
    HRESULT Stop();
    // A new private working folder below `workingFolder`; an earlier one stays where it is.
    std::string GenerateTmpDir(const std::string& workingFolder);
    // Stamps the last backup (time and user) in the database's parameters.
    static void UpdateBackupInfo(const ServerLogin& login, const std::string& database, const std::string& user);
    // The stamp as the parameters held it: the date (VT_DATE, VT_NULL when never backed up) and the user.
    struct BackupStamp {
        com::Variant date;
        com::Variant user;
    };

    // UpdateBackupInfo before a copy that is to carry the stamp: answers the stamp it replaced, for
    // PutBackupInfo to put back should the copy not come about, and notes it in the run's `journal`
    // (BackupJournal; none: empty) before the stamp is committed.
    static BackupStamp ReplaceBackupInfo(const ServerLogin& login, const std::string& database, const std::string& user,
                                         const std::filesystem::path& journal);
    static void PutBackupInfo(const ServerLogin& login, const std::string& database, const BackupStamp& stamp);
    // Where what killed runs left, removed before each backup and restore, is written besides being
    // told: the operation log of the office database on `office`, signed by `userId` (kNoLogUser:
    // nobody). Without an office it is only told.
    void PutOfficeLog(std::shared_ptr<ado::Connection> office, long userId);

    State CurrentState() const { return state_.load(); }
    const std::filesystem::path& TemporaryFolder() const { return work_ ? work_->path() : noFolder_; }
    // The archive's parts from the last Backup or Decompress.
    const std::filesystem::path& ArchiveFolder() const { return archiveFolder_; }
    // The archive's folder (a path without one: the root), base name and extension (".bak" when it has
    // none), as Backup and Decompress take them from their path.
    void SetArchive(const std::string& path, const std::string& password);
    const std::string& ArchiveName() const { return archiveName_; }
    const std::string& ArchiveExtension() const { return archiveExtension_; }

private:
    class StateScope;
    class DumpSource;
    class DumpWriter;

    // The archive's name and password taken, an existing one replaced only with leave, and its
    // folder checked before any long work.
    void PrepareBackup(const std::string& archivePath, const std::string& password);
    // The events around the work of a backup, on the server swept first.
    void RunBackup(const ServerLogin& login, const std::function<void(ado::Connection& server)>& work);
    // The archive named and protected as set, its files in `folder`, its volumes in `volumes`.
    archive::ArchiveParams ArchiveParamsFor(const std::filesystem::path& folder,
                                            const std::filesystem::path& volumes) const;
    // Packs into `staging`, a folder beside the archive's, from which PublishArchive names the volumes.
    archive::ArchiveParams PackingParams(const base::WorkFolder& staging) const;
    base::WorkFolder ArchiveStaging() const;
    // Gives the volumes written in `staging` their final names, the first volume last, so that an
    // archive under its name is always whole.
    void PublishArchive(const base::WorkFolder& staging) const;
    // Runs the writing of the archive's files into `staging`; its failure names them in the archive's
    // folder, where the user chose them, never in the hidden folder they are written in first.
    void NamingTheArchive(const base::WorkFolder& staging, const std::function<void()>& writing) const;
    // Says what was removed of what killed runs left, and writes it in the office's operation log.
    void Report(std::vector<std::string> removed);
    // What killed runs left, wherever the program worked and on the server, goes before the work;
    // the message says so meanwhile, and `resumed` after.
    void SweepLeftovers(const std::shared_ptr<ado::Connection>& server, const std::string& resumed);
    // Where the working folder is made.
    std::filesystem::path WorkingFolderParent() const;
    // Fills a new database with `fill` and only then puts it in the place of the one named by `nameOf`
    // (replacing an existing one when allowed); `fill` returns the database comment to set.
    using FillDatabase = std::function<std::optional<std::string>(ado::Connection& server, const std::string& staging)>;
    void RestoreInto(const ServerLogin& login, const std::function<std::string()>& nameOf, const FillDatabase& fill);
    void DropReplaced(ado::Connection& server, const std::string& replaced);
    dbsrv::ToolWatch Watch();

    // Takes the archive to restore from and gives an emptied folder to unpack it into.
    std::filesystem::path StartRestoreFrom(const std::string& archivePath, const std::string& password);
    const std::filesystem::path& EnsureTemporaryFolder();
    std::filesystem::path DumpFile() const;
    // Asks in interactive mode only; true for Yes.
    bool Confirm(const std::string& question, unsigned flags);
    // The control of the job or tool that runs now.
    bool KeepGoing() const { return !stop_.load(); }
    // A stop asked before an archive job exists would be lost with the job's fresh start.
    void ThrowIfStopped() const;
    // The archive job's progress for the events; a stop asked meanwhile also stops `tool`, the program
    // that feeds the job or is fed by it and could otherwise hold the job up on its pipe.
    template <class Tool>
    auto ProgressStopping(Tool& tool)
    {
        return [this, &tool](int percent) {
            events_.PercentComplete(percent);
            if (!KeepGoing())
                tool.stop();
        };
    }

    BackupEvents& events_;
    BackupQuestion question_;
    std::atomic<State> state_{State::Idle};
    bool interactive_ = false;
    bool overwrite_ = false;
    bool replaceConfirmed_ = false;
    std::uint32_t maxSectors_ = 0;
    std::optional<std::string> workingFolder_;
    inline static const std::string noWorkingFolder_;
    std::shared_ptr<ado::Connection> office_;
    long logUserId_ = kNoLogUser;
    std::unique_ptr<base::WorkFolder> work_;
    // Folders of earlier GenerateTmpDir calls: no longer this manager's, they stay on disk.
    std::vector<std::unique_ptr<base::WorkFolder>> earlier_;
    const std::filesystem::path noFolder_;
    std::filesystem::path archiveFolder_;
    std::string archiveName_;
    std::string archiveExtension_;
    std::string password_;
    std::filesystem::path restoreFile_; // the dump Decompress left
    // Why the dump Decompress left cannot be restored (the archive held no single dump); Restore
    // fails with it.
    std::optional<base::Error> restoreRefusal_;

    std::atomic<bool> stop_{false};
    // An Abort stopped the running call: its working folder goes when the call ends.
    std::atomic<bool> discardWork_{false};
    archive::JobControl job_;
    // A packing or unpacking call drives an archive job; a plain copy has none to stop.
    std::atomic<bool> jobRunning_{false};
    class JobScope;
};

} // namespace qx::login
