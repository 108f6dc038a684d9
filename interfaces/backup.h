#pragma once
// The backup manager of the login components: backs a database up into the system's archive (or
// a plain dump) and restores it, with its progress fired to IDbBackupManEvents sinks. The complex
// backup, the backup tools and the archive dialogs drive it.
//
// Conventions as in host.h: text goes in as `const char*` (UTF-8, nullptr the null string) and comes
// out through `qx::com::Bstr*`.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

// How the archive is named: after the database, after it and the time, or as the user typed it.
enum ArchNameType : long { antPdmName = 0, antPdmNameAndDate = 1, antUserName = 2 };
// Which password protects the archive: the user's, the company head's, or the one typed.
enum PasswordType : long { ptMainUserPwd = 0, ptUserPwd = 1, ptUser = 2 };

// A success code, as S_FALSE is: nothing was restored, but a restore was tried and failed, and the
// restore's dialog has told the user why.
inline constexpr HRESULT kRestoreFailedInDialog = static_cast<HRESULT>(0x00040FD0u);

struct IDbBackupMan : IUnknown {
    static constexpr IID iid = qx::base::guid("{EC80709F-56DD-4F4D-9FED-679B0E4BB9BD}");

    virtual HRESULT PutWorkingFolder(const char* bstrFolder) = 0;
    virtual HRESULT PutMaxSectorsPerVolume(unsigned long uMaxSectors) = 0;
    virtual HRESULT PutOverwrite(long bOverwrite) = 0;
    // Dumps the database into the working folder; `archivePath` is the archive's folder and name.
    virtual HRESULT Backup(const char* bstrServer, const char* bstrSQLUser, const char* bstrSQLPass, const char* bstrDbName,
                           const char* bstrPdmName, long bLoginSecure, const char* bstrArchivePath,
                           const char* bstrArchivePass) = 0;
    // The archive parameters and the backup of one database with its progress dialog; S_FALSE when
    // the user gave up.
    virtual HRESULT BackupUI(IUnknown* pInstance, const char* bstrServer, const char* bstrSQLUser, const char* bstrSQLPass,
                             long bLoginSecure, const char* bstrDbName, const char* bstrPdmName) = 0;
    // The archive parameters only, for the backup of many databases.
    virtual HRESULT BackupParamsUI(IUnknown* pInstance, qx::com::Bstr* pbstrArchFolder, qx::com::Bstr* pbstrWorkingFolder,
                                   ArchNameType* pNameType, qx::com::Bstr* pbstrArchUserName, long* pbOverwrite,
                                   long* pbCompress, unsigned int* puMaxSectors, long* pbPassword, PasswordType* pPasswordType,
                                   qx::com::Bstr* pbstrUserPassword) = 0;
    // Restores the dump of the last Decompress into the database (empty: the name it was dumped from).
    virtual HRESULT Restore(const char* bstrServer, const char* bstrSQLUser, const char* bstrSQLPass, const char* bstrDbName,
                            const char* bstrPdmName, long bLoginSecure) = 0;
    // The choice of the archive and the restore of one database from it with its progress dialog,
    // asking before the database is replaced. S_FALSE when the user gave up and the database is as
    // it was; kRestoreFailedInDialog when the dialog was closed after its restore failed.
    virtual HRESULT RestoreUI(IUnknown* pInstance, const char* bstrServer, const char* bstrSQLUser, const char* bstrSQLPass,
                              long bLoginSecure, const char* bstrDbName, const char* bstrPdmName) = 0;
    // Packs the dump of the last Backup into archive volumes, or moves the plain dump beside them.
    virtual HRESULT Compress(long bCompress) = 0;
    // Unpacks the archive (its ".iar" volume) or takes a plain dump into the working folder.
    virtual HRESULT Decompress(const char* bstrArchPath, const char* bstrArchPass) = 0;
    // Stops the running call; S_FALSE when nothing was stopped.
    virtual HRESULT Abort(long bAskCancel) = 0;
    virtual HRESULT GenerateTmpDir(const char* bstrWorkingFolder, qx::com::Bstr* pbstrTmpFolder) = 0;
    // Stamps the last backup in the database's parameters.
    virtual HRESULT UpdateBackupInfo(const char* bstrServer, const char* bstrSQLUser, const char* bstrSQLPass,
                                     const char* bstrDatabase, long bLoginSecure, const char* bstrUser) = 0;
};

