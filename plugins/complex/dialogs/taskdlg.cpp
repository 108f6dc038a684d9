/*
 * Edits one scheduled backup task in a dialog of two pages, the task's settings and its schedule.
 * The settings live in a parameter file and the schedule in a cron entry; OnLoadData brings both
 * into the controls. OnSaveData copies the controls back into m_parameters and m_task, and
 * OnUpdate, which relies on those copies, checks them, settles the log-in and writes the file
 * before the cron entry. The log-in is kept apart in m_login, with m_bAccountPending telling
 * whether it still has to be asked for. ScheduleInControls serves both the live summary and the
 * saving, so the two judge a schedule alike.
 */
#include "plugins/complex/dialogs/taskdlg.h"

#include "interfaces/office.h"
#include "plugins/complex/dialogs/accountdlg.h"
#include "plugins/complex/dialogs/complexdialogs.h"

#include "controls/cells/wwwedit.h"
#include "controls/dialogs/dialogtemplates.h"
#include "login/wizard/controlstate.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/connection_string.h"
#include "platform/base/error.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pagekeys.h"
#include "platform/ui/window.h"
#include "plugins/complex/backup/databaserows.h"

#include <QtCore/QTime>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabBar>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <vector>

namespace qx::complex {

using login::checked;
using login::setChecked;

namespace {

constexpr const char* kTaskTemplate = "IDD_COMPLEX_TASK_SETTINGS";
constexpr const char* kTaskTitle = "Zadanie";
constexpr const char* kScheduleTitle = "Harmonogram";
constexpr const char* kAccountProblem = "Nie można pobrać informacji o koncie!";
constexpr const char* kTaskArchiveFilter =
    "Pliki archiwum Velmora QX (*.iar)|*.iar|Pliki archiwum SQL Serwera (*.bak)|*.bak||";
constexpr int IDC_ARCHIVE_FOLDER = 1277;
constexpr int IDC_TASK_WORK_FOLDER = 1256;
constexpr int IDC_COMPRESS = 1058;
constexpr int IDC_TASK_ALL = 1288;
constexpr int IDC_OVERWRITE = 1289;
constexpr int IDC_ACTIVE = 1047;
constexpr int IDC_TASK_LIST = 1238;
constexpr int IDC_ACCOUNT_LABEL = 1055;
constexpr int IDC_TASK_ACCOUNT = 1216;
constexpr int IDC_SET_ACCOUNT = 1053;
constexpr int IDC_ACCOUNT_NOTE = 1287;
constexpr int IDC_PAGES = 1291;
// The schedule page.
constexpr int IDC_TIME = 1290;
constexpr int IDC_KIND = 1292;
constexpr int IDC_FIRST_DAY = 1293; // … + 6: Monday … Sunday
// The day boxes take 1293 to 1299, so this is the first number free after them.
constexpr int IDC_MONTH_DAY = 1300;
constexpr int IDC_SUMMARY = 1301;
constexpr int IDC_KIND_LABEL = 1302;
constexpr int IDC_TIME_LABEL = 1303;
constexpr int IDC_DAYS_LABEL = 1304;
constexpr int IDC_MONTH_DAY_LABEL = 1305;
constexpr int IDC_FOLDER_LABEL = 1306;
constexpr int IDC_WORK_LABEL = 1307;
constexpr int IDC_LIST_LABEL = 1308;

// ShowPage shows and hides controls by these two lists. A control missing from both, like the
// tabs, OK and Anuluj, stays visible on either page, so a new page control must be entered in its
// list.
constexpr int kTaskPageIds[] = {IDC_FOLDER_LABEL,  IDC_ARCHIVE_FOLDER, IDC_WORK_LABEL,   IDC_TASK_WORK_FOLDER,
                                IDC_COMPRESS,      IDC_OVERWRITE,      IDC_ACCOUNT_LABEL, IDC_TASK_ACCOUNT,
                                IDC_SET_ACCOUNT,   IDC_ACCOUNT_NOTE,   IDC_TASK_ALL,      IDC_LIST_LABEL,
                                IDC_TASK_LIST,     IDC_ACTIVE};
constexpr int kSchedulePageIds[] = {IDC_KIND_LABEL,      IDC_KIND,      IDC_TIME_LABEL, IDC_TIME,
                                    IDC_DAYS_LABEL,      IDC_FIRST_DAY, IDC_FIRST_DAY + 1, IDC_FIRST_DAY + 2,
                                    IDC_FIRST_DAY + 3,   IDC_FIRST_DAY + 4, IDC_FIRST_DAY + 5, IDC_FIRST_DAY + 6,
                                    IDC_MONTH_DAY_LABEL, IDC_MONTH_DAY, IDC_SUMMARY};
// The kinds in the order of the list.
constexpr CronSchedule::Kind kKinds[] = {CronSchedule::Kind::daily, CronSchedule::Kind::weekly,
                                         CronSchedule::Kind::monthly};
// Parallel to kKinds: the index picked in the combo box selects the kind there, so both arrays
// must change together.
constexpr const char* kKindNames[] = {"Codziennie", "Co tydzień", "Co miesiąc"};

// Gives the name of the effective user, or the user number as text when the system has no entry
// for it, for example "1000".
std::string operatingSystemUser()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
    // The name points into the local buffer, so it is copied into a string before the buffer goes.
    return found && found->pw_name ? std::string(found->pw_name) : std::to_string(::geteuid());
}

// The account a log-in stands for: the user himself for the peer log-in.
std::string accountOf(const DatabaseRow& login)
{
    return login.loginSecure ? operatingSystemUser() : login.sqlUser;
}

// Tries a log-in by opening its database. An empty text means success; a base::Error is turned
// into its message, while other exceptions pass on to the caller.
std::string loginProblem(const DatabaseRow& login)
{
    try {
        openDatabase(login);
        return {};
    } catch (const base::Error& e) {
        return e.what();
    }
}

// Builds the dialog's layout in code and registers it under kTaskTemplate, once for the whole
// process however many task dialogs are made.
void registerTaskTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        constexpr DWORD tab = child | WS_TABSTOP;
        // Two pages over one area below the tabs: the task's settings and its schedule.
        constexpr int top = 18;
        // Both pages use the same area, so their coordinates overlap on purpose; ShowPage keeps
        // one set hidden. Adding `top` moves a control below the tab bar.
        std::vector<ui::DialogItem> items = {
            {"SysTabControl32", "", IDC_PAGES, {4, 3, 292, 14}, tab},
            {"Static", "Folder archiwum:", IDC_FOLDER_LABEL, {7, top + 9, 66, 8}, child},
            {"vel_folderedit", "", IDC_ARCHIVE_FOLDER, {76, top + 7, 217, 12}, tab | WS_BORDER | ES_AUTOHSCROLL},
            {"Static", "Folder roboczy:", IDC_WORK_LABEL, {7, top + 27, 66, 8}, child},
            {"vel_folderedit", "", IDC_TASK_WORK_FOLDER, {76, top + 25, 217, 12}, tab | WS_BORDER | ES_AUTOHSCROLL},
            {"Button", "&Kompresuj archiwum", IDC_COMPRESS, {7, top + 50, 140, 10}, tab | BS_AUTOCHECKBOX},
            {"Button", "Nadpisuj stare archiwum", IDC_OVERWRITE, {7, top + 64, 140, 10}, tab | BS_AUTOCHECKBOX},
            {"Static", "&Uruchom jako:", IDC_ACCOUNT_LABEL, {7, top + 82, 66, 8}, child},
            {"Edit", "", IDC_TASK_ACCOUNT, {76, top + 80, 140, 12}, tab | WS_BORDER | ES_AUTOHSCROLL},
            {"Button", "Ustaw &hasło", IDC_SET_ACCOUNT, {222, top + 79, 71, 14}, tab},
            {"Static", "", IDC_ACCOUNT_NOTE, {76, top + 93, 140, 4}, child},
            {"Button", "Archiwizuj wszystkie podmioty", IDC_TASK_ALL, {7, top + 100, 200, 10}, tab | BS_AUTOCHECKBOX},
            {"Static", "Podmioty:", IDC_LIST_LABEL, {7, top + 114, 60, 8}, child},
            {"ListBox", "", IDC_TASK_LIST, {7, top + 124, 286, 102}, tab | WS_BORDER},
            {"Button", "Zadanie &aktywne (uruchamiane w podanym czasie)", IDC_ACTIVE, {7, top + 230, 286, 10},
             tab | BS_AUTOCHECKBOX},

            {"Static", "&Zaplanuj zadanie:", IDC_KIND_LABEL, {7, top + 10, 80, 8}, child},
            {"ComboBox", "", IDC_KIND, {92, top + 8, 100, 60}, tab | CBS_DROPDOWNLIST | WS_VSCROLL},
            {"Static", "&Godzina rozpoczęcia:", IDC_TIME_LABEL, {7, top + 28, 80, 8}, child},
            {"Edit", "", IDC_TIME, {92, top + 26, 36, 12}, tab | WS_BORDER | ES_AUTOHSCROLL},
            {"Static", "W &dni tygodnia:", IDC_DAYS_LABEL, {7, top + 48, 80, 8}, child},
        };
        // Three boxes to a row: day 4 has column 1 and row 1, which puts it at x = 92 + 66 = 158
        // and y = 18 + 48 + 14 = 80. The id grows with the day, as the loops over IDC_FIRST_DAY
        // expect.
        for (int day = 0; day < kDaysInWeek; ++day)
            items.push_back({"Button", weekDayName(day), IDC_FIRST_DAY + day,
                             {92 + (day % 3) * 66, top + 48 + (day / 3) * 14, 64, 10}, tab | BS_AUTOCHECKBOX});
        items.insert(items.end(), {
            {"Static", "Dzień &miesiąca:", IDC_MONTH_DAY_LABEL, {7, top + 100, 80, 8}, child},
            {"Edit", "", IDC_MONTH_DAY, {92, top + 98, 24, 12}, tab | WS_BORDER | ES_AUTOHSCROLL},
            {"Static", "", IDC_SUMMARY, {7, top + 124, 286, 40}, child | SS_LEFT},
            {"Button", "OK", IDOK, {188, top + 248, 50, 14}, tab | BS_DEFPUSHBUTTON},
            {"Button", "Anuluj", IDCANCEL, {243, top + 248, 50, 14}, tab},
        });
        controls::RegisterDialogTemplate(kTaskTemplate, {kTaskTitle,
                                                         {300, top + 268},
                                                         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                                         8,
                                                         std::move(items)});
    });
}

} // namespace

