#include "plugins/complex/dialogs/taskdlg.h"

#include "controls/dialogs/dialogtemplates.h"
#include "login/wizard/controlstate.h"
#include "platform/base/error.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <QtCore/QTime>

#include <mutex>

namespace qx::complex {

using login::checked;
using login::setChecked;

namespace {

constexpr const char* kTemplate = "IDD_COMPLEX_TASK_SETTINGS";
constexpr const char* kTitle = "Zadanie";
constexpr int IDC_BAND = 1287;
constexpr int IDC_ARCHIVE_FOLDER = 1277;
constexpr int IDC_WORK_FOLDER = 1256;
constexpr int IDC_COMPRESS = 1058;
constexpr int IDC_ALL = 1288;
constexpr int IDC_OVERWRITE = 1289;
constexpr int IDC_ACTIVE = 1047;
constexpr int IDC_TIME = 1290;
constexpr int IDC_LIST = 1238;

void registerTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        constexpr DWORD tab = child | WS_TABSTOP;
        constexpr int none = 0xFFFF;
        controls::RegisterDialogTemplate(
            kTemplate,
            {kTitle,
             {300, 250},
             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME,
             8,
             {
                 {"Static", "", IDC_BAND, {0, 0, 300, 44}, child},
                 {"Static", "Folder archiwum:", none, {7, 9, 66, 8}, child},
                 {"vel_folderedit", "", IDC_ARCHIVE_FOLDER, {76, 7, 217, 12}, tab | WS_BORDER | ES_AUTOHSCROLL},
                 {"Static", "Folder roboczy:", none, {7, 27, 66, 8}, child},
                 {"vel_folderedit", "", IDC_WORK_FOLDER, {76, 25, 217, 12}, tab | WS_BORDER | ES_AUTOHSCROLL},
                 {"Button", "&Kompresuj archiwum", IDC_COMPRESS, {7, 50, 140, 10}, tab | BS_AUTOCHECKBOX},
                 {"Button", "Nadpisuj stare archiwum", IDC_OVERWRITE, {7, 64, 140, 10}, tab | BS_AUTOCHECKBOX},
                 {"Static", "Godzina uruchomienia:", none, {154, 51, 80, 8}, child},
                 {"Edit", "", IDC_TIME, {238, 49, 30, 12}, tab | WS_BORDER | ES_AUTOHSCROLL},
                 {"Button", "Archiwizuj wszystkie podmioty", IDC_ALL, {7, 80, 200, 10}, tab | BS_AUTOCHECKBOX},
                 {"Static", "Podmioty:", none, {7, 94, 60, 8}, child},
                 {"ListBox", "", IDC_LIST, {7, 104, 286, 104}, tab | WS_BORDER},
                 {"Button", "Zadanie &aktywne (uruchamiane w podanym czasie)", IDC_ACTIVE, {7, 212, 286, 10},
                  tab | BS_AUTOCHECKBOX},
                 {"Button", "OK", IDOK, {188, 230, 50, 14}, tab | BS_DEFPUSHBUTTON},
                 {"Button", "Anuluj", IDCANCEL, {243, 230, 50, 14}, tab},
             }});
    });
}

} // namespace

CTaskDlg::CTaskDlg(CronTable& cron, CronTask task, WizardSession session, QWidget* parent)
    : CFlgDialog(kTemplate, parent), m_cron(cron), m_task(std::move(task)), m_session(std::move(session))
{
    registerTemplate();
    SetColorWindowBkgnd(IDC_BAND);
    m_strHelpTopic = "Harmonogram_archiwizacji_zbiorczej";
    onCommand(IDC_ALL, [this] { SwitchAll(); });
}

bool CTaskDlg::onInitDialog()
{
    m_selection = std::make_unique<DatabaseSelection>(this, IDC_LIST, true);
    CFlgDialog::onInitDialog();
    setWindowTitle(QString::fromStdString(m_task.name));
    return true;
}

void CTaskDlg::AddFlexConstraints()
{
    if (!m_FlexPlugin)
        return;
    m_FlexPlugin->AddFlexConstraint(IDC_BAND, controls::FLX_EXPANDRIGHT, controls::FLX_VERTICALLYFIXED);
    m_FlexPlugin->AddFlexConstraint(IDC_ARCHIVE_FOLDER, controls::FLX_EXPANDRIGHT, controls::FLX_VERTICALLYFIXED);
    m_FlexPlugin->AddFlexConstraint(IDC_WORK_FOLDER, controls::FLX_EXPANDRIGHT, controls::FLX_VERTICALLYFIXED);
    m_FlexPlugin->AddFlexConstraint(IDC_LIST, controls::FLX_EXPANDRIGHT, controls::FLX_EXPANDDOWN);
    m_FlexPlugin->AddFlexConstraint(IDC_ACTIVE, controls::FLX_HORIZONTALLYFIXED, controls::FLX_SHIFTDOWN);
    for (const int id : {IDOK, IDCANCEL})
        m_FlexPlugin->AddFlexConstraint(id, controls::FLX_SHIFTRIGHT, controls::FLX_SHIFTDOWN);
}