// The backup manager's steps joined in one call each, so that the dump and the archive, or the archive
// and the restore, are worked at once rather than one after the other; and a stop without a question.
struct IDbBackupMan2 : IUnknown {
    static constexpr IID iid = qx::base::guid("{82B096A7-EC0F-40E8-A744-E8B40A32E900}");

    // Backup followed by Compress(1): the dump is packed into the archive as it is made.
    virtual HRESULT BackupArchive(const char* server, const char* sqlUser, const char* sqlPassword,
                                  const char* dbName, const char* pdmName, long loginSecure, const char* archivePath,
                                  const char* archivePassword) = 0;
    // Decompress followed by Restore: the archive is unpacked straight into the restore.
    virtual HRESULT RestoreArchive(const char* archivePath, const char* archivePassword, const char* server,
                                   const char* sqlUser, const char* sqlPassword, const char* dbName,
                                   const char* pdmName, long loginSecure) = 0;
    // Stops the running call without asking: the caller has asked the user once for all its
    // managers. S_FALSE when nothing was stopped.
    virtual HRESULT Stop() = 0;
    // UpdateBackupInfo made before the copy, so that the copy carries the stamp; the stamp it
    // replaced (the date VT_DATE, or VT_NULL as the user when never backed up) comes back for
    // PutBackupInfo to put back should the copy not come about. With a `journal` (the file of the
    // run's journal, nullptr: none) the replaced stamp is noted there before the stamp is committed,
    // for the sweep after a killed run.
    virtual HRESULT ReplaceBackupInfo(const char* server, const char* sqlUser, const char* sqlPassword,
                                      const char* database, long loginSecure, const char* user, const char* journal,
                                      qx::com::Variant* earlierDate, qx::com::Variant* earlierUser) = 0;
    virtual HRESULT PutBackupInfo(const char* server, const char* sqlUser, const char* sqlPassword,
                                  const char* database, long loginSecure, const qx::com::Variant& date,
                                  const qx::com::Variant& user) = 0;
};

// Fired synchronously on the thread of the call that reports.
struct IDbBackupManEvents : IUnknown {
    static constexpr IID iid = qx::base::guid("{54B590D3-ACDC-419A-93B5-3CF07E4E2E0E}");

    virtual HRESULT Message(const char* msg) = 0;
    virtual HRESULT PercentComplete(long nPercent) = 0;
    virtual HRESULT PercentComplete2(long nPercent) = 0;
    virtual HRESULT ProcessStarted() = 0;
    virtual HRESULT ProcessCompleted() = 0;
};

// What a restore tells beyond its progress, fired to the sinks of IDbBackupManEvents that also take
// this interface: a caller that records each database it restored records it the moment it stands,
// not after the tidying up that follows, which a kill may cut short.
struct IDbBackupManEvents2 : IUnknown {
    static constexpr IID iid = qx::base::guid("{6C1D2F0E-7B43-4A5E-9E61-3F0A8D52C7B4}");

    // The restored database has taken its name: it stands, whatever the call does or says after.
    virtual HRESULT DatabaseInPlace(const char* database) = 0;
    // The database it replaced could not be dropped: `text` says which and why, and that a later
    // sweep removes it. The restore stands; the text also comes as a Message.
    virtual HRESULT ReplacedDatabaseKept(const char* text) = 0;
};

inline constexpr CLSID CLSID_CoDbBackupMan = qx::base::guid("{E0BBC8F6-4D9A-4F48-8CEB-29BCE51952A0}");
