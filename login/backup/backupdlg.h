#pragma once
// The progress of one interactive backup: the company, the current message, a progress bar and
// "Przerwij". The dialog runs the whole backup itself as soon as it shows (the dump, the archive,
// the stamp of the last backup) on a worker thread, and ends with the outcome as its result: IDOK
// after a complete backup, IDCANCEL when the dump failed or was stopped, else the failing HRESULT.

#include "controls/dialogs/flgdialog.h"
#include "controls/views/stepprogress.h"
#include "interfaces/backup.h"
#include "login/manager/serverlogin.h"
#include "platform/com/com_ptr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace qx::login {

class CBackupDlg : public controls::CFlgDialog {
public:
    explicit CBackupDlg(QWidget* parent);
    ~CBackupDlg() override;

    void SetConnection(ServerLogin login, std::string database, std::string company);

    com::ComPtr<IFlgInstance> m_pInstance;
    com::ComPtr<IDbBackupMan> m_pManager;
    std::string m_strArchiveFolder;
    std::string m_strWorkingFolder;
    std::string m_strArchiveName;
    bool m_bOverwrite = false;
    bool m_bCompress = true;
    std::uint32_t m_nMaxSectors = 0;
    std::string m_strPassword;

    // The manager's message and progress, as the worker reported them (queued to this thread).
    controls::CStepProgress& Step() { return m_step; }

protected:
    bool onInitDialog() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void onDestroy() override;
    int modalResultForException(std::exception_ptr error) override;
    // The dialog ends only with the backup: Escape asks to stop it, as "Przerwij" does.
    void HandleOK() override {}
    void HandleCancel() override;

private:
    class Sink;
    void TakeConnectionFromHost();
    // On the worker: the backup's steps; the dialog's result.
    int Work();

    bool m_bConnectionGiven = false;
    ServerLogin m_login;
    std::string m_strDatabase;
    std::string m_strCompany;
    std::string m_strUser;
    controls::CStepProgress m_step;
    std::thread m_worker;
};

} // namespace qx::login
