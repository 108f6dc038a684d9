/*
 * Restores client databases from a collective archive through three dialogs. The main one reads
 * the archive's list whenever the path changes, and on OK checks the paths and tries the log-in of
 * every row marked for restoring. It then tests the archive with an empty password, asks for one
 * if that fails, and opens the progress dialog. That dialog runs the restore on a worker thread,
 * gets its events through a queued sink and closes with the worker's result, where 0 means
 * success. The main dialog and its list share one recordset, which the backup object hands out.
 */
#include "plugins/complex/dialogs/restoredlg.h"

#include "plugins/complex/archive/complexarchive.h"
#include "plugins/complex/backup/databaserows.h"

#include "controls/cells/wwwedit.h"
#include "controls/core/errorinfo.h"
#include "controls/core/systemfolders.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/grid/positionguards.h"
#include "framework/app/errorlog.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/ado/connection.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/com/connection_point.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "plugins/complex/com/cocomplexbackup.h"
#include "plugins/complex/dialogs/backupwizard.h"
#include "plugins/complex/schedule/taskparameters.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>

#include <mutex>

namespace qx::complex {

namespace {

constexpr const char* kRestoreTemplate = "IDD_COMPLEX_RESTORE";
constexpr const char* kProgressTemplate = "IDD_COMPLEX_RESTORE_RUN";
constexpr const char* kArchivePasswordTemplate = "IDD_COMPLEX_PASSWORD";
// Section of the profile that LoadSettings and SaveSettings share; both must use the same keys for
// a path to come back the next time.
constexpr const char* kSection = "Parametry";
constexpr const char* kLauncherTitle = "Ridadadararide";
// Pairs of description and pattern separated by bars, ended by a double bar.
constexpr const char* kComplexArchiveFilter = "Pliki archiwum zbiorczego (*.car)|*.car||";

// An identifier has to be unique only within one template: IDC_RESTORE_BAND serves both the main
// dialog and the password dialog.
constexpr int IDC_ARCHIVE = 11068;
constexpr int IDC_RESTORE_WORK_FOLDER = 1007;
constexpr int IDC_GRID = 1282;
constexpr int IDC_RESTORE_BAND = 7012;
constexpr int IDC_ARCHIVE_NAME = 1277;
constexpr int IDC_TASK_PROGRESS = 1251;
constexpr int IDC_ABORT = 11046;
constexpr int IDC_TOTAL_PROGRESS = 1241;
constexpr int IDC_PROGRESS_LIST = 1250;
constexpr int IDC_PROGRESS_BAND = 1283;
constexpr int IDC_ARCHIVE_PASSWORD = 1284;

// Registers all three templates at once. Each dialog's constructor calls it, so it doesn't matter
// which of them is created first, and the once flag makes the later calls do nothing.
void registerRestoreTemplates()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        constexpr DWORD tab = child | WS_TABSTOP;
        constexpr int none = 0xFFFF;
        // The right margin is 7 units throughout: the edits end at 76 + 357 = 433, the grid at 7 +
        // 426 = 433 and the last button at 383 + 50 = 433, out of a width of 440. A control that
        // is moved or widened should keep to that edge.
        controls::RegisterDialogTemplate(
            kRestoreTemplate,
            {"Dearchiwizacja danych",
             {440, 220},
             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME,
             8,
             {
                 {"Static", "", IDC_RESTORE_BAND, {0, 0, 440, 44}, child},
                 {"Static", "Plik archiwum:", none, {7, 9, 66, 8}, child},
                 {"vel_fileedit", "", IDC_ARCHIVE, {76, 7, 357, 12}, tab | WS_BORDER | ES_AUTOHSCROLL},
                 {"Static", "Folder roboczy:", none, {7, 27, 66, 8}, child},
                 {"vel_folderedit", "", IDC_RESTORE_WORK_FOLDER, {76, 25, 357, 12}, tab | WS_BORDER | ES_AUTOHSCROLL},
                 {"Static", "Podmioty znajdujące się w archiwum:", none, {7, 50, 200, 8}, child},
                 {"Static", "", IDC_GRID, {7, 60, 426, 132}, child},
                 {"Button", "OK", IDOK, {273, 200, 50, 14}, tab | BS_DEFPUSHBUTTON},
                 {"Button", "Anuluj", IDCANCEL, {328, 200, 50, 14}, tab},
                 {"Button", "Pomoc", controls::ID_HELP, {383, 200, 50, 14}, tab},
             }});
        // There is no WS_SYSMENU here, unlike in the other two templates, so the caption has no
        // close box and the abort button is the one control for stopping.
        controls::RegisterDialogTemplate(
            kProgressTemplate,
            {"Dearchiwizacja",
             {260, 170},
             WS_POPUP | WS_CAPTION | DS_MODALFRAME,
             8,
             {
                 {"Static", "", IDC_PROGRESS_BAND, {0, 0, 260, 44}, child},
                 {"Static", "Archiwum:", none, {7, 9, 40, 8}, child},
                 {"Edit", "", IDC_ARCHIVE_NAME, {50, 7, 203, 12}, child | WS_BORDER | ES_AUTOHSCROLL},
                 {"msctls_progress32", "", IDC_TASK_PROGRESS, {7, 26, 190, 10}, child},
                 {"Button", "Przerwij", IDC_ABORT, {203, 24, 50, 14}, tab},
                 {"msctls_progress32", "", IDC_TOTAL_PROGRESS, {7, 50, 246, 10}, child},
                 {"ListBox", "", IDC_PROGRESS_LIST, {7, 66, 246, 97},
                  tab | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT},
             }});
        controls::RegisterDialogTemplate(
            kArchivePasswordTemplate,
            {"Wprowadzanie hasła",
             {200, 62},
             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
             8,
             {
                 {"Static", "", IDC_RESTORE_BAND, {0, 0, 200, 36}, child},
                 {"Static", "Podaj hasło dostępu do archiwum:", none, {7, 7, 186, 8}, child},
                 {"Edit", "", IDC_ARCHIVE_PASSWORD, {7, 18, 186, 12}, tab | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD},
                 {"Button", "OK", IDOK, {88, 42, 50, 14}, tab | BS_DEFPUSHBUTTON},
                 {"Button", "Anuluj", IDCANCEL, {143, 42, 50, 14}, tab},
             }});
    });
}

