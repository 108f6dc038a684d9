/*
 * Shows the clients' company databases in a grid filled from memory and runs the commands on them:
 * conversion, backup and restore, singly or in bulk, and the backup schedule. ReloadList builds a
 * new recordset under the user's condition and swaps it into the grid, keeping the selection. The
 * commands on selected clients take only the ids from the grid and reread the rows from
 * vwBazyPodmiotow, log-in data included. The constructor prepares the task manager and binds the
 * handlers; title strip and filter windows are created when first asked for. Each command checks
 * its right before anything else.
 */
#include "plugins/clients/databases/databasesview.h"

#include "controls/core/errorinfo.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/views/combohyperlink.h"
#include "controls/views/hyperlink.h"
#include "interfaces/backup.h"
#include "interfaces/login.h"
#include "interfaces/office.h"
#include "framework/plugin/service/flgutil.h"
#include "framework/plugin/service/svcapp.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/base/format.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/ui/application.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "plugins/clients/common/associations.h"
#include "plugins/clients/common/classes.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/raising.h"
#include "plugins/clients/common/storedpassword.h"
#include "plugins/clients/common/streamvalues.h"
#include "plugins/clients/common/tables.h"
#include "plugins/clients/common/textcolumn.h"
#include "plugins/clients/common/variantvalues.h"
#include "plugins/clients/databases/multibackupdlg.h"
#include "plugins/clients/common/linklist.h"
#include "plugins/clients/services/menus.h"
#include "plugins/clients/services/services.h"

#include <QtCore/QDebug>

#include <algorithm>
#include <optional>
#include <array>
#include <vector>