// Registers the layout, connects the controls to their handlers and sets the two callbacks used by
// AskAccount: one asks for an account, the other tests it. No control is read or filled yet; that
// waits for onInitDialog and OnLoadData.
CTaskDlg::CTaskDlg(IComplexBackupTaskManager& manager, CronTable& cron, CronTask task, WizardSession session,
                   QWidget* parent)
    : CFlgDialog(kTaskTemplate, parent), m_manager(manager), m_cron(cron), m_task(std::move(task)),
      m_session(std::move(session))
{
    registerTaskTemplate();
    m_strHelpTopic = "Harmonogram_archiwizacji_zbiorczej";
    onCommand(IDC_TASK_ALL, [this] { SwitchAll(); });
    // The flag is raised first because SetAccount asks nothing while no log-in is pending. If the
    // user cancels or the log-in is refused, the flag stays up and OK asks again.
    onCommand(IDC_SET_ACCOUNT, [this] {
        m_bAccountPending = true;
        SetAccount();
    });
    onControl(IDC_KIND, CBN_SELCHANGE, [this] { ShowScheduleState(); });
    onControl(IDC_TIME, EN_CHANGE, [this] { ShowScheduleState(); });
    onControl(IDC_MONTH_DAY, EN_CHANGE, [this] { ShowScheduleState(); });
    onCommandRange(IDC_FIRST_DAY, IDC_FIRST_DAY + kDaysInWeek - 1, [this](UINT) { ShowScheduleState(); });
    // The caller's strings are written only after OK, so giving up leaves them as they were.
    m_askAccount = [this](std::string& account, std::string& password) {
        CUstawHasloDlg dialog(account, this);
        if (dialog.DoModal() != IDOK)
            return false;
        account = dialog.Account();
        password = dialog.Password();
        return true;
    };
    m_checkLogin = loginProblem;
}

