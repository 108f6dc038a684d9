/*
 * Archives each database of a recordset in one modal run and shows its progress as it goes.
 * Showing the dialog queues Run, which walks the rows: it builds an archive name, has the backup
 * manager back up and compress the database, then writes the outcome to the operation log and the
 * list. Everything happens on the dialog's own thread, so the manager's events both update the
 * progress controls and pump messages, which is how the abort button gets answered. The manager,
 * recordset and settings must be in place before the dialog is shown, because Run ends at once
 * without the first two.
 */
#include "plugins/clients/databases/multibackupdlg.h"

#include "controls/dialogs/dialogtemplates.h"
#include "framework/plugin/service/pumpwaiting.h"
#include "platform/base/error.h"
#include "platform/com/connection_point.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "platform/com/variant.h"
#include "platform/ui/window.h"

#include <QtCore/QDebug>
#include <QtCore/QTimer>
#include <QtWidgets/QProgressBar>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace qx::entara {

namespace {

constexpr const char* kTemplate = "IDD_MULTI_BACKUP";
constexpr const char* kLayoutSection = "Archiwizacja_danych";
constexpr int IDC_COMPANY = 1218;
constexpr int IDC_MESSAGE = 11017;
constexpr int IDC_STEP = 7008;
constexpr int IDC_ABORT = 11046;
constexpr int IDC_BAND = 7012;
constexpr int IDC_OVERALL = 7009;
constexpr int IDC_LIST = 1250;
// Written both to the operation log and to the visible list, so the two agree on a success.
constexpr const char* kOk = "OK";

// Called from every constructor; the once flag makes each later dialog of the process skip the
// registration.
void registerMultiBackupTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        // The thick frame makes the window resizable, which is what the constraints in
        // AddFlexConstraints serve.
        controls::RegisterDialogTemplate(
            kTemplate, {"Archiwizacja",
                        {280, 186},
                        WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_THICKFRAME,
                        8,
                        {
                            {"Static", "", IDC_BAND, {0, 0, 280, 48}, child},
                            {"Static", "Podmiot:", 0xFFFF, {7, 9, 40, 8}, child},
                            {"Edit", "", IDC_COMPANY, {50, 7, 223, 12}, child | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL},
                            {"Static", "...", IDC_MESSAGE, {7, 24, 266, 8}, child},
                            {"msctls_progress32", "", IDC_STEP, {7, 34, 266, 8}, child},
                            {"msctls_progress32", "", IDC_OVERALL, {7, 54, 266, 8}, child},
                            {"ListBox", "", IDC_LIST, {7, 68, 266, 92},
                             child | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT},
                            {"Button", "Przerwij", IDC_ABORT, {223, 166, 50, 14}, child | WS_TABSTOP},
                        }});
    });
}

// A null or empty column becomes an empty string, so callers needn't check for missing values
// before building names or passing parameters.
std::string text(ado::Fields& row, const char* field)
{
    const com::Variant value = row[field].value();
    return value.isNull() || value.isEmpty() ? std::string() : value.toText();
}

// An archive name must stay a file of the archive folder.
bool plainFileName(const std::string& name)
{
    // An empty name, "." or ".." joined to the archive folder would denote a folder, and a slash
    // would lead into another one: "firma" passes, "a/b" does not.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Joins the result code with the thread's pending COM error information, so it has to run before
// another failing call replaces that information.
std::string causeOf(HRESULT hr)
{
    return com::ComError(hr, com::takeErrorInfo()).description();
}

} // namespace

// The backup manager's events, shown by the dialog; the run is on this thread, so each lets the
// dialog paint and answer "Przerwij".
class CMultiBackupDlg::Events : public com::Implements<IDbBackupManEvents> {
public:
    explicit Events(CMultiBackupDlg& dialog) : m_dialog(dialog) {}
    HRESULT Message(const char* msg) override
    {
        // A null message is shown as empty text.
        return shown([&](controls::CStepProgress& step) { step.ShowMessage(msg ? msg : ""); });
    }
    HRESULT PercentComplete(long percent) override
    {
        return shown([&](controls::CStepProgress& step) { step.ShowPercent(percent); });
    }
    // The manager's own overall progress means nothing across many databases.
    HRESULT PercentComplete2(long) override { return S_OK; }
    HRESULT ProcessStarted() override
    {
        return shown([](controls::CStepProgress& step) { step.Start(); });
    }
    HRESULT ProcessCompleted() override
    {
        return shown([](controls::CStepProgress& step) { step.Complete(); });
    }

private:
    // Updates the controls first and pumps afterwards, so the new state is painted and a waiting
    // click handled before the manager resumes. The result is S_OK whatever was clicked; an abort
    // reaches the manager through OnAbort instead.
    template <class Show>
    HRESULT shown(Show show)
    {
        show(m_dialog.m_step);
        flg::PumpWaitingMessages();
        return S_OK;
    }