namespace qx::entara {

using com::Bstr;
using com::ComPtr;
using com::Variant;
using controls::CFlgDataExchange;
using controls::CVelColInfo;
using controls::kDefaultColor;

namespace {

// Serves both as the id of the caption link in the title template and as the title window's
// m_nCaptionId; the two must stay the same.
constexpr UINT kDatabasesCaption = 1150;
// The frame starts the restore program when a plug-in posts this to its main window.
constexpr UINT WM_START_RESTORE = 0x80D4;

constexpr const char* kUnreachableDatabase =
    "Dla tego klienta status powiązania z bazą danych to: BRAK BAZY LUB BAZA USZKODZONA. Oznacza to, że nie można "
    "nawiązać połączenia z bazą danych podmiotu. Proszę wyedytować klienta quillona i sprawdzić parametry "
    "lokalizacji bazy danych podmiotu na zakładce Baza danych.";

// A schedule failure nothing else answers goes to the error log with its cause.
void logFailure(const char* what, HRESULT hr, IUnknown* object, REFIID iid)
{
    const controls::CGetErrorInfo cause(hr, object, iid);
    qWarning("%s: %s", what, cause.Description().c_str());
}

struct LinkStatusItem {
    const char* text;
    long data;
};
// The data value is what m_nLinkStatus holds and what linkStatusCondition turns into SQL: 1 gives
// "qsb_Status=1", and kAnyLinkStatus gives no condition. The values 0, 1 and 2 are also among
// those of the list's link-status column, so the two must be changed together.
const LinkStatusItem kLinkStatusItems[] = {{"(dowolna)", kAnyLinkStatus},
                                           {"połączenie poprawne", 0},
                                           {"połączenie wadliwe", 1},
                                           {"niezgodne punkty czasowe", 2}};

void registerDatabasesTemplates()
{
    // The static's initialiser runs once in the process, so the filter and the title strip can
    // both ask for the registration, in whichever order they are made.
    static const bool registered = [] {
        using controls::RegisterDialogTemplate;
        using controls::TemplateKey;
        constexpr DWORD choice = WS_CHILD | WS_VISIBLE | WS_TABSTOP | controls::HLS_MENUTEXT;
        // In the filter's template each control begins where its left neighbour ends: the first
        // label covers 0 to 66, the choice after it 66 to 116, the next label 116 to 206. Widening
        // one means moving all that follow it on the same line, and the first line, now ending at
        // 432, has to stay within the width of 440.
        constexpr DWORD label = kFilterLabelStyle;
        // Two lines: the second begins with the group.
        RegisterDialogTemplate(
            TemplateKey(kBazyFilterTemplate),
            {"", {440, 26}, WS_CHILD, 8,
             {{"Static", "Klienci o statusie: ", 0xFFFF, {0, 2, 66, 10}, label},
              {"vel_combohyperlink", "", int(kCtlFilterStatus), {66, 2, 50, 10}, choice},
              {"Static", ", obsługiwani programem:", 0xFFFF, {116, 2, 90, 10}, label},
              {"vel_combohyperlink", "", int(kCtlFilterProgram), {206, 2, 76, 10}, choice},
              {"Static", ", z bazą podmiotu:", 0xFFFF, {282, 2, 66, 10}, label},
              {"vel_combohyperlink", "", int(kCtlFilterLinkStatus), {348, 2, 80, 10}, choice},
              {"Static", ",", 0xFFFF, {428, 2, 4, 10}, label},
              {"Static", "z grupy:", 0xFFFF, {0, 14, 30, 10}, label},
              {"vel_combohyperlink", "", int(kCtlFilterGroup), {30, 14, 50, 10}, choice},
              {"Static", ", posiadający cechę:", 0xFFFF, {80, 14, 70, 10}, label},
              {"vel_combohyperlink", "", int(kCtlFilterFeature), {150, 14, 50, 10}, choice}}});
        // The command links carry the command ids themselves as control ids. They stand 4 units
        // apart: 100 + 76 = 176, and the next begins at 180. The last ends at 480 of 484.
        constexpr DWORD link = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        RegisterDialogTemplate(
            TemplateKey(kBazyTitleTemplate),
            {"", {484, 22}, WS_CHILD, 8,
             {{"vel_hyperlink", "Bazy danych", kDatabasesCaption, {4, 3, 94, 14}, link},
              {"vel_hyperlink", "Archiwizacja zbiorcza", ID_ARCHIWIZACJA_ZBIORCZA, {100, 7, 76, 10}, link},
              {"vel_hyperlink", "Archiwizacja podmiotu", ID_ARCHIWIZACJA_PODMIOTU, {180, 7, 78, 10}, link},
              {"vel_hyperlink", "Dearchiwizacja zbiorcza", ID_DEARCHIWIZACJA_ZBIORCZA, {262, 7, 84, 10}, link},
              {"vel_hyperlink", "Dearchiwizacja podmiotu", ID_DEARCHIWIZACJA_PODMIOTU, {350, 7, 86, 10}, link},
              {"vel_hyperlink", "Konwersja", ID_KONWERSJA, {440, 7, 40, 10}, link}}});
        return true;
    }();
    (void)registered;
}

const controls::CVelListInfo kBazyList{1,  1,  nullptr,    0,  1, 1, 1, 1, 1, 4, 1, 18, 18, 15,
                                       "Podmioty", kDefaultColor, kDefaultColor, nullptr, nullptr, 1, "", 1};

const controls::CVelTableInfo kBazyTables[] = {{0, 0, 0, "PD", "vwBazy", "qkh_Id", nullptr, nullptr, 0, 0}};

// Every column is read whether shown or not: the list is built in memory, not queried by the grid.
CVelColInfo required(CVelColInfo column, const char* caption = nullptr)
{
    // textColumn leaves this at 0 for a column that is shown, so it has to be set again here.
    column.bForceInSQL = 1;
    if (caption)
        column.szCaption = caption;
    return column;
}

CVelColInfo imageColumn(CVelColInfo column, const char* params, std::int32_t images, const char* shortHeader)
{
    // Only the look is replaced: field, caption, width and id stay as textColumn set them.
    column.nCellType = controls::vftImage;
    column.szCellParams = params;
    column.nImageListIndex = images;
    column.szHeaderCaption = shortHeader;
    column.nHeaderAlign = column.nCellAlign = controls::vaCenter;
    return column;
}

// The order here must be that of kListFields in databaselist.cpp, as the grid binds a column to
// the field at the same place. Column 4, for instance, is NAZWA_PODMIOTU, the fourth field there.
// A column added or moved in one list only would show another field's values.
std::vector<CVelColInfo> bazyColumns()
{
    CVelColInfo archived = textColumn(9, "DATA_ARCH", "Data ostatniej archiwizacji", 50, true);
    archived.nCellType = controls::vftDate;
    archived.szValueText = "%d-%m-%Y";
    return {required(identifierColumn(1, "qkh_Id")),
            required(clientStateColumn(ClientStateColumn::activity, 2)),
            required(clientStateColumn(ClientStateColumn::linkStatus, 3)),
            required(textColumn(4, "NAZWA_PODMIOTU", "Nazwa podmiotu", 100, true)),
            required(textColumn(5, "qkh_NazwaPelna", "Klient", 100, true)),
            required(textColumn(6, "WERSJA_BD", "Wersja bazy danych", 100, true)),
            required(textColumn(7, "qkh_Serwer", "Serwer", 100, true)),
            required(textColumn(8, "qkh_BazaPodmiotu", "Baza danych", 100, true)),
            required(archived),
            required(clientStateColumn(ClientStateColumn::bookkeepingForm, 10), "Status księgowy"),
            required(clientStateColumn(ClientStateColumn::payrollForm, 11), "Status kadrowy"),
            required(imageColumn(textColumn(12, "QUILLON", "Quillon rachunkowe", 20, true), "cx=18\ncy=15\nval=0\n1",
                                 110, "Q")),
            required(textColumn(13, "qgkh_Nazwa", "Grupa", 20, true))};
}

// The company databases of a selection row's server (vwBazyPodmiotow). With the system's log-in the
// object is given the server and the flag only; otherwise the flag, the user and the plain password.
// Throws base::Error.
ComPtr<IFirmyQX> companiesOf(ado::Fields& row)
{
    ComPtr<IAdminQX> admin;
    com::check(com::createInstance(CLSID_AdminQX, nullptr, IAdminQX::iid, admin.putVoid()));
    // Each setter is checked at once, so the first refusal throws, and the later settings and the
    // request for the companies are not tried.
    const auto checked = [&admin](HRESULT hr) { com::check(hr, admin.get(), IAdminQX::iid); };
    checked(admin->put_Serwer(textOrEmpty(row["Server"].value()).c_str()));
    const bool windowsAuth = isTrue(row["LoginSecure"].value());
    checked(admin->put_AutWindows(windowsAuth ? 1 : 0));
    // The stored password is decoded only on this branch, so a scrambler that cannot be made does
    // not stop a Windows log-in.
    if (!windowsAuth) {
        checked(admin->put_Uzytkownik(textOrEmpty(row["SQLUser"].value()).c_str()));
        checked(admin->put_Haslo(DecodeStoredPassword(textOrEmpty(row["SQLPass"].value())).c_str()));
    }
    ComPtr<IFirmyQX> companies;
    checked(admin->get_Firmy(companies.put()));
    return companies;
}

} // namespace

// The filter.

CBazyFilterDlg::CBazyFilterDlg(IFlgInstance* instance) : CPodmiotyFilterDlg(instance, kBazyFilterTemplate)
{
    // The base constructor has already run by now with the template's number, so this registration
    // serves the later creation of the window.
    registerDatabasesTemplates();
    // Makes a choice in the link-status list count as a change of the filter, beside the controls
    // the base watches.
    const CTRL_ID_TO_CMD modified{kCtlFilterLinkStatus, controls::HLN_COMMAND};
    AddCtrlIdForModified(modified);
}

void CBazyFilterDlg::OnLoadData(CFlgDataExchange& dx)
{
    // The order matters: the base loads its own controls, then the list gets its entries, and only
    // then can the stored status be selected among them.
    CPodmiotyFilterDlg::OnLoadData(dx);
    FillLinkStatusList(dx);
    ShowLinkStatus();
}

void CBazyFilterDlg::FillLinkStatusList(CFlgDataExchange& dx)
{
    QWidget* link = dx.Control(kCtlFilterLinkStatus);
    if (!link)
        return;
    link->ensurePolished();
    // Emptied first, because loading again would otherwise add the same entries a second time.
    ui::sendMessage(link, controls::LB_RESETCONTENT);
    for (const LinkStatusItem& item : kLinkStatusItems)
        addLinkEntry(link, item.text, item.data);
}

void CBazyFilterDlg::ShowLinkStatus()
{
    // Before the window is created nothing happens here, so a status read by LoadFilterCfg stays
    // unchecked in m_nLinkStatus until OnLoadData calls this again.
    QWidget* link = isCreated() ? item(int(kCtlFilterLinkStatus)) : nullptr;
    // A stored value the list does not offer becomes "any".
    if (link && !selectLinkEntry(link, m_nLinkStatus)) {
        m_nLinkStatus = kAnyLinkStatus;
        selectLinkEntry(link, m_nLinkStatus);
    }
}

void CBazyFilterDlg::OnSaveData(CFlgDataExchange& dx)
{
    CPodmiotyFilterDlg::OnSaveData(dx);
    if (QWidget* link = dx.Control(kCtlFilterLinkStatus))
        m_nLinkStatus = chosenLinkEntry(link, m_nLinkStatus);
}

std::string CBazyFilterDlg::GetWhere()
{
    std::string where = CPodmiotyFilterDlg::GetWhere();
    // The link status joins the base's conditions: status 2 passes "qsb_Status=2", and "any"
    // passes an empty text.
    AppendWhere(where, linkStatusCondition(m_nLinkStatus));
    return where;
}

bool CBazyFilterDlg::LoadFilterCfg(IStream* stream)
{
    // Reads in the order SaveFilterCfg writes: the base's part, then four bytes of link status. A
    // configuration that ends before those bytes leaves m_nLinkStatus as it was and still counts
    // as loaded.
    CPodmiotyFilterDlg::LoadFilterCfg(stream);
    std::int32_t status = std::int32_t(m_nLinkStatus);
    if (readInt32(stream, status))
        m_nLinkStatus = status;
    ShowLinkStatus();
    return true;
}

bool CBazyFilterDlg::SaveFilterCfg(IStream* stream)
{
    // The link status is written only after the base's part has succeeded; a number written
    // without that part before it would be read back at the wrong place.
    return CPodmiotyFilterDlg::SaveFilterCfg(stream) && writeInt32(stream, std::int32_t(m_nLinkStatus));
}

// The title strip.

CBazyTitleWnd::CBazyTitleWnd() : CFlgTitleWnd(kBazyTitleTemplate, nullptr)
{
    registerDatabasesTemplates();
    m_nCaptionId = kDatabasesCaption;
    AddCommandLinks({ID_ARCHIWIZACJA_ZBIORCZA, ID_ARCHIWIZACJA_PODMIOTU, ID_DEARCHIWIZACJA_ZBIORCZA,
                     ID_DEARCHIWIZACJA_PODMIOTU, ID_KONWERSJA});
}

// The view.

CBazySvcView::CBazySvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance)
    // The databases' own commands only: no record of the list is added, changed or deleted here.
    : CFlgGridView(service, frame, instance, {}), m_wndFilter(instance), m_pList(ado::Recordset::create())
{
    m_strSection = kBazySection;
    m_strHelpTopic = "Bazy_danych";
    // SetConfig gets a bare pointer to these records, so they are static and outlive any single
    // view; they are built once, for the first view.
    static const std::vector<CVelColInfo> columns = bazyColumns();
    m_wndList.SetConfig(&kBazyList, columns.data(), int(columns.size()), kBazyTables, int(std::size(kBazyTables)),
                        instance, kBazySection);
    // The list is still the empty recordset made above; ReloadList puts the filled one in its
    // place.
    m_wndList.SetMainRecordset(m_pList);
    if (auto menu = LoadEntaraMenu(kMenuBazyContext); menu && ui::menuItemAt(menu.get(), 0))
        m_wndList.SetViewAppendMenu(ui::menuItemAt(menu.get(), 0)->menu(), UINT(-1));
    m_ownAccel.add({FVIRTKEY | FCONTROL, 'W', ID_KONWERSJA});
    m_ownAccel.add({FVIRTKEY | FCONTROL, 'B', ID_ARCHIWIZACJA_ZBIORCZA});
    m_ownAccel.add({FVIRTKEY | FCONTROL, 'R', ID_ARCHIWIZACJA_PODMIOTU});
    SetWatchedClasses({kPodmiot.clsid});
    LoadAssocServices(instance, kBazySvc.progId);
    // "No" is the default button, so pressing Enter at once does not confirm.
    m_askYesNo = [this](const std::string& text) {
        return flg::FlgApp().DoMessageBox(text, MB_YESNO | MB_DEFBUTTON2, this) == IDYES;
    };

    // May be null: ReloadList then returns false and the grid keeps the empty list.
    m_pConnection = interfaces::OfficeConnectionIfAny(instance);

    // Without a task manager the constructor throws and there is no view. The schedule commands
    // can therefore use m_pTaskManager without testing it. The error carries E_POINTER as its code
    // but the text of the creation's own failure.
    if (const HRESULT created = com::createInstance(CLSID_CoComplexBackupTaskManager, nullptr,
                                                    IComplexBackupTaskManager::iid, m_pTaskManager.putVoid());
        FAILED(created))
        throw base::Error(E_POINTER, com::ComError(created, com::takeErrorInfo()).description());
    // A scheduler that does not run answers its cause as a success code: the task is still looked
    // for and kept, and the schedule's commands say it will not run.
    if (const HRESULT started = m_pTaskManager->StartTaskManager(); SUCCEEDED(started)) {
        // Any success code other than S_OK means the scheduler is stopped. Its description is
        // taken before FindTask is called, since a further COM call may replace the thread's error
        // information.
        if (started != S_OK)
            m_strSchedulerStopped = com::ComError(E_FAIL, com::takeErrorInfo()).description();
        // Compared with S_OK and not tested with SUCCEEDED, because a success code such as S_FALSE
        // must not count as a task found. If starting failed, m_bScheduled is not set here.
        m_bScheduled = m_pTaskManager->FindTask(kBackupTaskName) == S_OK;
    }

    const std::pair<UINT, void (CBazySvcView::*)()> commands[] = {
        {ID_KONWERSJA, &CBazySvcView::OnKonwersja},
        {ID_ARCHIWIZACJA_ZBIORCZA, &CBazySvcView::OnArchiwizacjaZbiorcza},
        {ID_ARCHIWIZACJA_PODMIOTU, &CBazySvcView::OnArchiwizacjaPodmiotu},
        {ID_DEARCHIWIZACJA_ZBIORCZA, &CBazySvcView::OnDearchiwizacjaZbiorcza},
        {ID_DEARCHIWIZACJA_PODMIOTU, &CBazySvcView::OnDearchiwizacjaPodmiotu},
        {ID_HARMONOGRAM_DODAJ, &CBazySvcView::OnHarmonogramDodaj},
        {ID_HARMONOGRAM_EDYTUJ, &CBazySvcView::OnHarmonogramEdytuj},
        {ID_HARMONOGRAM_USUN, &CBazySvcView::OnHarmonogramUsun},
    };
    // The member pointer is copied into the closure, as the table and the loop variable are gone
    // when a command arrives.
    for (const auto& [id, handler] : commands)
        onCommand(id, [this, handler = handler] { (this->*handler)(); });
    onUpdate(ID_KONWERSJA, [this](ui::CommandUpdate& update) {
        if (m_wndList.GetRS())
            update.enable(m_wndList.GetRS()->recordCount() != 0);
    });
    for (UINT id : {ID_ARCHIWIZACJA_ZBIORCZA, ID_DEARCHIWIZACJA_ZBIORCZA})
        onUpdate(id, [](ui::CommandUpdate& update) { update.enable(true); });
    // A restore replaces one database: that of the first selected client.
    for (UINT id : {ID_ARCHIWIZACJA_PODMIOTU, ID_DEARCHIWIZACJA_PODMIOTU})
        onUpdate(id, [this](ui::CommandUpdate& update) { update.enable(m_wndList.HasSelectedRows()); });
    // m_bScheduled decides which schedule commands are offered: adding while there is no task,
    // editing and deleting while there is one. So the one task name is not added twice from the
    // menu.
    onUpdate(ID_HARMONOGRAM_DODAJ, [this](ui::CommandUpdate& update) { update.enable(!m_bScheduled); });
    for (UINT id : {ID_HARMONOGRAM_EDYTUJ, ID_HARMONOGRAM_USUN})
        onUpdate(id, [this](ui::CommandUpdate& update) { update.enable(m_bScheduled); });
}

