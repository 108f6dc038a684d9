#pragma once
// The complex backup as callers meet it: IComplexBackup over the engine, its progress fired to the
// IComplexTaskEvents sinks, the archive's list of databases for the restore dialog, and the backup
// wizard and the restore dialog of the interactive entry points.

#include "interfaces/office.h"
#include "login/backup/leftovers.h"
#include "framework/plugin/service/reportcreator.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/com/connection_point.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "plugins/complex/backup/complexbackup.h"

#include <memory>
#include <mutex>

namespace qx::complex {

// LoadArchiveList's answer for an archive file that cannot be opened or read.
inline constexpr HRESULT kArchiveFileError = static_cast<HRESULT>(0x80041071u);

class CoComplexBackup : public com::Implements<IComplexBackup, com::SupportsErrorInfo<IComplexBackup>,
                                               com::ConnectionPointContainer>,
                        public flg::CReportCreator {
public:
    static constexpr CLSID clsid = CLSID_CoComplexBackup;

    CoComplexBackup();
    ~CoComplexBackup() override;

    HRESULT Init(IUnknown* instance, BOOL reset) override;
    HRESULT InitDirect(IDispatch* connection, long userId, const char* server, const char* sqlUser,
                       const char* sqlPassword, BOOL loginSecure, const char* database,
                       const char* companyName) override;
    HRESULT Backup(IDispatch* databases, const char* workingFolder, const char* archiveFolder, const char* archiveName,
                   BOOL compress, BOOL overwrite, unsigned long maxSectorsPerVolume, const char* password) override;
    HRESULT Restore(const char* workingFolder, const char* archiveFolder, const char* archiveName,
                    const char* password) override;
    HRESULT BackupUI() override;
    HRESULT RestoreUI() override;
    HRESULT Abort() override;
    HRESULT CheckPassword(const char* archive, const char* password, BOOL* correct) override;
    HRESULT PutUserId(long id) override;

    // The archive's databases for the restore dialog: the office first (Id -1), then the archive's
    // list, each with "Restore" false; the archive's head is held for CheckPassword. A file that
    // cannot be opened or read gives kArchiveFileError, its cause in the program's log; one that is
    // not a sound archive E_FAIL; the list is then empty and no head is held.
    HRESULT LoadArchiveList(const std::string& carFile);
    // The list as it stands; an empty open one when none was loaded or it was closed.
    std::shared_ptr<ado::Recordset> GetDatabaseList();
    // A fresh empty list in place of an open one; a closed list is left as it is.
    void CreateDatabaseList();

    // The office connection: the one given, else one opened with the office's log-in. Throws.
    std::shared_ptr<ado::Connection> Connection() { return OfficeConnection(); }
    // The office database as InitDirect or the host gave it.
    const DatabaseRow& Office() const { return office_; }
    IFlgInstance* Instance() const { return instance_.get(); }
    // Whether questions may be asked (the object's own dialogs run).
    bool Interactive() const { return interactive_; }
    // The credentials the office keeps now for a client that has none in the list (the restore
    // dialog checks the log-in the restore will use). Throws.
    void CompleteCredentials(RestoreTarget& target);

protected:
    IUnknown* findInterface(REFIID iid) override;

private:
    class Fired;

    std::shared_ptr<ado::Connection> OfficeConnection();
    HRESULT Finish(const RunResult& result);
    // What killed runs left, wherever the program worked, goes before a run; its messages and the
    // office's operation log say what went.
    void SweepLeftovers();
    // Tells as messages what went into the office's operation log, and when it could not, why.
    void ReportLeftovers(const login::SweptLeftovers& swept);
    // Who signs what the run writes in the office's operation log.
    long LogUserId() const;
    // The archive's head; what its reading finished or kept beside it is reported so.
    ArchiveHead ReadArchiveHead(const std::string& carFile);
    // The engine of the run that starts; Abort reaches it from any thread.
    std::shared_ptr<ComplexBackupEngine> StartEngine(std::function<bool(const std::string&)> question = {});
    // The run's operation log: through the host, else the office connection and the user.
    std::unique_ptr<OperationLog> MakeLog();
    // The office database names the backup's log entry, which its copy then holds running; a failure
    // is told as a message.
    void NameBackupInOffice();
    // The log-in name of the program user a run without a host stamps its backup with; empty when
    // there is none, or when it cannot be read (told as a message).
    std::string UserNameOf(long userId);

    com::ConnectionPoint<IComplexTaskEvents> point_{*this};
    com::ComPtr<IFlgInstance> instance_;
    std::shared_ptr<ado::Connection> connection_;
    DatabaseRow office_;
    long userId_ = -1;
    // The program user's log-in name, which the stamps of the last backup name; InitDirect gives none.
    std::string userName_;
    bool interactive_ = false;
    std::shared_ptr<ado::Recordset> list_;
    // The archive whose head LoadArchiveList read last, and that head's password verifier.
    std::string heldArchive_;
    std::string heldVerifier_;
    std::unique_ptr<Fired> events_;
    std::unique_ptr<OperationLog> log_;
    std::mutex engineLock_;
    std::shared_ptr<ComplexBackupEngine> engine_;
};

} // namespace qx::complex