// Prepares what loading depends on: the database selection, the kinds in the combo box and the two
// tabs.
bool CTaskDlg::onInitDialog()
{
    // OnLoadData uses m_selection without a test, so it must exist before any data is loaded.
    m_selection = std::make_unique<DatabaseSelection>(this, IDC_TASK_LIST, true, m_session.instance.get());
    if (auto* kinds = qobject_cast<QComboBox*>(item(IDC_KIND)))
        for (const char* name : kKindNames)
            kinds->addItem(QString::fromUtf8(name));
    // The tabs are added before the signal is connected, so adding them does not call ShowPage;
    // the explicit call below sets the first state.
    if (auto* pages = qobject_cast<QTabBar*>(item(IDC_PAGES))) {
        pages->addTab(QString::fromUtf8(kTaskTitle));
        pages->addTab(QString::fromUtf8(kScheduleTitle));
        QObject::connect(pages, &QTabBar::currentChanged, this, [this](int page) { ShowPage(page); });
    }
    ShowPage(kTaskPage);
    CFlgDialog::onInitDialog();
    ui::sendMessage(item(IDC_ARCHIVE_FOLDER), controls::WM_VEL_SETACTIONPARAMS, 0, ui::toLParam(kTaskArchiveFilter));
    // Set after the base's initialisation, so the task's own name replaces the general title of
    // the template.
    setWindowTitle(QString::fromStdString(m_task.name));
    // With the focus placed here the answer is false, following the WM_INITDIALOG convention that
    // true asks for the default focus.
    if (QWidget* archive = item(IDC_ARCHIVE_FOLDER)) {
        archive->setFocus();
        return false;
    }
    return true;
}