CBazySvcView::~CBazySvcView() = default;

template <>
flg::CFlgServiceView* CCoBazySvc::CreateViewObject()
{
    return new CBazySvcView(this, Frame(), Instance());
}

QWidget* CBazySvcView::GetTitleWnd()
{
    // Created at the first request, with the view as parent; later calls return the same window.
    // The associations are handed over before the creation.
    if (!m_wndTitle.isCreated()) {
        m_wndTitle.SetAssociations(this);
        m_wndTitle.Create(this);
    }
    return &m_wndTitle;
}

HRESULT CBazySvcView::OpenAssociation(REFCLSID clsid, const com::Variant& params)
{
    return OpenClientAssociation(Frame(), clsid, params, CurrentRowClient(*this));
}

QWidget* CBazySvcView::GetFilterWnd()
{
    if (!m_bFilterCreated) {
        // Set before Create, so that a call coming back here while the window is being created
        // does not create it again. RefreshData reads the same flag.
        m_bFilterCreated = true;
        m_wndFilter.Create(this);
    }
    return &m_wndFilter;
}

bool CBazySvcView::LoadViewConfig(IStream* stream, long)
{
    // No stream means that nothing was stored: the filter keeps its values and the loading counts
    // as done.
    return !stream || m_wndFilter.LoadFilterCfg(stream);
}