// Strips white space at both ends. The path goes through it both when the list is read and on OK,
// so both steps work on the same file, and a path of blanks alone counts as empty.
std::string trimmed(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

} // namespace

CDearchiwizacjaHasloDlg::CDearchiwizacjaHasloDlg(QWidget* parent) : CFlgDialog(kArchivePasswordTemplate, parent)
{
    registerRestoreTemplates();
    SetColorWindowBkgnd(IDC_RESTORE_BAND);
}

// The password is taken exactly as typed, without trimming, since blanks may belong to it.
void CDearchiwizacjaHasloDlg::OnSaveData(controls::CFlgDataExchange&)
{
    m_strPassword = ui::windowText(item(IDC_ARCHIVE_PASSWORD));
}

// Returns false and leaves `password` untouched when the user cancels; an empty password confirmed
// with OK still returns true.
bool askArchivePassword(QWidget* parent, std::string& password)
{
    CDearchiwizacjaHasloDlg dialog(parent);
    if (dialog.DoModal() != IDOK)
        return false;
    password = dialog.m_strPassword;
    return true;
}

// Logs in to the server's "master" database and counts the databases that are not templates. The
// main dialog uses the count only as a test of the log-in: 0 means failure, anything else success.
long ListServerDatabases(const std::string& server, const std::string& user, const std::string& password,
                         bool loginSecure)
{
    DatabaseRow login;
    login.server = server;
    login.sqlUser = user;
    login.sqlPassword = password;
    login.loginSecure = loginSecure;
    login.database = "master";
    try {
        const auto connection = openDatabase(login);
        auto rows = ado::Recordset::create();
        rows->open("SELECT count(*) FROM pg_database WHERE NOT datistemplate", connection, ado::adOpenForwardOnly,
                   ado::adLockReadOnly);
        // The count is converted to a 32-bit integer explicitly, whatever integer type the
        // provider delivers.
        return rows->fields()[0L].value().converted(VT_I4).get<VT_I4>();
    } catch (const base::Error&) {
        // A login the server refuses lists nothing.
        return 0;
    }
}

// ---- the progress of the restore