// Fills the dialog from two sources: the parameter file named by the task, and the task itself for
// the active flag and the schedule. The log-in is settled before the list of databases is read, so
// a failure there does not touch it.
void CTaskDlg::OnLoadData(controls::CFlgDataExchange&)
{
    // A task never confirmed has no parameter file: the defaults stand.
    bool ownLogin = false;
    // The stored log-in is taken over only if it was made for the same server and database as the
    // session. A failed read leaves ownLogin false, so the session's log-in is used with the
    // defaults below.
    try {
        m_parameters = readTaskParameters(m_task.parameters);
        // A database login saved without its password was never set: it is asked for again.
        ownLogin = ado::namesSameServer(m_parameters.office.server, m_session.office.server) &&
                   m_parameters.office.database == m_session.office.database &&
                   (m_parameters.office.loginSecure || !m_parameters.office.sqlPassword.empty());
    } catch (const base::Error&) {
        m_parameters = {};
        m_parameters.compress = false;
        m_parameters.allDatabases = true;
    }
    // The row starts as a copy of the session's office and takes just the user, password and
    // log-in kind from the file.
    if (ownLogin) {
        m_login = m_session.office;
        m_login.sqlUser = m_parameters.office.sqlUser;
        m_login.sqlPassword = m_parameters.office.sqlPassword;
        m_login.loginSecure = m_parameters.office.loginSecure;
        m_bAccountPending = false;
    } else {
        TakeSessionLogin();
    }
    ShowAccount();
    // A list that cannot be read ends the loading silently; the page shows what it has.
    try {
        // Without a connection the list is not filled, yet the rest of the page still loads.
        if (m_session.connection)
            m_selection->Show(listDatabases(*m_session.connection, &m_session.office, m_session.onlyUser));
        // The marks come last: Check works by record ids, so the rows have to be shown first.
        if (!m_parameters.allDatabases) {
            m_selection->ChooseSome();
            std::set<std::int32_t> ids;
            for (const DatabaseRow& row : m_parameters.clients)
                ids.insert(row.id);
            m_selection->Check(ids);
        }
    } catch (const base::Error&) {
    }
    ui::setWindowText(item(IDC_ARCHIVE_FOLDER), m_parameters.archiveFolder);
    ui::setWindowText(item(IDC_TASK_WORK_FOLDER), m_parameters.workingFolder);
    setChecked(item(IDC_COMPRESS), m_parameters.compress);
    setChecked(item(IDC_TASK_ALL), m_parameters.allDatabases);
    setChecked(item(IDC_OVERWRITE), m_parameters.overwrite);
    setChecked(item(IDC_ACTIVE), m_task.enabled);
    ShowSchedule(m_task.schedule);
}

