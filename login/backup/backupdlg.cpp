/*
 * Runs a backup or a restore on a worker thread behind a modal progress dialog. onInitDialog
 * gathers what is needed from the host and starts the thread, which calls the Work of the derived
 * dialog; its main calls to the manager go through RunStep, which connects a Sink for the length
 * of one call. The sink queues the manager's events to the dialog's thread, and the result of Work
 * is queued the same way to EndDialog. The manager, folders and other job values must be set
 * before the dialog opens, since the worker reads them without a lock.
 */
#include "login/backup/backupdlg.h"

#include "controls/core/errorinfo.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "framework/app/errorlog.h"
#include "login/backup/archivecontrols.h"
#include "platform/com/com_error.h"
#include "platform/com/connection_point.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "platform/ui/window.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

#include <mutex>

namespace qx::login {

namespace {

constexpr const char* kTemplate = "IDD_OSTREL_BACKUP";
constexpr int IDC_BAND = 11071;
constexpr int IDC_MESSAGE = 11017;
constexpr int IDC_BACKUP_PROGRESS = 7008;
using archivecontrols::IDC_ABORT;
using archivecontrols::IDC_COMPANY;

void registerTemplate()
{
    // The constructor calls this for every dialog made; only the first call registers the
    // template. Its frame has no WS_SYSMENU, so the caption offers no close button, and the button
    // of the template is the one that aborts.
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        controls::RegisterDialogTemplate(
            kTemplate, {"Archiwizacja",
                        {220, 80},
                        WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                        8,
                        {
                            {"Static", "", IDC_BAND, {0, 0, 220, 38}, child},
                            {"Static", "Podmiot:", 0xFFFF, {7, 10, 40, 8}, child},
                            {"Edit", "", IDC_COMPANY, {50, 8, 163, 12}, child | WS_BORDER | ES_AUTOHSCROLL},
                            {"Static", "...", IDC_MESSAGE, {7, 25, 206, 9}, child},
                            {"msctls_progress32", "", IDC_BACKUP_PROGRESS, {7, 44, 206, 10}, child},
                            {"Button", "Przerwij", IDC_ABORT, {163, 60, 50, 14}, child | WS_TABSTOP},
                        }});
    });
}

} // namespace

// The manager's events, reported on the worker and shown on the dialog's thread.
class CArchiveJobDlg::Sink : public com::Implements<IDbBackupManEvents> {
public:
    explicit Sink(CArchiveJobDlg* dialog) : dialog_(dialog) {}

    HRESULT Message(const char* msg) override
    {
        // The text is copied, as the lambda runs after this call has returned and the manager's
        // pointer may no longer be valid. A null message becomes an empty one.
        return post([text = std::string(msg ? msg : "")](CArchiveJobDlg& d) { d.m_step.ShowMessage(text); });
    }
    HRESULT PercentComplete(long percent) override
    {
        return post([percent](CArchiveJobDlg& d) { d.m_step.ShowPercent(percent); });
    }
    // Declined: the percentage shown comes from PercentComplete() alone.
    HRESULT PercentComplete2(long) override { return E_NOTIMPL; }
    HRESULT ProcessStarted() override
    {
        return post([](CArchiveJobDlg& d) { d.m_step.Start(); });
    }
    HRESULT ProcessCompleted() override
    {
        return post([](CArchiveJobDlg& d) { d.m_step.Complete(); });
    }

private:
    // Returns at once without waiting for the dialog, so the manager is not held up by painting.
    // Events keep their order in the queue. The QPointer is tested when the lambda runs, since the
    // dialog may be gone by then.
    template <class Show>
    HRESULT post(Show show)
    {
        QPointer<CArchiveJobDlg> dialog(dialog_);
        QMetaObject::invokeMethod(
            dialog_,
            [dialog, show] {
                if (dialog)
                    show(*dialog);
            },
            Qt::QueuedConnection);
        return S_OK;
    }

    CArchiveJobDlg* dialog_;
};

CArchiveJobDlg::CArchiveJobDlg(QWidget* parent, std::string caption)
    : CFlgDialog(kTemplate, parent), m_strCaption(std::move(caption))
{
    registerTemplate();
    SetColorWindowBkgnd(IDC_BAND);
    onCommand(IDC_ABORT, [this] { HandleCancel(); });
}

// Only asks the manager to stop; the dialog stays open until Work() returns on the worker and its
// result arrives. Without a manager there is nothing to abort, as the worker then ends with
// E_POINTER by itself.
void CArchiveJobDlg::HandleCancel()
{
    if (m_pManager)
        m_pManager->Abort(TRUE);
}