// The restore's events, queued to the dialog, except the abort request, which the worker takes at the
// next progress event itself: the second bar's event answers for it at once.
class CComplexRestoreDlg::AbortingSink : public com::Implements<IComplexTaskEvents> {
public:
    // The dialog is both the window and the view of the queued sink. The plain reference to it
    // stays valid because the dialog joins the worker before it is destroyed.
    explicit AbortingSink(CComplexRestoreDlg& dialog) : m_dialog(dialog), m_queued(makeQueuedEventSink(&dialog, &dialog)) {}

    HRESULT Message(const char* msg) override { return m_queued->Message(msg); }
    HRESULT PercentComplete(long percent) override
    {
        m_queued->PercentComplete(percent);
        // Reading and clearing the flag in one step makes one press of the button count once,
        // whichever of the two progress events comes first. This event is still shown before Abort
        // is called, on the worker thread.
        if (m_dialog.m_bAbort.exchange(false))
            m_dialog.m_pBackup->Abort();
        return S_OK;
    }
    HRESULT PercentComplete2(long percent) override
    {
        // S_FALSE is the answer that asks for the stop, so Abort is not called here, and this
        // percentage is not forwarded to the bar.
        if (m_dialog.m_bAbort.exchange(false))
            return S_FALSE;
        return m_queued->PercentComplete2(percent);
    }
    HRESULT ProcessStarted(const char* task) override { return m_queued->ProcessStarted(task); }
    HRESULT ProcessCompleted(const char* description) override { return m_queued->ProcessCompleted(description); }

private:
    CComplexRestoreDlg& m_dialog;
    com::ComPtr<IComplexTaskEvents> m_queued;
};

CComplexRestoreDlg::CComplexRestoreDlg(IComplexBackup* backup, QWidget* parent)
    : CFlgDialog(kProgressTemplate, parent), m_pBackup(backup)
{
    registerRestoreTemplates();
    SetColorWindowBkgnd(IDC_PROGRESS_BAND);
    // Only raises a flag, which must be atomic because the worker reads it. The dialog stays open
    // until Restore returns and the worker queues the end of the dialog.
    onCommand(IDC_ABORT, [this] { m_bAbort = true; });
}

// A std::thread destroyed while joinable ends the program, so this join covers the ways out that
// did not pass through onDestroy. After onDestroy the thread is no longer joinable and nothing
// happens.
CComplexRestoreDlg::~CComplexRestoreDlg()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CComplexRestoreDlg::SubclassControls()
{
    // The events carry percentages, which OnPercent and OnPercent2 set as the bar's value without
    // any scaling.
    for (const int id : {IDC_TASK_PROGRESS, IDC_TOTAL_PROGRESS})
        if (auto* bar = qobject_cast<QProgressBar*>(item(id)))
            bar->setRange(0, 100);
    m_list.SubclassDlgItem(IDC_PROGRESS_LIST, this);
    m_list.SetAutoScroll(true);
}

void CComplexRestoreDlg::OnLoadData(controls::CFlgDataExchange&)
{
    // Restore takes the folder and the archive's name separately. For "/srv/arch/x.car" the folder
    // becomes "/srv/arch/"; for a bare "x.car" it stays empty, and for "/x.car" the slash is not
    // doubled.
    const std::filesystem::path archive(m_strArchivePath);
    m_strArchFolder = archive.parent_path().string();
    if (!m_strArchFolder.empty() && m_strArchFolder.back() != '/')
        m_strArchFolder += '/';
    m_strArchName = archiveNameOf(archive);
    m_list.ResetContent();
}