// Makes one page's controls visible and hides the other's, then brings the tab bar into line. It
// serves the start, a click on a tab, the keyboard and a refused schedule.
void CTaskDlg::ShowPage(int page)
{
    for (const int id : kTaskPageIds)
        if (QWidget* control = item(id))
            control->setVisible(page == kTaskPage);
    for (const int id : kSchedulePageIds)
        if (QWidget* control = item(id))
            control->setVisible(page == kSchedulePage);
    // Changing the index signals currentChanged, which calls this method again; the comparison
    // ends that second call without a further change.
    if (auto* pages = qobject_cast<QTabBar*>(item(IDC_PAGES)); pages && pages->currentIndex() != page)
        pages->setCurrentIndex(page);
}

// Takes the page keys before the focused control sees them; other events go on to the base.
bool CTaskDlg::preTranslateMessage(QEvent* event)
{
    // The type is tested first because the cast to QKeyEvent below is valid only for key events.
    if (event->type() == QEvent::KeyPress)
        if (auto* pages = qobject_cast<QTabBar*>(item(IDC_PAGES))) {
            // Ctrl+Tab and Ctrl+Page Down step the pages as a property sheet does, round from the last.
            const ui::PageKey key = ui::ReadPageKey(*static_cast<QKeyEvent*>(event));
            if (const int count = pages->count(); key.step != 0 && count > 0) {
                // Adding count keeps the sum from going negative when stepping back: from page 0
                // with step -1 and two pages, (0 - 1 + 2) % 2 gives page 1.
                ShowPage((pages->currentIndex() + key.step + count) % count);
                return true;
            }
        }
    return CFlgDialog::preTranslateMessage(event);
}

// Writes a schedule into the controls; ScheduleInControls is its counterpart and must read the
// same formats and bits.
void CTaskDlg::ShowSchedule(const CronSchedule& schedule)
{
    // The combo index is the kind's place in kKinds, so a weekly schedule selects index 1.
    if (auto* kinds = qobject_cast<QComboBox*>(item(IDC_KIND)))
        kinds->setCurrentIndex(static_cast<int>(std::find(std::begin(kKinds), std::end(kKinds), schedule.kind) -
                                                std::begin(kKinds)));
    ui::setWindowText(item(IDC_TIME), QTime(schedule.hour, schedule.minute).toString("HH:mm").toStdString());
    // Bit 0 stands for the first box and bit 6 for the last: a mask of 17 (1 + 16) marks Monday
    // and Friday.
    for (int day = 0; day < kDaysInWeek; ++day)
        setChecked(item(IDC_FIRST_DAY + day), (schedule.weekDays & (1u << day)) != 0);
    ui::setWindowText(item(IDC_MONTH_DAY), std::to_string(schedule.monthDay));
    ShowScheduleState();
}

// Reads the schedule page without changing it. An empty `problem` means the schedule can be used;
// wrongControl is set even then, so callers must test `problem` and not the control.
CronSchedule CTaskDlg::ScheduleInControls(int& wrongControl, std::string& problem) const
{
    CronSchedule schedule;
    const auto* kinds = qobject_cast<QComboBox*>(item(IDC_KIND));
    const int kind = kinds ? kinds->currentIndex() : 0;
    // An index outside the table, such as -1 when nothing is selected, falls back to the first
    // kind, daily.
    schedule.kind = kKinds[kind >= 0 && kind < static_cast<int>(std::size(kKinds)) ? kind : 0];
    for (int day = 0; day < kDaysInWeek; ++day)
        if (checked(item(IDC_FIRST_DAY + day)))
            schedule.weekDays |= 1u << day;
    const QString monthDay = QString::fromStdString(ui::windowText(item(IDC_MONTH_DAY))).trimmed();
    bool number = false;
    // An empty or non-numeric day is passed on as 0, leaving the verdict to scheduleProblem, which
    // also gets the kind.
    schedule.monthDay = monthDay.toInt(&number);
    if (!number)
        schedule.monthDay = 0;
    // The single H accepts an hour without a leading zero, so "7:05" is read, while "24:00" is no
    // valid time and is refused.
    const QTime time = QTime::fromString(QString::fromStdString(ui::windowText(item(IDC_TIME))).trimmed(), "H:mm");
    // Returns early with the kind, days and day of the month already read; the hour and minute
    // keep their initial values.
    if (!time.isValid()) {
        wrongControl = IDC_TIME;
        problem = "Godzinę rozpoczęcia należy podać w postaci GG:MM, na przykład 16:00.";
        return schedule;
    }
    schedule.hour = time.hour();
    schedule.minute = time.minute();
    problem = scheduleProblem(schedule);
    // Prepared in case scheduleProblem objects: a weekly schedule points to the first day box, the
    // other kinds to the day of the month.
    wrongControl = schedule.kind == CronSchedule::Kind::weekly ? IDC_FIRST_DAY : IDC_MONTH_DAY;
    return schedule;
}

