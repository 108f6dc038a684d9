#pragma once
// "Dearchiwizacja": the restore of one company database from an archive the user chooses. It
// offers the newest archive of the database in the archive folder the backups remember, takes the
// archive's password, and refuses before anything is unpacked an archive that is not one or that
// the password does not open. OK restores with the progress dialog, the backup manager asking
// before it replaces a database the server holds; a restore that fails says why and the dialog stays open.
// Closed after it, the dialog tells whether its last try failed (a stop of the user's is no
// failure: the database stays as it was).

#include "controls/dialogs/flgdialog.h"
#include "interfaces/backup.h"
#include "login/manager/serverlogin.h"
#include "platform/com/com_ptr.h"

#include <filesystem>
#include <string>

namespace qx::login {

class CDearchiwExecDlg : public controls::CFlgDialog {
public:
    explicit CDearchiwExecDlg(QWidget* parent);

    void SetInstance(IUnknown* instance) { m_pInstance = com::ComPtr<IUnknown>(instance); }
    void SetBackupManager(IDbBackupMan* manager) { m_pManager = com::ComPtr<IDbBackupMan>(manager); }
    void SetConnection(ServerLogin login, std::string database, std::string company);
    // Another profile than the module's (tests).
    void SetProfile(std::filesystem::path profile) { m_profile = std::move(profile); }

    // The restore with its progress dialog: its result (IDOK after a complete restore).
    virtual int Execute();
    // What the manager said of the last restore that failed; empty when it said nothing.
    const std::string& Failure() const { return m_strFailure; }
    // Whether the last restore tried failed, other than by the user's stop.
    bool LastTryFailed() const { return m_bLastTryFailed; }

    // The newest archive in `folder` named after the database (by its name alone or with the time);
    // empty when there is none.
    static std::filesystem::path NewestArchive(const std::filesystem::path& folder, const std::string& database);

protected:
    bool onInitDialog() override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;
    HRESULT OnUpdate() override;
    // Nothing was changed before OK: Anuluj closes without a question.
    void HandleCancel() override { EndDialog(IDCANCEL); }

private:
    com::ComPtr<IUnknown> m_pInstance;
    com::ComPtr<IDbBackupMan> m_pManager;
    std::filesystem::path m_profile;
    ServerLogin m_login;
    std::string m_strDatabase;
    std::string m_strCompany;
    std::string m_strArchivePath;
    std::string m_strPassword;
    std::string m_strWorkingFolder;
    std::string m_strFailure;
    bool m_bLastTryFailed = false;
};

} // namespace qx::login