bool CBazySvcView::SaveViewConfig(IStream* stream)
{
    return stream && m_wndFilter.SaveFilterCfg(stream);
}

bool CBazySvcView::ReloadList()
{
    if (!m_pConnection)
        return false;
    flg::FlgWaitCursor wait;
    // A list that cannot be read raises its error to the caller and leaves the grid as it was.
    CAdminMap admins;
    // The map of administration objects lives for this one build. If the build throws, m_pList is
    // not assigned and still holds the former list.
    m_pList = OpenListRecordset(m_pConnection, GetUserWhere(), DecodeStoredPassword, admins);
    // CreateBars comes here before the grid exists: the list is only handed over, and there is no
    // selection to keep.
    if (!m_wndList.Grid()) {
        m_wndList.SetMainRecordset(m_pList);
        return true;
    }
    // The rebuilt list keeps the clients selected, the current one first: the next command (a
    // backup's log entry rebuilds the list) is meant for them too.
    std::vector<long> selected;
    m_wndList.GetSelectedRowIDs(selected);
    // Brings the current client to the front and keeps the order of the others: with 4, 7, 9
    // selected and 9 current, the rotation gives 9, 4, 7. If the current row is not among the
    // selected, the order stays.
    if (com::Variant current; m_wndList.Grid()->GetID(current) && SUCCEEDED(current.changeType(VT_I4)))
        if (const auto found = std::ranges::find(selected, current.get<VT_I4>()); found != selected.end())
            std::rotate(selected.begin(), found, found + 1);
    // The ids had to be read before this swap, since the selection belongs to the old recordset;
    // afterwards they are looked up in the new one.
    m_wndList.ReplaceMainRecordset(m_pList, 1);
    m_wndList.Refresh();
    m_wndList.SelectRowsFromIDs(selected);
    return true;
}