// Runs after each change of the schedule controls and rebuilds everything that depends on them:
// which fields are enabled and what the summary says. It also works with a half-typed time,
// because the kind is read before the time is checked.
void CTaskDlg::ShowScheduleState()
{
    int wrongControl = 0;
    std::string problem;
    const CronSchedule schedule = ScheduleInControls(wrongControl, problem);
    for (int day = 0; day < kDaysInWeek; ++day)
        if (QWidget* box = item(IDC_FIRST_DAY + day))
            box->setEnabled(schedule.kind == CronSchedule::Kind::weekly);
    for (const int id : {IDC_MONTH_DAY, IDC_MONTH_DAY_LABEL})
        if (QWidget* control = item(id))
            control->setEnabled(schedule.kind == CronSchedule::Kind::monthly);
    if (QWidget* days = item(IDC_DAYS_LABEL))
        days->setEnabled(schedule.kind == CronSchedule::Kind::weekly);
    // The summary line doubles as the place for the problem, so the user sees it while typing and
    // before OK.
    ui::setWindowText(item(IDC_SUMMARY), problem.empty() ? describeSchedule(schedule) : problem);
}

void CTaskDlg::TakeSessionLogin()
{
    // The peer log-in needs no secret; a database login's password is asked for, not copied from
    // the session, so that only a password given for the task is ever kept in its file.
    m_login = m_session.office;
    m_login.sqlPassword.clear();
    // A peer log-in is complete as it stands; a database log-in has just lost its password, so OK
    // has to ask for one.
    m_bAccountPending = !m_login.loginSecure;
}

void CTaskDlg::ShowAccount()
{
    ui::setWindowText(item(IDC_TASK_ACCOUNT), accountOf(m_login));
}

// Asks for an account, tests it and takes it over only if the test succeeds. After a cancelled or
// refused attempt both m_login and m_bAccountPending are unchanged.
CTaskDlg::AccountOutcome CTaskDlg::AskAccount()
{
    std::string account = ui::windowText(item(IDC_TASK_ACCOUNT));
    std::string password;
    if (!m_askAccount(account, password))
        return AccountOutcome::cancelled;
    // Server and database come from the session; only the way of logging in is replaced.
    DatabaseRow login = m_session.office;
    // An empty password means the peer log-in only together with the name of the user running the
    // program. Any other name with an empty password is tried as a database log-in.
    login.loginSecure = password.empty() && account == operatingSystemUser();
    login.sqlUser = login.loginSecure ? std::string() : account;
    login.sqlPassword = login.loginSecure ? std::string() : password;
    // The check returns a text, and an empty one means the log-in works.
    if (!m_checkLogin(login).empty())
        return AccountOutcome::refused;
    m_login = login;
    m_bAccountPending = false;
    ui::setWindowText(item(IDC_TASK_ACCOUNT), account);
    return AccountOutcome::taken;
}

bool CTaskDlg::SetAccount()
{
    // Nothing pending, or the password dialog given up: the log-in stays as it was.
    return !m_bAccountPending || AskAccount() != AccountOutcome::refused;
}

void CTaskDlg::SwitchAll()
{
    if (checked(item(IDC_TASK_ALL)))
        m_selection->ChooseAll();
    else
        m_selection->ChooseSome();
}

