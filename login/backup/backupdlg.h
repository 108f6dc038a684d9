#pragma once
// The progress of one interactive backup or restore of a database: the company, the manager's
// current message, a progress bar and "Przerwij". The dialog runs the whole job itself as soon as
// it shows, on a worker thread, and ends with the outcome as its result: IDOK after a complete job,
// IDCANCEL when a backup's dump failed or was stopped, else the failing HRESULT; what the manager
// said of a failure is kept for the caller to show.

#include "controls/dialogs/flgdialog.h"
#include "controls/views/stepprogress.h"
#include "interfaces/backup.h"
#include "login/manager/serverlogin.h"
#include "platform/com/com_ptr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace qx::login {

class CArchiveJobDlg : public controls::CFlgDialog {
public:
    ~CArchiveJobDlg() override;

    void SetConnection(ServerLogin login, std::string database, std::string company);

    com::ComPtr<IFlgInstance> m_pInstance;
    com::ComPtr<IDbBackupMan> m_pManager;

    // The manager's message and progress, as the worker reported them (queued to this thread).
    controls::CStepProgress& Step() { return m_step; }
    // The manager's words for the failure that ended the job; empty when none was given.
    const std::string& Failure() const { return m_strFailure; }

protected:
    CArchiveJobDlg(QWidget* parent, std::string caption);

    // On the worker: the job's steps; the dialog's result.
    virtual int Work() = 0;
    // One call of the manager on the worker, its events shown meanwhile; a failure's words are kept.
    HRESULT RunStep(const std::function<HRESULT()>& call);

    bool onInitDialog() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void onDestroy() override;
    int modalResultForException(std::exception_ptr error) override;
    // The dialog ends only with the job: Escape asks to stop it, as "Przerwij" does.
    void HandleOK() override {}
    void HandleCancel() override;

    ServerLogin m_login;
    std::string m_strDatabase;
    std::string m_strCompany;
    // The program user's name, read on the dialog's thread before the job starts.
    std::string m_strUser;

private:
    class Sink;
    void TakeConnectionFromHost();

    std::string m_strCaption;
    bool m_bConnectionGiven = false;
    controls::CStepProgress m_step;
    std::string m_strFailure;
    std::thread m_worker;
};

// The backup: the dump packed into the archive (or the plain dump), then the stamp of the last
// backup.
class CBackupDlg : public CArchiveJobDlg {
public:
    explicit CBackupDlg(QWidget* parent);

    std::string m_strArchiveFolder;
    std::string m_strWorkingFolder;
    std::string m_strArchiveName;
    bool m_bOverwrite = false;
    bool m_bCompress = true;
    std::uint32_t m_nMaxSectors = 0;
    std::string m_strPassword;

protected:
    int Work() override;
};

// The restore of the database from an archive (its first volume, or a plain dump), over a
// database of that name only when the user agrees when the manager asks.
class CRestoreDlg : public CArchiveJobDlg {
public:
    explicit CRestoreDlg(QWidget* parent);

    std::string m_strArchivePath;
    std::string m_strPassword;
    std::string m_strWorkingFolder;

protected:
    int Work() override;
};

// A job that failed, told at `dialog` under `heading` with the manager's words for the cause: as the
// host's tip when there is a host, else as the control library's balloon; the cause also goes to the
// error log, where the tip's words stay.
void ShowJobFailure(QWidget* dialog, IUnknown* instance, const std::string& heading, const std::string& cause,
                    HRESULT failure);

} // namespace qx::login