    // Not owned: the dialog holds this object and must outlive every subscription made in Advised.
    CMultiBackupDlg& m_dialog;
};

CMultiBackupDlg::CMultiBackupDlg(QWidget* parent) : CFlgDialog(kTemplate, parent)
{
    registerMultiBackupTemplate();
    SetColorWindowBkgnd(IDC_BAND);
    SetFlxProfileSection(kLayoutSection);
    m_pEvents = com::ComPtr<IDbBackupManEvents>(com::makeObject<Events>(*this).get());
    // The window ends itself after the last database; closing it sooner would hide a run that goes on.
    m_bDisableCancel = true;
    onCommand(IDC_ABORT, [this] { OnAbort(); });
}

CMultiBackupDlg::~CMultiBackupDlg() = default;

// Builds the file name without a folder. The sequence belongs to the caller and advances only for
// user-based names, so a run starting at 1 with user "jan" gives "jan_1", then "jan_2".
std::string CMultiBackupDlg::ArchiveName(long nameType, const std::string& database, const std::string& userName,
                                         long& sequence, std::time_t now)
{
    switch (nameType) {
    // The name is the DbName column's value, not the company name shown in the dialog.
    case antPdmName:
        return database;
    case antPdmNameAndDate: {
        std::tm local{};
        localtime_r(&now, &local);
        // Twelve digits of local time, down to the minute, and the terminator take 13 of the 16
        // bytes.
        char stamp[16] = {};
        std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M", &local);
        return database + "_" + stamp;
    }
    case antUserName:
        return userName + "_" + std::to_string(sequence++);
    default:
        throw base::Error(E_FAIL, "Nieznany sposób nazywania archiwów (" + std::to_string(nameType) + ").");
    }
}

void CMultiBackupDlg::OnLoadData(controls::CFlgDataExchange&)
{
    m_list.ResetContent();
    setWindowTitle("Archiwizacja danych");
    if (QWidget* step = item(IDC_STEP))
        step->setFocus();
}

bool CMultiBackupDlg::onInitDialog()
{
    CFlgDialog::onInitDialog();
    m_list.SubclassDlgItem(IDC_LIST, this);
    m_list.SetAutoScroll(true);
    m_step.Attach(item(IDC_MESSAGE), item(IDC_STEP));
    for (const int id : {IDC_STEP, IDC_OVERALL})
        if (auto* bar = qobject_cast<QProgressBar*>(item(id)))
            bar->setValue(0);
    // The work starts once the dialog shows, so that it paints and "Przerwij" answers.
    QTimer::singleShot(0, this, [this] { Run(); });
    return false;
}

void CMultiBackupDlg::AddFlexConstraints()
{
    if (!m_FlexPlugin)
        return;
    for (const int id : {IDC_BAND, IDC_COMPANY, IDC_MESSAGE, IDC_STEP, IDC_OVERALL})
        m_FlexPlugin->AddFlexConstraint(id, controls::FLX_EXPANDRIGHT, controls::FLX_VERTICALLYFIXED);
    // Only the list takes up extra height; the controls above it just widen, and the button keeps
    // to the lower right corner.
    m_FlexPlugin->AddFlexConstraint(IDC_LIST, controls::FLX_EXPANDRIGHT, controls::FLX_EXPANDDOWN);
    m_FlexPlugin->AddFlexConstraint(IDC_ABORT, controls::FLX_SHIFTRIGHT, controls::FLX_SHIFTDOWN);
}

void CMultiBackupDlg::OnAbort()
{
    // Runs from inside a manager call, when one of its events pumps messages.
    if (m_pBackupMan)
        m_pBackupMan->Abort(TRUE);
}

// Subscribes the events for the length of one manager call. A failed subscription costs only the
// progress display: the call still runs and its result is returned.
HRESULT CMultiBackupDlg::Advised(const std::function<HRESULT()>& call)
{
    DWORD cookie = 0;
    const HRESULT advised = com::advise(m_pBackupMan.get(), m_pEvents.get(), IDbBackupManEvents::iid, &cookie);
    const HRESULT hr = call();
    if (SUCCEEDED(advised))
        com::unadvise(m_pBackupMan.get(), IDbBackupManEvents::iid, cookie);
    return hr;
}