// Copies the controls into the members that OnUpdate saves. Empty folders are let through here and
// refused there; a bad schedule is reported at once.
void CTaskDlg::OnSaveData(controls::CFlgDataExchange& dx)
{
    m_parameters.archiveFolder = ui::windowText(item(IDC_ARCHIVE_FOLDER));
    m_parameters.workingFolder = ui::windowText(item(IDC_TASK_WORK_FOLDER));
    m_parameters.compress = checked(item(IDC_COMPRESS));
    m_parameters.allDatabases = checked(item(IDC_TASK_ALL));
    m_parameters.overwrite = checked(item(IDC_OVERWRITE));
    m_task.enabled = checked(item(IDC_ACTIVE));
    int wrongControl = 0;
    std::string problem;
    m_task.schedule = ScheduleInControls(wrongControl, problem);
    if (!problem.empty()) {
        // The refused control belongs to the schedule page, which may be hidden, so that page is
        // brought up before the error is added.
        ShowPage(kSchedulePage);
        dx.AddError(wrongControl, problem.c_str());
    }
}

// Checks the entries, then writes the parameter file and the cron entry. The checks come first, so
// a refusal leaves both stored parts untouched; a result other than S_OK means the task was not
// fully saved.
HRESULT CTaskDlg::OnUpdate()
{
    const auto refuse = [this](const std::string& text) {
        ui::messageBox(this, text, kTaskTitle, MB_OK | MB_ICONEXCLAMATION);
        return E_FAIL;
    };
    if (m_parameters.archiveFolder.empty())
        return refuse("Musisz wybrać folder archiwum.");
    if (m_parameters.workingFolder.empty())
        return refuse("Musisz wybrać folder roboczy.");
    // A password dialog given up leaves the log-in as it was and the task is saved with it.
    if (!SetAccount()) {
        ui::messageBox(this, kAccountProblem, kTaskTitle, MB_OK | MB_ICONSTOP);
        if (QWidget* account = item(IDC_TASK_ACCOUNT))
            account->setFocus();
        return E_FAIL;
    }
    std::string error;
    // Collect reports its objection through `error`, so the rows it returned count only when that
    // text is empty.
    m_chosen = m_selection->Collect(error);
    if (!error.empty())
        return refuse(error);
    // The session supplies the office's server and database, while the task's own log-in replaces
    // the session's.
    m_parameters.office = m_session.office;
    m_parameters.office.sqlUser = m_login.sqlUser;
    m_parameters.office.sqlPassword = m_login.sqlPassword;
    m_parameters.office.loginSecure = m_login.loginSecure;
    long user = kNoLogUser;
    // The user's number comes from the running instance; without the log-in interface nothing is
    // saved.
    const auto info = m_session.instance.tryAs<IFlgLoginInfo>();
    if (!info)
        return E_POINTER;
    if (const HRESULT hr = info->get_UserId(&user); FAILED(hr))
        return hr;
    m_parameters.userId = static_cast<std::int32_t>(user);
    // The path follows from the task's name and is set before both writes, so the parameter file
    // and the task given to cron name the same place.
    m_task.parameters = taskParametersPath(m_task.name);
    // The office's own database first; its password goes only in the connection string.
    std::vector<DatabaseRow> list{m_parameters.office};
    list.front().sqlPassword.clear();
    // The office row already heads the list, so it is skipped here: a choice of the office and two
    // clients gives three rows, not four.
    for (const DatabaseRow& row : m_chosen)
        if (row.id != kOfficeGroupId)
            list.push_back(row);
    const auto databases = ado::wrapRecordset(databasesRecordset(list));
    // The strings made inside the call live until it returns, so the c_str() pointers stay valid
    // for its whole length.
    HRESULT hr = m_manager.SaveParameters(
        m_task.parameters.c_str(), storedConnectionString(m_parameters.office).c_str(),
        m_parameters.workingFolder.c_str(), m_parameters.archiveFolder.c_str(), m_parameters.compress,
        m_parameters.allDatabases, m_parameters.overwrite, databases.get(), m_parameters.userId);
    // The cron entry is changed only after the file was written, so a failed save does not leave
    // it pointing to settings that were never stored.
    if (hr == S_OK) {
        try {
            m_cron.Edit(m_task);
        } catch (const base::Error& e) {
            hr = e.hr();
        }
    }
    // A task whose file or line was not written would run without its settings: the dialog stays open
    // with the user's entries, without a message.
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    // Only a warning: the task is already stored, and OK still succeeds. A task switched off does
    // not need the daemon, so nothing is said then.
    if (m_task.enabled && !cronDaemonRunning())
        ui::messageBox(this, cronDaemonMissingMessage(), kTaskTitle, MB_OK | MB_ICONEXCLAMATION);
    return S_OK;
}

} // namespace qx::complex