bool CBazySvcView::CreateBars()
{
    if (!CFlgServiceView::CreateBars())
        return false;
    // Loaded before the container is made, so the grid starts with its rows. The answer is not
    // needed: without a connection the view still opens, with an empty list.
    ReloadList();
    return CreateGridContainer();
}

void CBazySvcView::RefreshData()
{
    // The subtitle shows the filter's text, so it is renewed only when the list was really rebuilt
    // and there is a filter window to read.
    if (ReloadList() && m_bFilterCreated)
        m_wndList.SetSubTitle(controls::VelGetWindowText(&m_wndFilter).c_str());
}

HRESULT CBazySvcView::OnFrameEvent(REFGUID id, long kind, const Variant& data)
{
    // A context change refreshes the view through the base; every other change rebuilds the list
    // (the grid's own handling would only repaint rows of a list it did not query), once with the
    // filter's refilled lists.
    const HRESULT hr = CFlgServiceView::OnFrameEvent(id, kind, data);
    if (id == flg::IFlgHostContext::iid)
        return hr;
    m_wndFilter.OnDictionaryChanged(id);
    RequestRefreshData();
    return hr;
}

std::string CBazySvcView::BuildSelectionWhere()
{
    std::vector<long> ids;
    m_wndList.GetSelectedRowIDs(ids);
    // The leading -1 keeps the list valid SQL when nothing is selected and lets each id follow
    // with a comma. Clients 5 and 12 give "WHERE Ident IN ( -1, 5, 12 )". The text brings its own
    // WHERE, unlike the filter's conditions.
    std::string where = "WHERE Ident IN ( -1";
    for (long id : ids)
        where += base::format(", %ld", id);
    return where + " )";
}

