/*
 * Restores one company database from an archive file the user picks. The caller names the login,
 * database and company with SetConnection before the dialog starts, since onInitDialog uses them
 * to choose the settings and the archive to offer. OnSaveData reads the controls into the members
 * and records each error against the control at fault. OnUpdate then runs Execute, which copies
 * those members into a CRestoreDlg, and turns its result into the HRESULT handed back.
 */
#include "login/backup/dearchiwexecdlg.h"

#include "controls/cells/wwwedit.h"
#include "controls/dialogs/dialogtemplates.h"
#include "login/archive/volume_files.h"
#include "login/backup/archivecontrols.h"
#include "login/backup/archivesettings.h"
#include "login/backup/backupdlg.h"
#include "login/manager/loginsettings.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/machine.h"
#include "platform/base/paths.h"
#include "platform/ui/window.h"

#include <QtWidgets/QLineEdit>

#include <mutex>

namespace qx::login {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRestoreTemplate = "IDD_OSTREL_DEARCHIWIZACJA";
constexpr const char* kRestoreCaption = "Dearchiwizacja";
constexpr const char* kNotRestored = "Baza danych nie została odtworzona";
// Label and pattern alternate, divided by bars. The second pair shows every file, so that a plain
// dump, which OnSaveData also takes, can be picked.
constexpr const char* kArchiveFilter = "Archiwa (*.iar)|*.iar|Wszystkie pliki (*.*)|*.*";

using namespace archivecontrols;

void registerRestoreTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        // The styles build on one another. The read-only database field starts from child instead
        // of tab, so the Tab key passes over it.
        constexpr DWORD tab = child | WS_TABSTOP;
        constexpr DWORD edit = tab | WS_BORDER | ES_AUTOHSCROLL;
        constexpr int none = 0xFFFF;
        controls::RegisterDialogTemplate(
            kRestoreTemplate, {kRestoreCaption,
                        {262, 102},
                        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                        8,
                        {
                            {"Static", "Baza danych:", none, {7, 9, 66, 8}, child},
                            {"Edit", "", IDC_RESTORED_DATABASE, {76, 7, 179, 12}, child | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL},
                            {"Static", "Plik archiwum:", none, {7, 27, 66, 8}, child},
                            {"vel_fileedit", "", IDC_ARCHIVE_FILE, {76, 25, 179, 12}, edit},
                            {"Static", "Hasło archiwum:", none, {7, 45, 66, 8}, child},
                            {"Edit", "", IDC_ARCHIVE_PASSWORD, {76, 43, 179, 12}, edit | ES_PASSWORD},
                            {"Static", "Folder roboczy:", none, {7, 63, 66, 8}, child},
                            {"vel_folderedit", "", IDC_WORK_FOLDER, {76, 61, 179, 12}, edit},
                            {"Button", "OK", IDOK, {95, 81, 50, 14}, tab | BS_DEFPUSHBUTTON},
                            {"Button", "Anuluj", IDCANCEL, {150, 81, 50, 14}, tab},
                            {"Button", "Pomoc", 57670, {205, 81, 50, 14}, tab},
                        }});
    });
}

std::string trimmedText(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

} // namespace

CDearchiwExecDlg::CDearchiwExecDlg(QWidget* parent)
    : CFlgDialog(kRestoreTemplate, parent), m_profile(LoginSettings().File())
{
    registerRestoreTemplate();
    m_strHelpTopic = "Dearchiwizacja_danych";
}

void CDearchiwExecDlg::SetConnection(ServerLogin login, std::string database, std::string company)
{
    m_login = std::move(login);
    m_strDatabase = std::move(database);
    // m_strDatabase has to be set by now, as it stands in for an empty company. Equal names then
    // make onInitDialog show "firma" rather than "firma (firma)".
    m_strCompany = company.empty() ? m_strDatabase : std::move(company);
}

// An empty or unreadable folder sets error at once, so the loop is not entered and an empty path
// comes back. Of two files with the same time, the one met first stays.
fs::path CDearchiwExecDlg::NewestArchive(const fs::path& folder, const std::string& database)
{
    fs::path newest;
    fs::file_time_type newestTime{};
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string stem = it->path().stem().string();
        if (!archive::IsArchivePath(it->path().string()) || !NamesArchiveOf(stem, database))
            continue;
        const fs::file_time_type written = it->last_write_time(error);
        // A file whose time cannot be read is passed over; the increment then resets error, so the
        // scan goes on. newest.empty() admits the first match whatever its time, since the clock's
        // epoch is up to the library and file times may lie before it.
        if (!error && (newest.empty() || written > newestTime)) {
            newest = it->path();
            newestTime = written;
        }
    }
    return newest;
}