// Destroying a std::thread that is still joinable ends the program, so this covers a dialog that
// goes without onDestroy(). After a join there the thread is no longer joinable and nothing
// happens here.
CArchiveJobDlg::~CArchiveJobDlg()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CArchiveJobDlg::SetConnection(ServerLogin login, std::string database, std::string company)
{
    m_login = std::move(login);
    m_strDatabase = std::move(database);
    m_strCompany = std::move(company);
    m_bConnectionGiven = true;
}

void CArchiveJobDlg::TakeConnectionFromHost()
{
    const auto info = m_pInstance.as<IFlgLoginInfo>();
    com::Bstr text;
    com::check(info->get_Server(&text));
    m_login.server = text.str();
    long windows = 0;
    com::check(info->get_WindowsAuth(&windows));
    // Exactly 1 means a Windows login; any other value goes on to read the SQL user and password.
    m_login.loginSecure = windows == 1;
    if (!m_login.loginSecure) {
        com::check(info->get_SqlLogin(&text));
        m_login.sqlUser = text.str();
        com::check(info->get_SqlPassword(&text));
        m_login.sqlPassword = text.str();
    }
    // A database or company name set beforehand is kept. The database comes first because it
    // stands in for an empty company name below.
    if (m_strDatabase.empty()) {
        com::check(info->get_Database(&text));
        m_strDatabase = text.str();
    }
    if (m_strCompany.empty()) {
        com::check(info->get_CompanyName(&text));
        m_strCompany = text.empty() ? m_strDatabase : text.str();
    }
}

void CArchiveJobDlg::OnLoadData(controls::CFlgDataExchange& dx)
{
    setWindowTitle(QString::fromStdString(m_strCaption));
    controls::DLX_Text(dx, IDC_COMPANY, m_strCompany);
    // The focus goes to the progress bar and not to the button that aborts the job.
    if (QWidget* progress = item(IDC_BACKUP_PROGRESS))
        progress->setFocus();
}

bool CArchiveJobDlg::onInitDialog()
{
    // Done before the base class sets the dialog up, so that OnLoadData() has the company name to
    // show. A connection given through SetConnection() takes precedence over the host's.
    if (!m_bConnectionGiven && m_pInstance)
        TakeConnectionFromHost();
    CFlgDialog::onInitDialog();
    // The step display needs the controls, so it is attached after the base class has run and
    // before the worker can send its first event.
    m_step.Attach(item(IDC_MESSAGE), item(IDC_BACKUP_PROGRESS));
    m_step.Start();
    // The host's objects belong to this thread.
    if (m_pInstance) {
        com::Bstr user;
        if (const auto info = m_pInstance.tryAs<IFlgLoginInfo>(); info && SUCCEEDED(info->get_UserName(&user)))
            m_strUser = user.str();
    }
    QPointer<CArchiveJobDlg> self(this);
    // Started last, when everything the worker reads is in place. A missing manager ends the
    // dialog with E_POINTER through the same queue as a normal result, not from inside the
    // initialisation.
    m_worker = std::thread([this, self] {
        const int result = m_pManager ? Work() : E_POINTER;
        QMetaObject::invokeMethod(
            this,
            [self, result] {
                if (self)
                    self->EndDialog(result);
            },
            Qt::QueuedConnection);
    });
    return true;
}

// Runs one manager call on the worker with its events connected. A failure that carries error
// information puts its description into m_strFailure; one without leaves the text as it was.
HRESULT CArchiveJobDlg::RunStep(const std::function<HRESULT()>& call)
{
    const auto sink = com::makeObject<Sink>(this);
    DWORD cookie = 0;
    com::advise(m_pManager.get(), sink->identity(), IDbBackupManEvents::iid, &cookie);
    const HRESULT result = call();
    // The error information is this thread's: taken before any other call.
    if (FAILED(result))
        if (const auto info = com::takeErrorInfo()) {
            com::Bstr description;
            info->GetDescription(&description);
            m_strFailure = description.str();
        }
    com::unadvise(m_pManager.get(), IDbBackupManEvents::iid, cookie);
    return result;
}

// Waits for the worker before the base class takes the window down, because Work() still uses the
// members of this object. The wait lasts until the manager's current call returns.
void CArchiveJobDlg::onDestroy()
{
    if (m_worker.joinable())
        m_worker.join();
    CFlgDialog::onDestroy();
}