void CTaskDlg::OnLoadData(controls::CFlgDataExchange&)
{
    // A task never confirmed has no parameter file: the defaults stand.
    try {
        m_parameters = readTaskParameters(m_task.parameters);
    } catch (const base::Error&) {
        m_parameters = {};
        m_parameters.compress = false;
        m_parameters.allDatabases = true;
    }
    try {
        if (m_session.connection)
            m_selection->Show(listDatabases(*m_session.connection, &m_session.office, m_session.onlyUser));
    } catch (const base::Error& e) {
        ui::messageBox(this, std::string("Nie można odczytać listy podmiotów.\n") + e.what(), kTitle,
                       MB_OK | MB_ICONSTOP);
    }
    if (!m_parameters.allDatabases) {
        m_selection->ChooseSome();
        std::set<std::int32_t> ids;
        for (const DatabaseRow& row : m_parameters.clients)
            ids.insert(row.id);
        m_selection->Check(ids);
    }
    ui::setWindowText(item(IDC_ARCHIVE_FOLDER), m_parameters.archiveFolder);
    ui::setWindowText(item(IDC_WORK_FOLDER), m_parameters.workingFolder);
    setChecked(item(IDC_COMPRESS), m_parameters.compress);
    setChecked(item(IDC_ALL), m_parameters.allDatabases);
    setChecked(item(IDC_OVERWRITE), m_parameters.overwrite);
    setChecked(item(IDC_ACTIVE), m_task.enabled);
    ui::setWindowText(item(IDC_TIME), QTime(m_task.hour, m_task.minute).toString("HH:mm").toStdString());
}

void CTaskDlg::SwitchAll()
{
    if (checked(item(IDC_ALL)))
        m_selection->ChooseAll();
    else
        m_selection->ChooseSome();
}

void CTaskDlg::OnSaveData(controls::CFlgDataExchange& dx)
{
    m_parameters.archiveFolder = ui::windowText(item(IDC_ARCHIVE_FOLDER));
    m_parameters.workingFolder = ui::windowText(item(IDC_WORK_FOLDER));
    m_parameters.compress = checked(item(IDC_COMPRESS));
    m_parameters.allDatabases = checked(item(IDC_ALL));
    m_parameters.overwrite = checked(item(IDC_OVERWRITE));
    m_task.enabled = checked(item(IDC_ACTIVE));
    const QTime time = QTime::fromString(QString::fromStdString(ui::windowText(item(IDC_TIME))).trimmed(), "H:mm");
    if (time.isValid()) {
        m_task.hour = time.hour();
        m_task.minute = time.minute();
    } else {
        dx.AddError(IDC_TIME, "Godzinę uruchomienia należy podać w postaci GG:MM, na przykład 16:00.");
    }
    if (m_parameters.archiveFolder.empty())
        dx.AddError(IDC_ARCHIVE_FOLDER, "Musisz wybrać folder archiwum.");
    if (m_parameters.workingFolder.empty())
        dx.AddError(IDC_WORK_FOLDER, "Musisz wybrać folder roboczy.");
    std::string error;
    m_chosen = m_selection->Collect(error);
    if (!error.empty())
        dx.AddError(IDC_LIST, error.c_str());
}

HRESULT CTaskDlg::OnUpdate()
{
    m_parameters.office = m_session.office;
    m_parameters.userId = 0;
    if (const auto info = m_session.instance.tryAs<IFlgLoginInfo>()) {
        long user = 0;
        if (SUCCEEDED(info->get_UserId(&user)))
            m_parameters.userId = static_cast<std::int32_t>(user);
    }
    m_parameters.clients.clear();
    for (const DatabaseRow& row : m_chosen)
        if (row.id != kOfficeGroupId)
            m_parameters.clients.push_back(row);
    try {
        writeTaskParameters(m_task.parameters, m_parameters);
        m_cron.Edit(m_task);
    } catch (const base::Error& e) {
        ui::messageBox(this, std::string("Nie można zapisać zadania.\n") + e.what(), kTitle, MB_OK | MB_ICONSTOP);
        return e.hr();
    }
    if (m_task.enabled && !cronDaemonRunning())
        ui::messageBox(this, cronDaemonMissingMessage(), kTitle, MB_OK | MB_ICONEXCLAMATION);
    return S_OK;
}

} // namespace qx::complex