bool CDearchiwExecDlg::onInitDialog()
{
    CFlgDialog::onInitDialog();
    const ArchiveSettings settings = LoadArchiveSettings(m_profile, ServerRunsOn(m_login.server, base::computerName()));
    // The newest archive where the backups go, else that folder, so that choosing starts there.
    const fs::path newest = NewestArchive(settings.archiveFolder, m_strDatabase);
    std::string offered = newest.string();
    // Joining an empty name adds the closing separator: "/kopie" is offered as "/kopie/".
    // OnSaveData refuses a folder left like that, as it is no regular file.
    if (offered.empty() && !settings.archiveFolder.empty())
        offered = (fs::path(settings.archiveFolder) / "").string();
    ui::setWindowText(item(IDC_RESTORED_DATABASE), m_strCompany == m_strDatabase ? m_strDatabase
                                                                         : m_strCompany + " (" + m_strDatabase + ")");
    if (QWidget* file = item(IDC_ARCHIVE_FILE)) {
        ui::setWindowText(file, offered);
        ui::sendMessage(file, controls::WM_VEL_SETACTIONPARAMS, 0, ui::toLParam(kArchiveFilter));
        file->setFocus();
    }
    if (auto* password = qobject_cast<QLineEdit*>(item(IDC_ARCHIVE_PASSWORD)))
        password->setMaxLength(archivecontrols::kMaxPassword);
    ui::setWindowText(item(IDC_WORK_FOLDER), settings.workingFolder);
    return false;
}

void CDearchiwExecDlg::OnSaveData(controls::CFlgDataExchange& dx)
{
    m_strArchivePath = trimmedText(ui::windowText(item(IDC_ARCHIVE_FILE)));
    // The password is read as typed, unlike the paths: a space at either end may belong to it.
    m_strPassword = ui::windowText(item(IDC_ARCHIVE_PASSWORD));
    m_strWorkingFolder = trimmedText(ui::windowText(item(IDC_WORK_FOLDER)));
    if (m_strWorkingFolder.empty()) {
        // The program unpacks the archive itself: the temporary folder always serves.
        m_strWorkingFolder = base::temporaryFolder().string();
        ui::setWindowText(item(IDC_WORK_FOLDER), m_strWorkingFolder);
    }
    std::error_code error;
    // An empty text, a missing file and a folder all give false here; with error passed, a failed
    // look-up does not throw.
    if (!fs::is_regular_file(m_strArchivePath, error)) {
        dx.AddError(IDC_ARCHIVE_FILE, "Należy wskazać istniejący plik archiwum!");
        return;
    }
    // A plain dump is taken as it is; an archive is checked before anything is unpacked.
    if (!archive::IsArchivePath(m_strArchivePath))
        return;
    // An empty optional means no objection. A wrong password with nothing typed asks for one, a
    // wrong one typed gets the refusal's own text, and any other refusal is laid to the file
    // field.
    if (const auto refusal = archive::FirstVolumeRefusal(m_strArchivePath, m_strPassword)) {
        if (*refusal != archive::ArchiveMessage::WrongPassword)
            dx.AddError(IDC_ARCHIVE_FILE, archive::MessageText(*refusal, m_strArchivePath));
        else if (m_strPassword.empty())
            dx.AddError(IDC_ARCHIVE_PASSWORD, "Archiwum jest zabezpieczone hasłem: należy podać hasło.");
        else
            dx.AddError(IDC_ARCHIVE_PASSWORD, archive::MessageText(*refusal));
    }
}

HRESULT CDearchiwExecDlg::OnUpdate()
{
    // Cleared first, since an override of Execute need not set it and an older failure would then
    // be shown.
    m_strFailure.clear();
    const int result = Execute();
    if (result == IDOK)
        return S_OK;
    // Stopped, or the replace question answered No, the database is as it was: the user's own end
    // is no failure, and closing the dialog then is a plain cancel.
    m_bLastTryFailed = result != E_ABORT;
    if (!m_bLastTryFailed)
        return E_ABORT;
    ShowJobFailure(this, m_pInstance.get(), kNotRestored, m_strFailure, result);
    return E_FAIL;
}

int CDearchiwExecDlg::Execute()
{
    CRestoreDlg progress(this);
    progress.m_pInstance = m_pInstance.tryAs<IFlgInstance>();
    progress.m_pManager = m_pManager;
    progress.m_strArchivePath = m_strArchivePath;
    progress.m_strPassword = m_strPassword;
    progress.m_strWorkingFolder = m_strWorkingFolder;
    progress.SetConnection(m_login, m_strDatabase, m_strCompany);
    // The int carries dialog ids as well as HRESULTs such as E_ABORT, which OnUpdate tells apart.
    // Failure has to be read before progress goes out of scope.
    const int result = progress.DoModal();
    m_strFailure = progress.Failure();
    return result;
}

} // namespace qx::login