std::shared_ptr<ado::Recordset> CBazySvcView::OpenSelectedDatabases()
{
    auto rows = ado::Recordset::create();
    // A client-side static cursor fetches the rows at once, so recordCount is exact;
    // OnArchiwizacjaPodmiotu chooses its way by that count.
    rows->setCursorLocation(ado::adUseClient);
    rows->open("SELECT * FROM vwBazyPodmiotow " + BuildSelectionWhere(), m_pConnection, ado::adOpenStatic,
               ado::adLockReadOnly);
    return rows;
}

std::shared_ptr<ado::Recordset> CBazySvcView::SelectedDatabases()
{
    // Null stands for a query that failed, an empty recordset for one that found no client;
    // callers have to test for both.
    try {
        return OpenSelectedDatabases();
    } catch (const base::Error&) {
        // The backup and restore commands end silently on it.
        return nullptr;
    }
}

bool CBazySvcView::CheckRight(long right)
{
    Bstr refusal;
    if (SUCCEEDED(Instance()->CheckRight(right, &refusal)))
        return true;
    // The refusal is shown here, so a command that gets false just returns, without a message of
    // its own.
    Instance()->ShowRightDenied(right, this);
    return false;
}

std::string CBazySvcView::ProgramUserName()
{
    Bstr name;
    if (const auto login = ComPtr<IFlgInstance>(Instance()).tryAs<IFlgLoginInfo>())
        login->get_UserName(&name);
    // The name stays null when the instance offers no log-in information, and a std::string must
    // not be built from a null pointer.
    return name.c_str() ? name.c_str() : "";
}

com::ComPtr<IRaport> CBazySvcView::OpenLog()
{
    ComPtr<IRaport> log;
    HRESULT hr = com::createInstance(CLSID_CoRaport, nullptr, IRaport::iid, log.putVoid());
    if (SUCCEEDED(hr))
        hr = log->Init(Instance());
    // Creation and Init fail alike for the callers: they get an empty pointer and end their
    // command.
    if (FAILED(hr))
        return {};
    return log;
}

std::optional<long> CBazySvcView::NewEntry(IRaport& log, const char* operation)
{
    long entry = 0;
    // An empty optional marks the failure, so no entry number, not even 0, has to be kept for it.
    if (FAILED(log.NowaOperacja(operation, "", &entry)))
        return std::nullopt;
    return entry;
}

// The wizards of the two bulk commands show their own errors; what fails before they open goes to
// the command's caller.
void CBazySvcView::OnKonwersja()
{
    if (!CheckRight(kRightConversion))
        return;
    const auto upgrade = CreateRaising<IComplexUpgrade>(CLSID_CoComplexUpgrade);
    com::check(upgrade->Init(Instance()), upgrade.get(), IComplexUpgrade::iid);
    // Reporting is another interface of the same object and has to be switched on before the
    // wizard opens in the next line.
    com::check(QueryRaising<IReportCreator>(upgrade.get())->EnableReport(TRUE));
    upgrade->UpgradeUI();
}

