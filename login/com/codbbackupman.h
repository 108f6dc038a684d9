#pragma once
// The backup manager as callers meet it: IDbBackupMan over the headless manager, its progress fired
// to the IDbBackupManEvents sinks (and a restore's own events to those that take
// IDbBackupManEvents2), the question before an abort and a replacement asked in a message box, and
// the archive and restore dialogs of the interactive entry points.

#include "interfaces/backup.h"
#include "login/backup/backupmanager.h"
#include "platform/com/connection_point.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"

namespace qx::login {

class CoDbBackupMan : public com::Implements<IDbBackupMan, com::SupportsErrorInfo<IDbBackupMan, IDbBackupMan2>,
                                             com::ConnectionPointContainer, IDbBackupMan2> {
public:
    static constexpr CLSID clsid = CLSID_CoDbBackupMan;
    static constexpr bool aggregatable = true;

    CoDbBackupMan();

    HRESULT PutWorkingFolder(const char* bstrFolder) override;
    HRESULT PutMaxSectorsPerVolume(unsigned long uMaxSectors) override;
    HRESULT PutOverwrite(long bOverwrite) override;
    HRESULT Backup(const char* bstrServer, const char* bstrSQLUser, const char* bstrSQLPass, const char* bstrDbName,
                   const char* bstrPdmName, long bLoginSecure, const char* bstrArchivePath, const char* bstrArchivePass) override;
    HRESULT BackupUI(IUnknown* pInstance, const char* bstrServer, const char* bstrSQLUser, const char* bstrSQLPass,
                     long bLoginSecure, const char* bstrDbName, const char* bstrPdmName) override;
    HRESULT BackupParamsUI(IUnknown* pInstance, com::Bstr* pbstrArchFolder, com::Bstr* pbstrWorkingFolder,
                           ArchNameType* pNameType, com::Bstr* pbstrArchUserName, long* pbOverwrite, long* pbCompress,
                           unsigned int* puMaxSectors, long* pbPassword, PasswordType* pPasswordType,
                           com::Bstr* pbstrUserPassword) override;
    HRESULT Restore(const char* bstrServer, const char* bstrSQLUser, const char* bstrSQLPass, const char* bstrDbName,
                    const char* bstrPdmName, long bLoginSecure) override;
    HRESULT RestoreUI(IUnknown* pInstance, const char* bstrServer, const char* bstrSQLUser, const char* bstrSQLPass,
                      long bLoginSecure, const char* bstrDbName, const char* bstrPdmName) override;
    HRESULT Compress(long bCompress) override;
    HRESULT Decompress(const char* bstrArchPath, const char* bstrArchPass) override;
    HRESULT Abort(long bAskCancel) override;
    HRESULT BackupArchive(const char* server, const char* sqlUser, const char* sqlPassword, const char* dbName,
                          const char* pdmName, long loginSecure, const char* archivePath,
                          const char* archivePassword) override;
    HRESULT RestoreArchive(const char* archivePath, const char* archivePassword, const char* server,
                           const char* sqlUser, const char* sqlPassword, const char* dbName, const char* pdmName,
                           long loginSecure) override;
    HRESULT Stop() override;
    HRESULT GenerateTmpDir(const char* bstrWorkingFolder, com::Bstr* pbstrTmpFolder) override;
    HRESULT UpdateBackupInfo(const char* bstrServer, const char* bstrSQLUser, const char* bstrSQLPass, const char* bstrDatabase,
                             long bLoginSecure, const char* bstrUser) override;
    HRESULT ReplaceBackupInfo(const char* server, const char* sqlUser, const char* sqlPassword, const char* database,
                              long loginSecure, const char* user, const char* journal, com::Variant* earlierDate,
                              com::Variant* earlierUser) override;
    HRESULT PutBackupInfo(const char* server, const char* sqlUser, const char* sqlPassword, const char* database,
                          long loginSecure, const com::Variant& date, const com::Variant& user) override;

private:
    // What killed runs left, removed before each backup and restore, goes into the operation log of
    // the office the host works in: the host given, else the program's (a caller with none, such as
    // the sibling programs' administration object).
    void TakeOfficeLog(IUnknown* instance);

    class Fired : public BackupEvents {
    public:
        explicit Fired(com::ConnectionPoint<IDbBackupManEvents>& point) : point_(point) {}
        void Message(const std::string& text) override;
        void PercentComplete(long percent) override;
        void ProcessStarted() override;
        void ProcessCompleted() override;
        void DatabaseInPlace(const std::string& database) override;
        void ReplacedDatabaseKept(const std::string& text) override;

    private:
        // To the sinks that take IDbBackupManEvents2 too.
        template <class Deliver>
        void FireRestoreEvent(Deliver deliver);

        com::ConnectionPoint<IDbBackupManEvents>& point_;
    };

    com::ConnectionPoint<IDbBackupManEvents> point_{*this};
    Fired events_{point_};
    DbBackupManager manager_;
};

} // namespace qx::login