// Turns an exception into a modal result. A base::Error also leaves its text as the cause;
// anything else gives E_FAIL and no new cause.
int CArchiveJobDlg::modalResultForException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const base::Error& e) {
        m_strFailure = e.what();
        return e.hr();
    } catch (...) {
        return E_FAIL;
    }
}

void ShowJobFailure(QWidget* dialog, IUnknown* instance, const std::string& heading, const std::string& cause,
                    HRESULT failure)
{
    // Without a cause the user ended the job himself.
    if (!cause.empty())
        app::logError(instance, heading + ".", failure, cause);
    // With a cause the user sees the heading and the cause on two lines, without one the heading
    // alone. The host shows the message if it can, otherwise the dialog does.
    const std::string text = heading + (cause.empty() ? std::string() : "\n" + cause);
    if (const auto host = com::ComPtr<IUnknown>(instance).tryAs<IFlgInstance>())
        host->ShowTip("Błąd", text.c_str(), dialog);
    else
        controls::TipMsgBox(dialog, "Błąd", text, MB_ICONERROR);
}

// ---- the backup

CBackupDlg::CBackupDlg(QWidget* parent) : CArchiveJobDlg(parent, "Archiwizacja danych") {}

int CBackupDlg::Work()
{
    // These values are set on the manager ahead of the call that uses them. All three are set on
    // every run, so nothing remains from an earlier job on the same manager.
    m_pManager->PutWorkingFolder(m_strWorkingFolder.c_str());
    m_pManager->PutMaxSectorsPerVolume(m_nMaxSectors);
    m_pManager->PutOverwrite(m_bOverwrite ? 1 : 0);
    const std::string archive = m_strArchiveFolder + "/" + m_strArchiveName;
    // A failed backup is returned as IDCANCEL, not as its own code; the cause, if there is one, is
    // in m_strFailure. A failed Compress() below returns its HRESULT. Neither equals IDOK, which
    // is what the caller tests.
    if (FAILED(RunStep([&] {
            return m_pManager->Backup(m_login.server.c_str(), m_login.sqlUser.c_str(), m_login.sqlPassword.c_str(),
                                      m_strDatabase.c_str(), m_strCompany.c_str(), m_login.loginSecure ? 1 : 0,
                                      archive.c_str(), m_strPassword.c_str());
        })))
        return IDCANCEL;
    // Called without compression too, with 0, so this step is part of every backup.
    const HRESULT packed = RunStep([&] { return m_pManager->Compress(m_bCompress ? 1 : 0); });
    if (FAILED(packed))
        return packed;
    // The stamp of the last backup names the program user: without a host there is nobody to name.
    // It is a convenience: its failure does not undo the backup.
    if (m_pInstance)
        m_pManager->UpdateBackupInfo(m_login.server.c_str(), m_login.sqlUser.c_str(), m_login.sqlPassword.c_str(),
                                     m_strDatabase.c_str(), m_login.loginSecure ? 1 : 0, m_strUser.c_str());
    return IDOK;
}

// ---- the restore

CRestoreDlg::CRestoreDlg(QWidget* parent) : CArchiveJobDlg(parent, "Dearchiwizacja danych") {}

int CRestoreDlg::Work()
{
    m_pManager->PutWorkingFolder(m_strWorkingFolder.c_str());
    // Off whatever a backup left: the manager asks before a restore replaces a database.
    m_pManager->PutOverwrite(0);
    const long secure = m_login.loginSecure ? 1 : 0;
    HRESULT restored = S_OK;
    // Unpacked straight into the restore where the manager can.
    if (const auto joined = m_pManager.tryAs<IDbBackupMan2>()) {
        restored = RunStep([&] {
            return joined->RestoreArchive(m_strArchivePath.c_str(), m_strPassword.c_str(), m_login.server.c_str(),
                                          m_login.sqlUser.c_str(), m_login.sqlPassword.c_str(),
                                          m_strDatabase.c_str(), m_strCompany.c_str(), secure);
        });
    } else {
        restored = RunStep([&] { return m_pManager->Decompress(m_strArchivePath.c_str(), m_strPassword.c_str()); });
        if (SUCCEEDED(restored))
            restored = RunStep([&] {
                return m_pManager->Restore(m_login.server.c_str(), m_login.sqlUser.c_str(),
                                           m_login.sqlPassword.c_str(), m_strDatabase.c_str(), m_strCompany.c_str(),
                                           secure);
            });
    }
    // Success has to be translated: S_OK is 0 while IDOK is 1, so S_OK returned as it is would not
    // count as a completed job.
    return FAILED(restored) ? restored : IDOK;
}

} // namespace qx::login