// Returns an empty string on success, otherwise the cause, so one failed database doesn't stop the
// others.
std::string CMultiBackupDlg::BackUp(ado::Fields& row, const std::string& archivePath)
{
    const std::string server = text(row, "Server"), user = text(row, "SQLUser"), database = text(row, "DbName");
    const com::Variant loginSecure = row["LoginSecure"].value();
    // Null counts as a SQL login, and a true value, stored as -1 in a COM boolean, is passed on as
    // 1.
    const long secure = !loginSecure.isNull() && loginSecure.converted(VT_BOOL).get<VT_BOOL>() != 0 ? 1 : 0;
    // A password that cannot be decoded ends the run, as any error outside the backup's own calls.
    const std::string password =
        secure || !m_decodePassword ? text(row, "SQLPass") : m_decodePassword(text(row, "SQLPass"));
    // Two passwords go in: the database login's and the archive's own. The temporary company name
    // lives until the call returns, so its pointer stays valid.
    HRESULT hr = Advised([&] {
        return m_pBackupMan->Backup(server.c_str(), user.c_str(), password.c_str(), database.c_str(),
                                    text(row, "PdmFullName").c_str(), secure, archivePath.c_str(),
                                    m_settings.password.c_str());
    });
    // Compression works on what the backup has just made, so it is skipped after a failure and the
    // backup's result is kept.
    if (SUCCEEDED(hr))
        hr = Advised([&] { return m_pBackupMan->Compress(m_settings.compress ? 1 : 0); });
    // Stored before the failure check, because Run hands this value to EndDialog when an error
    // breaks the run off.
    m_lastStep = hr;
    if (FAILED(hr))
        return causeOf(hr);
    // The archive is made: a database that could not be stamped is still backed up.
    m_pBackupMan->UpdateBackupInfo(server.c_str(), user.c_str(), password.c_str(), database.c_str(), secure,
                                   m_settings.userName.c_str());
    return {};
}

void CMultiBackupDlg::Run()
{
    // Failures returned by BackUp are noted per database and the loop goes on; a base::Error, such
    // as an unknown naming type, ends the whole run.
    try {
        if (!m_pBackupMan || !m_pDatabases)
            throw base::Error(E_POINTER, "Brak listy baz danych do archiwizacji.");
        // These settings hold for all databases, so they are set once, before the first backup.
        com::check(m_pBackupMan->PutWorkingFolder(m_settings.workingFolder.c_str()));
        com::check(m_pBackupMan->PutMaxSectorsPerVolume(m_settings.maxSectors));
        com::check(m_pBackupMan->PutOverwrite(m_settings.overwrite ? 1 : 0));
        const long count = m_pDatabases->recordCount();
        auto* overall = qobject_cast<QProgressBar*>(item(IDC_OVERALL));
        // The maximum is at least 1, since a Qt progress bar with a 0 to 0 range shows a busy
        // indicator instead of a value.
        if (overall)
            overall->setRange(0, static_cast<int>(std::max(1L, count)));
        long sequence = 1;
        // An empty recordset has no first row to move to; the loop's own count check then skips it
        // as well.
        if (count > 0)
            m_pDatabases->moveFirst();
        for (; count > 0 && !m_pDatabases->eof(); m_pDatabases->moveNext()) {
            ado::Fields& row = m_pDatabases->fields();
            const std::string company = text(row, "PdmFullName");
            // Adding at the current count appends, so each database gets a heading with its status
            // line below it.
            m_list.AddHead(m_list.GetCount(), ("Archiwizacja podmiotu " + company).c_str());
            ui::setWindowText(item(IDC_COMPANY), company);
            // The time is read for each database, so in a long run the stamps follow each
            // archive's own start.
            const std::string name = ArchiveName(m_settings.nameType, text(row, "DbName"), m_settings.archiveUserName,
                                                 sequence, std::time(nullptr));
            // A rejected name never reaches the manager; it is reported like a failed backup and
            // the next row follows.
            const std::string cause =
                plainFileName(name) ? BackUp(row, (std::filesystem::path(m_settings.archiveFolder) / name).string())
                                    : "nieprawidłowa nazwa archiwum „" + name + "”";
            const long client = row["Ident"].value().converted(VT_I4).get<VT_I4>();
            // A row the log refuses ends the run as any error outside the backup's own calls.
            if (m_pRaport)
                com::check(m_pRaport->DodajSzczegol(m_nOperation, client, cause.empty() ? kOk : kOperationFailedStatus),
                           m_pRaport.get(), IRaport::iid);
            m_list.AddItem(m_list.GetCount(), "", cause.empty() ? kOk : kOperationFailedStatus);
            // The log's row says only that it failed; the cause goes to the error log.
            if (!cause.empty())
                qWarning("Nie zarchiwizowano podmiotu %s: %s", company.c_str(), cause.c_str());
            // Failed databases advance the bar too, so it fills up once all rows are handled.
            if (overall)
                overall->setValue(overall->value() + 1);
        }
    } catch (const base::Error& e) {
        // A run broken off ends with what its last backup or compression gave, so that a caller can
        // tell it from one that went through.
        qWarning("Archiwizacja podmiotów przerwana: %s", e.what());
        EndDialog(m_lastStep);
        return;
    }
    // Means the list was worked through, even if some databases failed; those show in the list and
    // the logs.
    EndDialog(IDOK);
}

} // namespace qx::entara
