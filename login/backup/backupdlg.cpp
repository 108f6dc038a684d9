#include "login/backup/backupdlg.h"

#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "platform/com/com_error.h"
#include "platform/com/connection_point.h"
#include "platform/com/object.h"
#include "platform/ui/window.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

#include <mutex>

namespace qx::login {

namespace {

constexpr const char* kTemplate = "IDD_OSTREL_BACKUP";
constexpr int IDC_BAND = 11071;
constexpr int IDC_COMPANY = 4009;
constexpr int IDC_MESSAGE = 11017;
constexpr int IDC_BACKUP_PROGRESS = 7008;
constexpr int IDC_ABORT = 11046;

void registerTemplate()
{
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
                            {"Edit", "", IDC_COMPANY, {50, 8, 163, 12}, child | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL},
                            {"Static", "...", IDC_MESSAGE, {7, 25, 206, 9}, child},
                            {"msctls_progress32", "", IDC_BACKUP_PROGRESS, {7, 44, 206, 10}, child},
                            {"Button", "Przerwij", IDC_ABORT, {163, 60, 50, 14}, child | WS_TABSTOP},
                        }});
    });
}

} // namespace

// The manager's events, reported on the worker and shown on the dialog's thread.
class CBackupDlg::Sink : public com::Implements<IDbBackupManEvents> {
public:
    explicit Sink(CBackupDlg* dialog) : dialog_(dialog) {}

    HRESULT Message(const char* msg) override
    {
        return post([text = std::string(msg ? msg : "")](CBackupDlg& d) { d.m_step.ShowMessage(text); });
    }
    HRESULT PercentComplete(long percent) override
    {
        return post([percent](CBackupDlg& d) { d.m_step.ShowPercent(percent); });
    }
    HRESULT PercentComplete2(long) override { return E_NOTIMPL; }
    HRESULT ProcessStarted() override
    {
        return post([](CBackupDlg& d) { d.m_step.Start(); });
    }
    HRESULT ProcessCompleted() override
    {
        return post([](CBackupDlg& d) { d.m_step.Complete(); });
    }

private:
    template <class Show>
    HRESULT post(Show show)
    {
        QPointer<CBackupDlg> dialog(dialog_);
        QMetaObject::invokeMethod(
            dialog_,
            [dialog, show] {
                if (dialog)
                    show(*dialog);
            },
            Qt::QueuedConnection);
        return S_OK;
    }

    CBackupDlg* dialog_;
};

CBackupDlg::CBackupDlg(QWidget* parent) : CFlgDialog(kTemplate, parent)
{
    registerTemplate();
    SetColorWindowBkgnd(IDC_BAND);
    onCommand(IDC_ABORT, [this] { HandleCancel(); });
}

void CBackupDlg::HandleCancel()
{
    if (m_pManager)
        m_pManager->Abort(TRUE);
}

CBackupDlg::~CBackupDlg()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CBackupDlg::SetConnection(ServerLogin login, std::string database, std::string company)
{
    m_login = std::move(login);
    m_strDatabase = std::move(database);
    m_strCompany = std::move(company);
    m_bConnectionGiven = true;
}

void CBackupDlg::TakeConnectionFromHost()
{
    const auto info = m_pInstance.as<IFlgLoginInfo>();
    com::Bstr text;
    com::check(info->get_Server(&text));
    m_login.server = text.str();
    long windows = 0;
    com::check(info->get_WindowsAuth(&windows));
    m_login.loginSecure = windows == 1;
    if (!m_login.loginSecure) {
        com::check(info->get_SqlLogin(&text));
        m_login.sqlUser = text.str();
        com::check(info->get_SqlPassword(&text));
        m_login.sqlPassword = text.str();
    }
    if (m_strDatabase.empty()) {
        com::check(info->get_Database(&text));
        m_strDatabase = text.str();
    }
    if (m_strCompany.empty()) {
        com::check(info->get_CompanyName(&text));
        m_strCompany = text.empty() ? m_strDatabase : text.str();
    }
}

void CBackupDlg::OnLoadData(controls::CFlgDataExchange& dx)
{
    setWindowTitle("Archiwizacja danych");
    controls::DLX_Text(dx, IDC_COMPANY, m_strCompany);
    if (QWidget* progress = item(IDC_BACKUP_PROGRESS))
        progress->setFocus();
}

bool CBackupDlg::onInitDialog()
{
    if (!m_bConnectionGiven && m_pInstance)
        TakeConnectionFromHost();
    CFlgDialog::onInitDialog();
    m_step.Attach(item(IDC_MESSAGE), item(IDC_BACKUP_PROGRESS));
    m_step.Start();
    // The user's name for the stamp is read here: the host's objects belong to this thread.
    if (m_pInstance) {
        com::Bstr user;
        if (const auto info = m_pInstance.tryAs<IFlgLoginInfo>(); info && SUCCEEDED(info->get_UserName(&user)))
            m_strUser = user.str();
    }
    QPointer<CBackupDlg> self(this);
    m_worker = std::thread([this, self] {
        const int result = Work();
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

int CBackupDlg::Work()
{
    if (!m_pManager)
        return E_POINTER;
    auto sink = com::makeObject<Sink>(this);
    const auto step = [&](const std::function<HRESULT()>& call) {
        DWORD cookie = 0;
        com::advise(m_pManager.get(), sink->identity(), IDbBackupManEvents::iid, &cookie);
        const HRESULT result = call();
        com::unadvise(m_pManager.get(), IDbBackupManEvents::iid, cookie);
        return result;
    };
    m_pManager->PutWorkingFolder(m_strWorkingFolder.c_str());
    m_pManager->PutMaxSectorsPerVolume(m_nMaxSectors);
    m_pManager->PutOverwrite(m_bOverwrite ? 1 : 0);
    const std::string archive = m_strArchiveFolder + "/" + m_strArchiveName;
    // Packed while it is dumped where the manager can.
    if (const auto joined = m_bCompress ? m_pManager.tryAs<IDbBackupMan2>() : nullptr) {
        const HRESULT packed = step([&] {
            return joined->BackupArchive(m_login.server.c_str(), m_login.sqlUser.c_str(), m_login.sqlPassword.c_str(),
                                         m_strDatabase.c_str(), m_strCompany.c_str(), m_login.loginSecure ? 1 : 0,
                                         archive.c_str(), m_strPassword.c_str());
        });
        if (FAILED(packed))
            return packed;
    } else {
        if (FAILED(step([&] {
                return m_pManager->Backup(m_login.server.c_str(), m_login.sqlUser.c_str(), m_login.sqlPassword.c_str(),
                                          m_strDatabase.c_str(), m_strCompany.c_str(), m_login.loginSecure ? 1 : 0,
                                          archive.c_str(), m_strPassword.c_str());
            })))
            return IDCANCEL;
        const HRESULT packed = step([&] { return m_pManager->Compress(m_bCompress ? 1 : 0); });
        if (FAILED(packed))
            return packed;
    }
    if (!m_pInstance)
        return E_POINTER;
    // The stamp of the last backup is a convenience: its failure does not undo the backup.
    m_pManager->UpdateBackupInfo(m_login.server.c_str(), m_login.sqlUser.c_str(), m_login.sqlPassword.c_str(),
                                 m_strDatabase.c_str(), m_login.loginSecure ? 1 : 0, m_strUser.c_str());
    return IDOK;
}

void CBackupDlg::onDestroy()
{
    if (m_worker.joinable())
        m_worker.join();
    CFlgDialog::onDestroy();
}

int CBackupDlg::modalResultForException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const base::Error& e) {
        return e.hr();
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace qx::login