bool CComplexRestoreDlg::onInitDialog()
{
    if (!CFlgDialog::onInitDialog())
        return false;
    ui::setWindowText(item(IDC_ARCHIVE_NAME), m_strArchName);
    setWindowTitle("Dearchiwizacja zbiorcza");
    if (QWidget* bar = item(IDC_TASK_PROGRESS))
        bar->setFocus();
    if (!m_pBackup || m_bAbort) {
        // The end is queued so that it comes after this method has returned. IDCANCEL is 2, which
        // OnUpdate tells apart from a restore that ran by the empty outcome.
        QMetaObject::invokeMethod(this, [this] { EndDialog(IDCANCEL); }, Qt::QueuedConnection);
        return false;
    }
    const com::ComPtr<IComplexTaskEvents> sink(com::makeObject<AbortingSink>(*this).get());
    // Tested only in the closure that ends the dialog, which may run after the dialog has gone.
    // The worker itself uses `this`, which the joins keep alive.
    QPointer<CComplexRestoreDlg> self(this);
    // The folder and the name are copied into the thread, but the working folder and the password
    // are read from the members, so these must not change while it runs. The captured sink keeps
    // its object alive until the thread is done.
    m_worker = std::thread([this, self, sink, folder = m_strArchFolder, name = m_strArchName] {
        const int end = RunRestore(sink.get(), folder, name);
        const std::string outcome = end == 0 ? std::string() : failureText(static_cast<HRESULT>(end));
        // Members and the dialog are touched only on the application's thread. The outcome is
        // stored before EndDialog, because the caller reads it as soon as DoModal returns.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, end, outcome] {
                if (!self)
                    return;
                self->m_strOutcome = outcome;
                self->EndDialog(end);
            },
            Qt::QueuedConnection);
    });
    return false;
}

// Runs on the worker thread and returns 0 for success or the failing HRESULT as an int, which
// becomes the result of DoModal.
int CComplexRestoreDlg::RunRestore(IComplexTaskEvents* sink, const std::string& folder, const std::string& name)
{
    // The operation log is switched on before anything is listened to; an object that keeps none
    // does not restore.
    HRESULT hr = S_OK;
    const auto report = m_pBackup.tryAs<IReportCreator>(&hr);
    // E_NOINTERFACE is let through here and ends as E_POINTER at the next test; any other failure
    // is returned as it is.
    if (FAILED(hr) && hr != E_NOINTERFACE)
        return static_cast<int>(hr);
    if (!report)
        return static_cast<int>(E_POINTER);
    if (FAILED(hr = report->EnableReport(TRUE)))
        return static_cast<int>(hr);
    DWORD cookie = 0;
    // The sink is connected only around Restore and disconnected whatever Restore returns, so the
    // backup object, which outlives this dialog, keeps no link to it.
    com::advise(m_pBackup.get(), sink, IComplexTaskEvents::iid, &cookie);
    hr = m_pBackup->Restore(m_strWorkingFolder.c_str(), folder.c_str(), name.c_str(), m_strPassword.c_str());
    com::unadvise(m_pBackup.get(), IComplexTaskEvents::iid, cookie);
    // Every success code is folded into 0. S_FALSE, for example, is 1 and would otherwise be taken
    // by the caller for a failure.
    return SUCCEEDED(hr) ? 0 : static_cast<int>(hr);
}

// Waits for the worker before the window is taken down. The wait can't deadlock on the events,
// because the sink queues them and never waits for this thread.
void CComplexRestoreDlg::onDestroy()
{
    if (m_worker.joinable())
        m_worker.join();
    CFlgDialog::onDestroy();
}

void CComplexRestoreDlg::OnPercent(long percent)
{
    if (auto* bar = qobject_cast<QProgressBar*>(item(IDC_TASK_PROGRESS)))
        bar->setValue(static_cast<int>(percent));
}

void CComplexRestoreDlg::OnPercent2(long percent)
{
    if (auto* bar = qobject_cast<QProgressBar*>(item(IDC_TOTAL_PROGRESS)))
        bar->setValue(static_cast<int>(percent));
}

// Adds a row at the end of the list and sets the task's bar back to 0; the total bar moves only by
// its own event.
void CComplexRestoreDlg::OnStarted(const std::string& task)
{
    m_list.AddHead(m_list.GetCount(), task.c_str());
    OnPercent(0);
}

// Fills the task's bar to 100 even if the last percentage reported was lower.
void CComplexRestoreDlg::OnCompleted(const std::string& description)
{
    m_list.AddItem(m_list.GetCount(), "", description.c_str());
    OnPercent(100);
}

// ---- the restore dialog

