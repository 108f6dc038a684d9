/*
 * Turns COM-style calls into calls on one headless manager that the object holds, checking
 * pointers first and converting what the work throws into an HRESULT. Progress takes the opposite
 * way: the manager reports to the events object it got at construction, which fires to the
 * connected sinks. The working folder is kept in the manager between calls and has to be put
 * before the headless backup and restore calls, which refuse without it. The interactive entry
 * points switch the manager to interactive, give it the office log, run a modal dialog that is
 * handed this object, and switch it back.
 */
#include "login/com/codbbackupman.h"

#include "controls/core/state.h"
#include "interfaces/officeconnection.h"
#include "login/backup/archiwexecdlg.h"
#include "framework/plugin/service/svcapp.h"
#include "login/backup/dearchiwexecdlg.h"
#include "platform/com/com_error.h"
#include "platform/ui/messagebox.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>

namespace qx::login {

namespace {

// Building a std::string from a null pointer is undefined, so null becomes an empty string here
// and the optional arguments can go through unchecked.
std::string textOf(const char* text)
{
    return text ? text : "";
}

// A question in the framework's message box, under the host's name, on the user interface's thread
// whichever thread asks.
int askUser(const std::string& text, unsigned flags)
{
    const auto ask = [&] { return flg::FlgApp().DoMessageBox(text, flags); };
    // Without a Qt application there is no user interface thread to show the box on, so the
    // question counts as answered with No.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return IDNO;
    // A blocking queued call to the thread the caller is already on would deadlock, so the box is
    // then shown directly.
    if (QThread::currentThread() == application->thread())
        return ask();
    // IDNO stays the answer if the call cannot be delivered. The lambda writes into this stack
    // frame by reference, which works because the blocking connection holds the caller until the
    // box is closed.
    int answer = IDNO;
    QMetaObject::invokeMethod(application, [&] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
}

// Any non-zero loginSecure becomes true, so 1 and -1 both ask for the operating-system user's
// log-in; the SQL name and password may then be null and arrive empty.
ServerLogin loginOf(const char* server, const char* sqlUser, const char* sqlPassword, long loginSecure)
{
    return {textOf(server), textOf(sqlUser), textOf(sqlPassword), loginSecure != 0};
}

} // namespace

void CoDbBackupMan::Fired::Message(const std::string& text)
{
    // The sinks get a pointer into the caller's string, so one that needs the text later has to
    // copy it.
    point_.fire([&](IDbBackupManEvents* sink) { return sink->Message(text.c_str()); });
}

void CoDbBackupMan::Fired::PercentComplete(long percent)
{
    point_.fire([&](IDbBackupManEvents* sink) { return sink->PercentComplete(percent); });
}

void CoDbBackupMan::Fired::ProcessStarted()
{
    point_.fire([](IDbBackupManEvents* sink) { return sink->ProcessStarted(); });
}

void CoDbBackupMan::Fired::ProcessCompleted()
{
    point_.fire([](IDbBackupManEvents* sink) { return sink->ProcessCompleted(); });
}

// Goes through the same connection point as the other events and asks each sink for the second
// interface. QueryInterface adds a reference, which restoreSink gives up when the lambda ends.
template <class Deliver>
void CoDbBackupMan::Fired::FireRestoreEvent(Deliver deliver)
{
    point_.fire([&](IDbBackupManEvents* sink) {
        com::ComPtr<IDbBackupManEvents2> restoreSink;
        // A sink that lacks the second interface is passed over with S_OK, so that the lack is not
        // reported as an error.
        if (FAILED(sink->QueryInterface(IDbBackupManEvents2::iid, restoreSink.putVoid())))
            return S_OK;
        return deliver(restoreSink.get());
    });
}

void CoDbBackupMan::Fired::DatabaseInPlace(const std::string& database)
{
    FireRestoreEvent([&](IDbBackupManEvents2* sink) { return sink->DatabaseInPlace(database.c_str()); });
}

void CoDbBackupMan::Fired::ReplacedDatabaseKept(const std::string& text)
{
    // The text goes out twice, as a plain message for the sinks in general and then as the restore
    // event. A sink with both interfaces gets it both times.
    Message(text);
    FireRestoreEvent([&](IDbBackupManEvents2* sink) { return sink->ReplacedDatabaseKept(text.c_str()); });
}

// Both the events object and the question function are wired in before any call can arrive.
// events_ is declared ahead of manager_, so it is built before the manager and destroyed after it.
CoDbBackupMan::CoDbBackupMan() : manager_(events_, askUser) {}

// Settles the host, then the user, then the connection. A failure to open the office database goes
// to the host's error repository, if it has one, and does not stop the backup or restore, which
// then works with a null log connection.
void CoDbBackupMan::TakeOfficeLog(IUnknown* instance)
{
    com::ComPtr<IFlgInstance> host = com::ComPtr<IUnknown>(instance).tryAs<IFlgInstance>();
    if (!host)
        host = controls::PldHostInstance();
    std::shared_ptr<ado::Connection> office;
    long user = 0;
    if (host) {
        if (const auto info = host.tryAs<IFlgLoginInfo>())
            info->get_UserId(&user);
        try {
            // Of its own: the dialogs run the work on a thread of theirs.
            office = interfaces::OfficeConnection(host.get(), interfaces::OfficeLink::own);
        } catch (const base::Error& e) {
            if (const auto errors = host.tryAs<IFlgErrorRepository>())
                errors->AddError("Nie można otworzyć bazy danych biura: archiwizacja i dearchiwizacja nie zapiszą w "
                                 "dzienniku operacji, co usuną z pozostałości przerwanych operacji.",
                                 e.hr(), GUID{}, e.what());
        }
    }
    // A user number has to be positive: 7 is passed as it is, while 0, left when the host offers
    // no login information, and negative numbers become kNoLogUser. A null connection is put as
    // well, so that one from an earlier call does not stay in use.
    manager_.PutOfficeLog(office, user > 0 ? user : kNoLogUser);
}

HRESULT CoDbBackupMan::PutWorkingFolder(const char* bstrFolder)
{
    // Only null is refused at this point; an empty name goes on to the manager.
    if (!bstrFolder)
        return E_INVALIDARG;
    manager_.PutWorkingFolder(bstrFolder);
    return S_OK;
}

HRESULT CoDbBackupMan::PutMaxSectorsPerVolume(unsigned long uMaxSectors)
{
    // The manager takes the limit in 32 bits, so a caller has to stay at or below 4294967295;
    // where unsigned long has 64 bits, a larger value loses its upper half.
    manager_.PutMaxSectorsPerVolume(static_cast<std::uint32_t>(uMaxSectors));
    return S_OK;
}

HRESULT CoDbBackupMan::PutOverwrite(long bOverwrite)
{
    manager_.PutOverwrite(bOverwrite != 0);
    return S_OK;
}

HRESULT CoDbBackupMan::Backup(const char* bstrServer, const char* bstrSQLUser, const char* bstrSQLPass, const char* bstrDbName,
                              const char* bstrPdmName, long bLoginSecure, const char* bstrArchivePath,
                              const char* bstrArchivePass)
{
    // The folder is tested before the arguments, so a call that lacks both gets E_FAIL and not
    // E_INVALIDARG.
    if (!manager_.HasWorkingFolder())
        return E_FAIL;
    // The SQL name and password are demanded only for an SQL log-in: with bLoginSecure at 1 both
    // may be null, with 0 a null in either ends in E_INVALIDARG. The archive password is not
    // tested, because null is read as an empty one.
    if (!bstrServer || (!bLoginSecure && (!bstrSQLUser || !bstrSQLPass)) || !bstrDbName || !bstrPdmName || !bstrArchivePath)
        return E_INVALIDARG;
    // The failure's text travels with it as error information.
    return com::guarded([&] {
        manager_.Backup(loginOf(bstrServer, bstrSQLUser, bstrSQLPass, bLoginSecure), bstrDbName, bstrArchivePath,
                        textOf(bstrArchivePass));
    });
}

HRESULT CoDbBackupMan::Compress(long bCompress)
{
    return com::guarded([&] { manager_.Compress(bCompress != 0); });
}

HRESULT CoDbBackupMan::Decompress(const char* bstrArchPath, const char* bstrArchPass)
{
    // Here a missing working folder gives E_INVALIDARG, unlike in Backup and Restore. The password
    // has to be given as well: an empty string passes, null does not.
    if (!bstrArchPath || !bstrArchPass || !manager_.HasWorkingFolder())
        return E_INVALIDARG;
    return com::guarded([&] { manager_.Decompress(bstrArchPath, bstrArchPass); });
}

HRESULT CoDbBackupMan::Restore(const char* bstrServer, const char* bstrSQLUser, const char* bstrSQLPass, const char* bstrDbName,
                               const char* bstrPdmName, long bLoginSecure)
{
    if (!manager_.HasWorkingFolder())
        return E_FAIL;
    if (!bstrServer || (!bLoginSecure && (!bstrSQLUser || !bstrSQLPass)) || !bstrDbName || !bstrPdmName)
        return E_INVALIDARG;
    // The result is kept in a variable because the error information can be cleared only after
    // com::guarded, which may have set it.
    const HRESULT result =
        com::guarded([&] { manager_.Restore(loginOf(bstrServer, bstrSQLUser, bstrSQLPass, bLoginSecure), bstrDbName); });
    // The failure's code alone: its error information is not handed on.
    com::setErrorInfo(nullptr);
    return result;
}

HRESULT CoDbBackupMan::BackupArchive(const char* server, const char* sqlUser, const char* sqlPassword,
                                     const char* dbName, const char* pdmName, long loginSecure, const char* archivePath,
                                     const char* archivePassword)
{
    if (!manager_.HasWorkingFolder())
        return E_FAIL;
    if (!server || (!loginSecure && (!sqlUser || !sqlPassword)) || !dbName || !pdmName || !archivePath)
        return E_INVALIDARG;
    // One manager call does the whole job, under the same checks as Backup and with the same
    // reading of a null archive password.
    return com::guarded([&] {
        manager_.BackupArchive(loginOf(server, sqlUser, sqlPassword, loginSecure), dbName, archivePath,
                               textOf(archivePassword));
    });
}

HRESULT CoDbBackupMan::RestoreArchive(const char* archivePath, const char* archivePassword, const char* server,
                                      const char* sqlUser, const char* sqlPassword, const char* dbName,
                                      const char* pdmName, long loginSecure)
{
    // The arguments Decompress and Restore take apart.
    if (!archivePath || !archivePassword || !server || (!loginSecure && (!sqlUser || !sqlPassword)) || !dbName ||
        !pdmName || !manager_.HasWorkingFolder())
        return E_INVALIDARG;
    // Unlike in Restore, the error information is left in place, so the caller can still read the
    // failure's text.
    return com::guarded([&] {
        manager_.RestoreArchive(loginOf(server, sqlUser, sqlPassword, loginSecure), dbName, archivePath,
                                archivePassword);
    });
}

HRESULT CoDbBackupMan::Abort(long bAskCancel)
{
    // bAskCancel decides whether the user is asked first; the manager's own HRESULT goes back
    // unchanged.
    return manager_.Abort(bAskCancel != 0);
}

HRESULT CoDbBackupMan::Stop()
{
    return manager_.Stop();
}

HRESULT CoDbBackupMan::GenerateTmpDir(const char* bstrWorkingFolder, com::Bstr* pbstrTmpFolder)
{
    if (!pbstrTmpFolder)
        return E_INVALIDARG;
    // The output is assigned only once the manager has returned a name, so a failure leaves the
    // caller's string as it was. A null working folder goes on as an empty one.
    return com::guarded([&] { *pbstrTmpFolder = manager_.GenerateTmpDir(textOf(bstrWorkingFolder)); });
}

HRESULT CoDbBackupMan::UpdateBackupInfo(const char* bstrServer, const char* bstrSQLUser, const char* bstrSQLPass,
                                        const char* bstrDatabase, long bLoginSecure, const char* bstrUser)
{
    // The login and its password are given even under the operating-system user's log-in.
    if (!bstrServer || !bstrSQLUser || !bstrSQLPass || !bstrDatabase || !bstrUser)
        return E_INVALIDARG;
    // The manager's function is static, so the working folder and the other settings put on this
    // object play no part in it.
    return com::guarded([&] {
        DbBackupManager::UpdateBackupInfo(loginOf(bstrServer, bstrSQLUser, bstrSQLPass, bLoginSecure), bstrDatabase, bstrUser);
    });
}

HRESULT CoDbBackupMan::ReplaceBackupInfo(const char* server, const char* sqlUser, const char* sqlPassword,
                                         const char* database, long loginSecure, const char* user,
                                         const char* journal, com::Variant* earlierDate, com::Variant* earlierUser)
{
    if (!server || !sqlUser || !sqlPassword || !database || !user || !earlierDate || !earlierUser)
        return E_INVALIDARG;
    // Both outputs are filled only after the manager has succeeded, so a failed call leaves them
    // untouched. They have the types PutBackupInfo takes, so a caller can hand the pair back to
    // set the earlier values again. A null journal goes on as an empty string.
    return com::guarded([&] {
        auto earlier = DbBackupManager::ReplaceBackupInfo(loginOf(server, sqlUser, sqlPassword, loginSecure), database,
                                                          user, journal ? journal : "");
        *earlierDate = std::move(earlier.date);
        *earlierUser = std::move(earlier.user);
    });
}

HRESULT CoDbBackupMan::PutBackupInfo(const char* server, const char* sqlUser, const char* sqlPassword,
                                     const char* database, long loginSecure, const com::Variant& date,
                                     const com::Variant& user)
{
    if (!server || !sqlUser || !sqlPassword || !database)
        return E_INVALIDARG;
    return com::guarded([&] {
        DbBackupManager::PutBackupInfo(loginOf(server, sqlUser, sqlPassword, loginSecure), database, {date, user});
    });
}

HRESULT CoDbBackupMan::BackupUI(IUnknown* pInstance, const char* bstrServer, const char* bstrSQLUser, const char* bstrSQLPass,
                                long bLoginSecure, const char* bstrDbName, const char* bstrPdmName)
{
    // Interactive mode lasts as long as the dialog. com::guarded turns an exception from the
    // dialog into a result, so the reset below is reached after a failure too.
    manager_.SetInteractive(true);
    TakeOfficeLog(pInstance);
    const HRESULT result = com::guarded([&]() -> HRESULT {
        CArchiwExecDlg dialog(CArchiwExecDlg::Mode::Run, nullptr);
        dialog.SetInstance(pInstance);
        dialog.SetBackupManager(this);
        // Null connection arguments are not refused here; the dialog gets them as empty strings.
        dialog.SetConnection({textOf(bstrServer), textOf(bstrSQLUser), textOf(bstrSQLPass), bLoginSecure != 0}, textOf(bstrDbName),
                             textOf(bstrPdmName));
        // S_FALSE is a success code as well, so SUCCEEDED is true for a cancelled dialog too; a
        // caller has to compare with S_OK to know that it was confirmed.
        return dialog.DoModal() == IDOK ? S_OK : S_FALSE;
    });
    manager_.SetInteractive(false);
    return result;
}

HRESULT CoDbBackupMan::RestoreUI(IUnknown* pInstance, const char* bstrServer, const char* bstrSQLUser, const char* bstrSQLPass,
                                 long bLoginSecure, const char* bstrDbName, const char* bstrPdmName)
{
    manager_.SetInteractive(true);
    TakeOfficeLog(pInstance);
    const HRESULT result = com::guarded([&]() -> HRESULT {
        CDearchiwExecDlg dialog(nullptr);
        dialog.SetInstance(pInstance);
        dialog.SetBackupManager(this);
        dialog.SetConnection({textOf(bstrServer), textOf(bstrSQLUser), textOf(bstrSQLPass), bLoginSecure != 0}, textOf(bstrDbName),
                             textOf(bstrPdmName));
        // There are three outcomes: S_OK when the dialog is confirmed, kRestoreFailedInDialog when
        // it is left after its last try failed, and S_FALSE when it is left without such a
        // failure.
        if (dialog.DoModal() == IDOK)
            return S_OK;
        return dialog.LastTryFailed() ? kRestoreFailedInDialog : S_FALSE;
    });
    manager_.SetInteractive(false);
    return result;
}

HRESULT CoDbBackupMan::BackupParamsUI(IUnknown* pInstance, com::Bstr* pbstrArchFolder, com::Bstr* pbstrWorkingFolder,
                                      ArchNameType* pNameType, com::Bstr* pbstrArchUserName, long* pbOverwrite,
                                      long* pbCompress, unsigned int* puMaxSectors, long* pbPassword,
                                      PasswordType* pPasswordType, com::Bstr* pbstrUserPassword)
{
    // Every output is tested up front because the assignments below write through the pointers
    // without another check. The instance is required too, unlike in BackupUI and RestoreUI.
    if (!pInstance || !pbstrArchFolder || !pbstrWorkingFolder || !pNameType || !pbstrArchUserName || !pbOverwrite || !pbCompress ||
        !puMaxSectors || !pbPassword || !pPasswordType || !pbstrUserPassword)
        return E_INVALIDARG;
    manager_.SetInteractive(true);
    TakeOfficeLog(pInstance);
    const HRESULT result = com::guarded([&]() -> HRESULT {
        // In this mode the dialog is given no connection; what counts afterwards is the settings
        // it holds.
        CArchiwExecDlg dialog(CArchiwExecDlg::Mode::Parameters, nullptr);
        dialog.SetInstance(pInstance);
        dialog.SetBackupManager(this);
        // Leaving before the first assignment means that a cancelled dialog does not change the
        // caller's variables.
        if (dialog.DoModal() != IDOK)
            return S_FALSE;
        // The reference points into the dialog, so the values are copied out while it still
        // exists. Flags go out as 1 or 0. The name and password types are cast by number, so their
        // values have to match those of the interface's enums.
        const ArchiveSettings& chosen = dialog.Settings();
        *pbstrArchFolder = chosen.archiveFolder;
        *pbstrWorkingFolder = chosen.workingFolder;
        *pNameType = static_cast<ArchNameType>(chosen.nameType);
        *pbstrArchUserName = chosen.userName;
        *pbOverwrite = chosen.overwrite ? 1 : 0;
        *pbCompress = chosen.compress ? 1 : 0;
        *puMaxSectors = chosen.sectors;
        *pbPassword = chosen.protect ? 1 : 0;
        *pPasswordType = static_cast<PasswordType>(chosen.passwordType);
        *pbstrUserPassword = chosen.password;
        return S_OK;
    });
    manager_.SetInteractive(false);
    return result;
}

} // namespace qx::login