void CBazySvcView::OnArchiwizacjaZbiorcza()
{
    if (!CheckRight(kRightBackupMany))
        return;
    const auto backup = CreateRaising<IComplexBackup>(CLSID_CoComplexBackup);
    com::check(backup->Init(Instance(), FALSE), backup.get(), IComplexBackup::iid);
    com::check(QueryRaising<IReportCreator>(backup.get())->EnableReport(TRUE));
    backup->BackupUI();
}

void CBazySvcView::OnDearchiwizacjaZbiorcza()
{
    if (!CheckRight(kRightRestoreMany))
        return;
    if (auto* app = ui::Application::instance(); app && app->mainWindow())
        ui::postMessage(app->mainWindow(), WM_START_RESTORE, 0, 0);
}

void CBazySvcView::OnArchiwizacjaPodmiotu()
{
    if (!CheckRight(kRightBackupClient))
        return;
    const auto log = OpenLog();
    if (!log)
        return;
    const auto rows = SelectedDatabases();
    if (!rows)
        return;
    if (rows->recordCount() == 0)
        return;
    const std::string userName = ProgramUserName();
    // One client is backed up directly with no questions; several go through the parameter dialog
    // and the progress window. That second way takes shared pointers, because the dialog holds the
    // rows and the log itself.
    if (rows->recordCount() > 1)
        BackupManyClients(rows, log, userName);
    else
        BackupOneClient(*rows, *log, userName);
}

void CBazySvcView::BackupOneClient(ado::Recordset& row, IRaport& log, const std::string& userName)
{
    auto& fields = row.fields();
    const long client = fields["Ident"].value().converted(VT_I4).get<VT_I4>();
    // The administration object logged on for the client: its failure ends the command before the
    // log has an entry.
    ComPtr<IFirmyQX> companies;
    try {
        companies = companiesOf(fields);
    } catch (const base::Error&) {
        return;
    }
    // Opened only after the log-on, and nothing is backed up without it: each outcome recorded
    // below needs this number.
    const std::optional<long> entry = NewEntry(log, "Archiwizacja");
    if (!entry)
        return;
    ComPtr<IFirmaQX> company;
    // A success without an object is treated like a failure. The user sees the message and the
    // entry gets a failed row for this client.
    if (FAILED(companies->Otworz(textOrEmpty(fields["DbName"].value()).c_str(), company.put())) || !company) {
        controls::TipMsgBox(this, "Archiwizacja podmiotu", kUnreachableDatabase, MB_ICONERROR);
        log.DodajSzczegol(*entry, client, kOperationFailedStatus);
        return;
    }
    // Only S_OK is logged as "OK"; another success code, such as S_FALSE, is logged with the
    // failed status.
    const HRESULT hr = company->Archiwizuj(userName.c_str());
    // A failure ends the command silently, the entry left without a row.
    if (SUCCEEDED(hr))
        log.DodajSzczegol(*entry, client, hr == S_OK ? "OK" : kOperationFailedStatus);
}

std::string CBazySvcView::ArchivePassword(long passwordType, const std::string& typed)
{
    // The password comes from one of three places: the typed text for ptUser, the logged-in user's
    // own for type 0, and the main user's for any other type. The last needs the users manager,
    // which must be initialised with the office's connection before it is asked.
    if (passwordType == ptUser)
        return typed;
    Bstr text;
    if (passwordType == 0) {
        if (const auto login = ComPtr<IFlgInstance>(Instance()).tryAs<IFlgLoginInfo>())
            login->get_UserPassword(&text);
        return text.str();
    }
    ComPtr<IUsersManager2> users;
    const auto params = ComPtr<IFlgInstance>(Instance()).tryAs<ILoginParams2>();
    if (params && SUCCEEDED(params->GetUsersManager(users.put())) && users &&
        SUCCEEDED(users->Init(ado::wrapConnection(m_pConnection).get())))
        users->GetMainUserPassword(&text);
    return text.str();
}