CDearchiwizacjaDlg::CDearchiwizacjaDlg(CoComplexBackup& backup, QWidget* parent)
    : CFlgDialog(kRestoreTemplate, parent), m_backup(backup), m_profile(complexProfile())
{
    registerRestoreTemplates();
    SetColorWindowBkgnd(IDC_RESTORE_BAND);
    SetFlxProfileSection("Dearchiwizacja_zbiorcza");
    m_strHelpTopic = "Dearchiwizacja_zbiorcza";
    m_askPassword = [this](std::string& password) { return askArchivePassword(this, password); };
    m_checkLogin = [](const DatabaseRow& row) {
        return ListServerDatabases(row.server, row.sqlUser, row.sqlPassword, row.loginSecure) != 0;
    };
    // Qt's parent chain owns both objects: this dialog owns the list and the list owns the grid,
    // so neither is deleted by hand.
    m_pList = new controls::CEditCnt(this);
    const auto& columns = restoreColumns();
    m_pList->SetConfig(&restoreListInfo(), columns.data(), static_cast<int>(columns.size()), &restoreTable(), 1,
                       nullptr, nullptr);
    m_pList->SetTitle("Podmioty w archiwum");
    m_pGrid = new CDearchiwizacjaChoiceGrid;
    m_pGrid->setParent(m_pList);
    // KnownServers is called when the servers are asked for, not now, so the answer covers the
    // archive loaded by then.
    m_pGrid->m_servers.m_listServers = [this] { return KnownServers(); };
    m_pList->AttachGrid(m_pGrid);
}

bool CDearchiwizacjaDlg::onInitDialog()
{
    CFlgDialog::onInitDialog();
    ui::sendMessage(item(IDC_ARCHIVE), controls::WM_VEL_SETACTIONPARAMS, 0, ui::toLParam(kComplexArchiveFilter));
    // The list opens on the archive of the path loaded; the container needs its rows to make its grid.
    if (const auto list = LoadArchiveContents())
        m_pList->SetMainRecordset(list);
    m_pList->Init(item(IDC_GRID));
    // Connected last, so that a change of path can only reach a list that has already been set up.
    if (auto* archive = qobject_cast<QLineEdit*>(item(IDC_ARCHIVE)))
        connect(archive, &QLineEdit::textChanged, this, [this] { OnArchivePathChanged(); });
    return true;
}

// The two path fields grow in width only, the grid takes the growth in both directions, and the
// buttons keep their size and move with the lower right corner.
void CDearchiwizacjaDlg::AddFlexConstraints()
{
    if (!m_FlexPlugin)
        return;
    m_FlexPlugin->AddFlexConstraint(IDC_ARCHIVE, controls::FLX_EXPANDRIGHT, controls::FLX_VERTICALLYFIXED);
    m_FlexPlugin->AddFlexConstraint(IDC_RESTORE_WORK_FOLDER, controls::FLX_EXPANDRIGHT, controls::FLX_VERTICALLYFIXED);
    m_FlexPlugin->AddFlexConstraint(IDC_GRID, controls::FLX_EXPANDRIGHT, controls::FLX_EXPANDDOWN);
    for (const int id : {IDOK, IDCANCEL, static_cast<int>(controls::ID_HELP)})
        m_FlexPlugin->AddFlexConstraint(id, controls::FLX_SHIFTRIGHT, controls::FLX_SHIFTDOWN);
}

// Before the window exists only the member is set, and LoadSettings then keeps it. Afterwards the
// new text in the field triggers the reading of the archive, just as typing does.
void CDearchiwizacjaDlg::SetArchivePath(const std::string& path)
{
    m_strArchivePath = path;
    if (isCreated())
        ui::setWindowText(item(IDC_ARCHIVE), path);
}

std::string CDearchiwizacjaDlg::GetInitialWorkingFolder() { return controls::VelGetTempPath(); }

void CDearchiwizacjaDlg::LoadSettings()
{
    const base::Profile stored(m_profile);
    // A path set beforehand wins over the stored one. The working folder has no such exception and
    // is taken from the profile each time.
    if (m_strArchivePath.empty())
        m_strArchivePath = stored.readString(kSection, "Plik archiwum");
    m_strWorkingFolder = stored.readString(kSection, "Folder roboczy", GetInitialWorkingFolder());
}

void CDearchiwizacjaDlg::SaveSettings()
{
    base::Profile stored(m_profile);
    stored.writeString(kSection, "Plik archiwum", m_strArchivePath);
    stored.writeString(kSection, "Folder roboczy", m_strWorkingFolder);
}

void CDearchiwizacjaDlg::OnLoadData(controls::CFlgDataExchange&)
{
    LoadSettings();
    // The default passed to readString may not cover a key stored with an empty value, so
    // emptiness is tested again here.
    if (m_strWorkingFolder.empty())
        m_strWorkingFolder = GetInitialWorkingFolder();
    ui::setWindowText(item(IDC_ARCHIVE), m_strArchivePath);
    ui::setWindowText(item(IDC_RESTORE_WORK_FOLDER), m_strWorkingFolder);
}

// Runs at every change of the text, so also for each half-typed path. Without a recordset the list
// keeps the rows it had.
void CDearchiwizacjaDlg::OnArchivePathChanged()
{
    if (const auto list = LoadArchiveContents()) {
        m_pList->ReplaceMainRecordset(list, 1);
        m_pList->Refresh();
    }
}

// Takes the path from the field, not from the member, which it overwrites. It also decides whether
// OK can be pressed, and returns whatever recordset the backup object holds afterwards, which may
// be null.
std::shared_ptr<ado::Recordset> CDearchiwizacjaDlg::LoadArchiveContents()
{
    m_strArchivePath = trimmed(ui::windowText(item(IDC_ARCHIVE)));
    flg::FlgWaitCursor wait;
    // A file that cannot be read is told on OK ("Podany plik nie istnieje!"); only a file that is no
    // archive is told here.
    const HRESULT hr = m_backup.LoadArchiveList(m_strArchivePath);
    // A file that can't be read counts as sound, so OK stays enabled and OnSaveData gets the
    // chance to report it. Only other failures disable the button, until a later path loads or
    // merely can't be read.
    const bool sound = SUCCEEDED(hr) || hr == kArchiveFileError;
    if (!sound)
        ui::messageBox(this, "Uszkodzony plik archiwum!!!", kLauncherTitle, MB_OK | MB_ICONSTOP);
    if (QWidget* ok = item(IDOK))
        ok->setEnabled(sound);
    return m_backup.GetDatabaseList();
}

std::vector<std::string> CDearchiwizacjaDlg::KnownServers()
{
    // No server announces itself here: the list offers this computer's, the office's and those the
    // archive's databases came from.
    std::vector<std::string> servers{"(local)"};
    // Adds a server once, ignoring case and outer blanks: " (LOCAL) " matches "(local)" and is
    // skipped. The test for an empty name can sit inside the loop because the list always holds at
    // least one entry.
    const auto add = [&](const std::string& server) {
        const QString name = QString::fromStdString(server).trimmed();
        for (const std::string& known : servers)
            if (name.isEmpty() || name.compare(QString::fromStdString(known), Qt::CaseInsensitive) == 0)
                return;
        servers.push_back(name.toStdString());
    };
    add(m_backup.Office().server);
    if (const auto list = m_backup.GetDatabaseList(); list && list->recordCount() > 0) {
        // The list shows this same recordset, so the walk over its rows must not leave it standing
        // at the end.
        const controls::CRecordsetBookmark place(list);
        for (list->moveFirst(); !list->eof(); list->moveNext())
            add(fieldText(*list, "Server"));
    }
    return servers;
}

// Tries the log-in of each row marked "Restore" and records the result in the grid. With no
// recordset or no rows it returns true, and unmarked rows are passed over.
bool CDearchiwizacjaDlg::CheckServers()
{
    const auto list = m_backup.GetDatabaseList();
    if (!list || list->recordCount() <= 0)
        return true;
    try {
        const controls::CRecordsetBookmark place(list);
        bool all = true;
        for (list->moveFirst(); !list->eof(); list->moveNext()) {
            if (!fieldBool(*list, "Restore"))
                continue;
            RestoreTarget target;
            const com::Variant id = list->fields()["Id"].value();
            target.groupId = id.converted(VT_I4).get<VT_I4>();
            // The two empty values are left so because the log-in test uses only the server, the
            // user, the password and the kind of log-in.
            target.target = {target.groupId,       fieldText(*list, "Server"), fieldText(*list, "SQLUser"),
                             fieldText(*list, "SQLPass"), {}, {}, fieldBool(*list, "LoginSecure")};
            // The log-in the restore will use: a client's password left empty is the office's for it.
            m_backup.CompleteCredentials(target);
            const bool connected = m_checkLogin(target.target);
            m_pGrid->SetRowConnected(id, connected ? 1 : 0);
            // The loop does not stop at the first failure, so every marked row gets its own state:
            // with results yes, no, yes the method returns false, but only the second row is
            // marked as failed.
            all = all && connected;
        }
        return all;
    } catch (const base::Error&) {
        // Counts as a failed check: the grid says so, nothing more.
        return false;
    }
}