void CBazySvcView::BackupManyClients(const std::shared_ptr<ado::Recordset>& rows, const ComPtr<IRaport>& log,
                                     const std::string& userName)
{
    ComPtr<IDbBackupMan> manager;
    HRESULT hr = com::createInstance(CLSID_CoDbBackupMan, nullptr, IDbBackupMan::iid, manager.putVoid());
    Bstr archiveFolder, workingFolder, archiveUserName, typedPassword;
    ArchNameType nameType = antPdmName;
    PasswordType passwordType = ptMainUserPwd;
    // Starting values for the parameter window: compression on, overwriting and protection off.
    // The call gets the addresses and may change them.
    long overwrite = 0, compress = 1, protect = 0;
    unsigned int maxSectors = 0;
    if (SUCCEEDED(hr))
        hr = manager->BackupParamsUI(Instance(), &archiveFolder, &workingFolder, &nameType, &archiveUserName,
                                     &overwrite, &compress, &maxSectors, &protect, &passwordType, &typedPassword);
    // Anything but S_OK ends the command, success codes included. As the log entry is made only
    // below, a window that was given up leaves no trace in the log.
    if (hr != S_OK)
        return;
    const std::optional<long> entry = NewEntry(*log, "Archiwizacja");
    if (!entry)
        return;
    QWidget* frameWindow = nullptr;
    if (Frame())
        Frame()->GetWindow(&frameWindow);
    CMultiBackupDlg dialog(frameWindow);
    dialog.m_pBackupMan = manager;
    dialog.m_pRaport = log;
    dialog.m_nOperation = *entry;
    dialog.m_pDatabases = rows;
    dialog.m_decodePassword = DecodeStoredPassword;
    // The values are given by position, so their order must follow the fields of the settings
    // structure. The long flags become bools, and a password is looked up only when protection was
    // asked for.
    dialog.m_settings = {archiveFolder.str(), workingFolder.str(), archiveUserName.str(),   nameType,
                         overwrite != 0,      compress != 0,      maxSectors,
                         protect ? ArchivePassword(passwordType, typedPassword.str()) : std::string(), userName};
    dialog.DoModal();
}

void CBazySvcView::OnDearchiwizacjaPodmiotu()
{
    if (!CheckRight(kRightRestoreClient))
        return;
    const auto log = OpenLog();
    // The entry is opened before the rows are read, unlike in the single backup: without a log or
    // an entry nothing is restored.
    const std::optional<long> entry = log ? NewEntry(*log, "Dearchiwizacja") : std::nullopt;
    if (!entry)
        return;
    const auto rows = SelectedDatabases();
    if (!rows || rows->eof())
        return;
    // Only the row the recordset stands on after opening is used, even when several clients were
    // selected.
    auto& fields = rows->fields();
    const long client = fields["Ident"].value().converted(VT_I4).get<VT_I4>();
    HRESULT hr = S_OK;
    try {
        const auto companies = companiesOf(fields);
        hr = companies->Odtworz(textOrEmpty(fields["DbName"].value()).c_str());
    } catch (const base::Error& e) {
        // The exception becomes a result code, so a failed log-on and a failed restore meet in the
        // same test below.
        hr = e.hr();
    }
    // A restore that failed is logged; one given up before it changed anything is no failure.
    if (hr != S_OK && hr != S_FALSE)
        log->DodajSzczegol(*entry, client, kOperationFailedStatus);
}

void CBazySvcView::OnHarmonogramDodaj()
{
    if (!CheckRight(kRightBackupSchedule))
        return;
    WarnIfSchedulerStopped();
    // The task must exist before its settings can be edited, so it is added first and taken back
    // below if the editing does not end well.
    HRESULT hr = m_pTaskManager->AddTask(kBackupTaskName);
    if (FAILED(hr)) {
        logFailure("Nie dodano harmonogramu archiwizacji zbiorczej", hr, m_pTaskManager.get(),
                   IComplexBackupTaskManager::iid);
        return;
    }
    hr = m_pTaskManager->EditTask(Instance(), window(), kBackupTaskName);
    if (hr == S_OK) {
        m_bScheduled = true;
        return;
    }
    // Reached for a failure as well as for a cancelled window: the task just added is removed, so
    // none stays without settings, and m_bScheduled keeps its value.
    m_pTaskManager->DeleteTask(kBackupTaskName);
}

void CBazySvcView::OnHarmonogramEdytuj()
{
    if (!CheckRight(kRightBackupSchedule))
        return;
    WarnIfSchedulerStopped();
    // The result changes nothing here: the task exists before and after the editing, so
    // m_bScheduled stays as it is.
    m_pTaskManager->EditTask(Instance(), window(), kBackupTaskName);
}

void CBazySvcView::WarnIfSchedulerStopped()
{
    // The text is set only in the constructor, so the warning returns with each add or edit while
    // this view lives. It informs and does not stop the command.
    if (!m_strSchedulerStopped.empty())
        ui::messageBox(this, m_strSchedulerStopped, "Bazy danych", MB_OK | MB_ICONEXCLAMATION);
}

void CBazySvcView::OnHarmonogramUsun()
{
    if (!CheckRight(kRightBackupSchedule))
        return;
    if (!m_askYesNo("Harmonogram zostanie usunięty!\nWszystkie ustawienia harmonogramu zostaną utracone!\n"
                    "Czy kontynuować?"))
        return;
    const HRESULT hr = m_pTaskManager->DeleteTask(kBackupTaskName);
    // Cleared only once the task is really gone; after a failure editing and deleting stay enabled
    // and the deletion can be tried again.
    if (SUCCEEDED(hr))
        m_bScheduled = false;
    else
        logFailure("Nie usunięto harmonogramu archiwizacji zbiorczej", hr, m_pTaskManager.get(),
                   IComplexBackupTaskManager::iid);
}

} // namespace qx::entara