void CDearchiwizacjaDlg::OnSaveData(controls::CFlgDataExchange& dx)
{
    flg::FlgWaitCursor wait;
    m_strArchivePath = trimmed(ui::windowText(item(IDC_ARCHIVE)));
    // Whatever stands at the path passes, a folder too: its list was read, or not, as it was typed.
    std::error_code ignored;
    // The overload with an error code doesn't throw; a path that can't be examined gives false and
    // is reported as missing.
    if (m_strArchivePath.empty() || !std::filesystem::exists(m_strArchivePath, ignored))
        dx.AddError(IDC_ARCHIVE, "Podany plik nie istnieje!");
    m_strWorkingFolder = ui::windowText(item(IDC_RESTORE_WORK_FOLDER));
    if (m_strWorkingFolder.empty())
        dx.AddError(IDC_RESTORE_WORK_FOLDER, "Należy podać folder roboczy!");
    // The paths are stored even when errors were added above, so a rejected entry is offered again
    // next time.
    SaveSettings();
    // Must come before CheckServers, which reads the servers and log-ins from the recordset and
    // not from the grid's cells.
    m_pList->UpdateIfNeeded(nullptr);
    if (!CheckServers())
        dx.AddError(IDC_GRID, "Nie można nawiązać połączenia z niektórymi serwerami wybranych podmiotów.\n"
                              "Sprawdź czy serwery są uruchomione i parametry logowania są poprawne. ");
    // Rows whose login failed show in red.
    m_pGrid->viewport()->update();
}

// Does the restore once the data has been accepted. Any value other than S_OK is passed back as
// the result of the attempt.
HRESULT CDearchiwizacjaDlg::OnUpdate()
{
    std::string password;
    BOOL correct = FALSE;
    // An archive that opens with an empty password never brings up the prompt, and `password` then
    // stays empty for the restore too.
    HRESULT hr = m_backup.CheckPassword(m_strArchivePath.c_str(), "", &correct);
    if (FAILED(hr))
        return hr;
    if (!correct && m_askPassword(password)) {
        hr = m_backup.CheckPassword(m_strArchivePath.c_str(), password.c_str(), &correct);
        if (FAILED(hr))
            return hr;
    }
    // A cancelled prompt and a wrong password end the same way. There is one try per OK, and the
    // next OK starts again with the empty password.
    if (!correct) {
        controls::TipMsgBox(this, kLauncherTitle, "Podano niepoprawne hasło dostępu do archiwum", MB_ICONSTOP);
        return E_FAIL;
    }
    CComplexRestoreDlg progress(&m_backup, nullptr);
    progress.m_strWorkingFolder = m_strWorkingFolder;
    progress.m_strArchivePath = m_strArchivePath;
    progress.m_strPassword = password;
    const int result = progress.DoModal();
    if (result == 0)
        return S_OK;
    const char* text = result == static_cast<int>(kNoExclusiveAccess)
                           ? "Dearchiwizacja nie powiodła się. Wymagany jest wyłączny dostęp do baz danych "
                             "dearchiwizowanych podmiotów"
                           : "Dearchiwizacja nie powiodła się";
    // The outcome is filled only when the worker ran and failed, so a restore that never started
    // leaves no entry in the error log.
    if (!progress.Outcome().empty())
        app::logError(m_backup.Instance(), "Dearchiwizacja zbiorcza z archiwum " + base::quotedPath(m_strArchivePath) +
                                               " nie powiodła się.",
                      static_cast<HRESULT>(result), progress.Outcome());
    controls::TipMsgBox(this, kLauncherTitle, text, MB_ICONSTOP);
    // A failure keeps the dialog open; a restore that did not start (2) closes it, said so above.
    return static_cast<HRESULT>(result);
}

} // namespace qx::complex
