/*
 * Shows the operation log as a grid with a line of filter links and a title line of commands. The
 * filter window keeps a LogFilterState: choosing a period or a user updates it and marks the
 * filter modified, and GetWhere() turns it into the list's condition. The view creates its title
 * and filter windows when they are first asked for, and stores the filter's state as its own
 * configuration. Before the grid is created or refreshed, the view marks the interrupted
 * operations, so that the rows read afterwards show it.
 */
#include "plugins/reports/log/logview.h"

#include "controls/cells/datedialogs.h"
#include "controls/core/dateonly.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/views/combohyperlink.h"
#include "controls/views/hyperlink.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "plugins/reports/common/classes.h"
#include "plugins/reports/common/columns.h"
#include "plugins/reports/log/raport.h"
#include "plugins/reports/log/raportdlg.h"

#include <QtCore/QtGlobal>

#include <array>

namespace qx::vantel {

using com::OleDateTime;
using com::Variant;
using controls::kDefaultColor;

namespace {

constexpr UINT MB_YESNO = 0x4, MB_ICONQUESTION = 0x20, MB_DEFBUTTON2 = 0x100;
constexpr UINT kUserListRows = 24;

void registerTemplates()
{
    // The static runs the registration once, on the first call. Both window classes call this from
    // their constructors, so either may come first, and the templates exist before Create() is
    // called on the windows.
    static const bool registered = [] {
        using controls::RegisterDialogTemplate;
        using controls::TemplateKey;
        constexpr DWORD label = WS_CHILD | WS_VISIBLE;
        constexpr DWORD link = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        RegisterDialogTemplate(TemplateKey(kLogFilterTemplate),
                               {"", {400, 14}, WS_CHILD, 8,
                                {{"Static", "Raporty wykonane w okresie:", 7101, {4, 3, 96, 9}, label},
                                 {"vel_combohyperlink", "", kLogPeriodLink, {102, 3, 80, 9},
                                  link | controls::HLS_RESELECT},
                                 {"Static", ", dla zadań wykonanych przez użytkownika:", 7105, {184, 3, 140, 9}, label},
                                 {"vel_combohyperlink", "", kLogUserLink, {326, 3, 70, 9},
                                  link | controls::HLS_MENUTEXT}}});
        RegisterDialogTemplate(TemplateKey(kLogTitleTemplate),
                               {"", {400, 22}, WS_CHILD, 8,
                                {{"vel_hyperlink", "Raporty", kLogCaption, {4, 3, 90, 14}, link},
                                 {"vel_hyperlink", "Pokaż", ID_RAPORT_POKAZ, {120, 6, 30, 9}, link},
                                 {"vel_hyperlink", "Usuń", ID_RAPORT_USUN, {154, 6, 30, 9}, link}}});
        return true;
    }();
    (void)registered;
}

struct PeriodEntry {
    const char* text;
    std::int32_t kind;
};

// The period list; the empty entries are separators.
constexpr PeriodEntry kPeriods[] = {
    {"(nieokreślony)", kPeriodAny},  {"", kPeriodAny},
    {"bieżący dzień", kPeriodToday}, {"bieżący tydzień", kPeriodWeek},
    {"bieżący miesiąc", kPeriodMonth}, {"bieżący kwartał", kPeriodQuarter},
    {"bieżący rok", kPeriodYear},    {"", kPeriodAny},
    {"dowolny miesiąc", kPeriodChosenMonth}, {"dowolny okres", kPeriodRange},
};

const controls::CVelListInfo kLogList{1, 1, nullptr, 0, 1, 1, 1, 1, 1, 2, 0, 18, 18, 15,
                                      "Raporty", kDefaultColor, kDefaultColor, nullptr, nullptr, 1, "", 1};

// The second table joins the users to the log through qrp_IdUzytkownik. Its id 1 is the table
// number the user column below gives, since that column reads quz_ fields.
const std::array<controls::CVelTableInfo, 2> kLogTables{{
    {0, 0, 0, "RAPORT", "qrp_Raport", "qrp_Id", "", "", 0, 0},
    {1, 1, 0, "UZYTKOWNIK", "qpd_Uzytkownik", "quz_Id", "qrp_IdUzytkownik", "", 1, 0},
}};

// The date is centred, in its cells and in the sum row.
controls::CVelColInfo centred(controls::CVelColInfo column)
{
    column.nCellAlign = column.nSumAlign = controls::vaCenter;
    return column;
}

// The id column has width 0 and is not shown, but listColumn forces it into the SQL, so the rows
// still carry their ids. keeping() puts 4 where listColumn gives 3 to a column that is no amount.
// The user column is an expression, so it also needs a sort text: its own alias.
const std::array<controls::CVelColInfo, 5> kLogColumns{
    keeping(listColumn({1, "qrp_Id", "qrp_Id", 0, false}), 4),
    keeping(centred(listColumn({2, "qrp_Data", "Data", 40, true})), 4),
    keeping(listColumn({3, "qrp_Operacja", "Operacja", 100, true}), 4),
    keeping(listColumn({4, "qrp_Okres", "Okres", 60, true}), 4),
    keeping(listColumn({5, "quz_Nazwisko || ' ' || quz_Imie AS qrp_Uzytkownik", "Użytkownik", 70, true, 1,
                        "qrp_Uzytkownik", "Uzytkownik"}),
            4),
};

void addEntry(QWidget* link, const std::string& text, std::int32_t data)
{
    const LRESULT index = ui::sendMessage(link, controls::LB_ADDSTRING, 0, ui::toLParam(text.c_str()));
    // A negative index means the text was not added, so there is no entry to hold the data.
    if (index >= 0)
        ui::sendMessage(link, controls::LB_SETITEMDATA, WPARAM(index), LPARAM(data));
}

// Chooses the entry holding `data`; false when none does.
bool selectEntry(QWidget* link, std::int32_t data)
{
    const LRESULT count = ui::sendMessage(link, LB_GETCOUNT, 0, 0);
    // The first match wins, which matters for kPeriodAny: the separators carry that value too, and
    // the search must stop at "(nieokreślony)" at index 0, not at the empty entry after it.
    for (LRESULT i = 0; i < count; ++i)
        if (std::int32_t(ui::sendMessage(link, controls::LB_GETITEMDATA, WPARAM(i), 0)) == data) {
            ui::sendMessage(link, controls::LB_SETCURSEL, WPARAM(i), 0);
            return true;
        }
    return false;
}

// Gives the data of the selected entry, or `none` when nothing is selected. The callers differ in
// what that means: no user for the user link, the kind already kept for the period link.
std::int32_t chosenEntry(QWidget* link, std::int32_t none)
{
    const LRESULT index = ui::sendMessage(link, LB_GETCURSEL, 0, 0);
    return index < 0 ? none : std::int32_t(ui::sendMessage(link, controls::LB_GETITEMDATA, WPARAM(index), 0));
}

const char* periodEntryText(std::int32_t kind)
{
    // Separators share kPeriodAny with a real entry, so empty texts are passed over. A kind that
    // is not in the list gets the text of the first entry.
    for (const PeriodEntry& entry : kPeriods)
        if (entry.kind == kind && *entry.text)
            return entry.text;
    return kPeriods[0].text;
}

} // namespace

std::unique_ptr<QMenu> LoadLogMenu(UINT id)
{
    // The caller owns the bar, and the bar owns the popup. The part after the tab only displays a
    // key: Enter itself is bound in the view's constructor.
    auto bar = std::make_unique<QMenu>();
    QMenu* popup = bar->addMenu(QString::fromUtf8(id == kLogMenuService ? "&Raport" : "Raport"));
    ui::setCommandId(popup->addAction(QString::fromUtf8("Po&każ\tEnter")), ID_RAPORT_POKAZ);
    ui::setCommandId(popup->addAction(QString::fromUtf8("&Usuń\tDelete")), ID_RAPORT_USUN);
    return bar;
}

std::string DeleteQuestion(std::size_t count)
{
    return count == 1 ? "Czy na pewno usunąć wybraną pozycję?" : "Czy na pewno usunąć wybrane pozycje?";
}

CRaportyFilterDlg::CRaportyFilterDlg(IFlgInstance* instance, QWidget* parent)
    : CFlgFilterDlg(kLogFilterTemplate, parent), m_state(LogFilterState::initial(OleDateTime::now())),
      m_pInstance(instance)
{
    registerTemplates();
    addHandler(kLogPeriodLink, kLogPeriodLink, ui::notifyCommandCode(controls::HLN_COMMAND),
               [this](ui::CommandMessage& m) {
                   const auto* choice = reinterpret_cast<const controls::NMCHLSELECT*>(m.notify);
                   const bool accepted = OnPeriodChanged(std::int32_t(choice->dwItemData));
                   // Tells the link whether the choice stands: 0 when it was taken, -1 when
                   // OnPeriodChanged() refused it, as after a cancelled dialog.
                   if (m.notifyResult)
                       *m.notifyResult = accepted ? 0 : -1;
                   return true;
               });
    addHandler(kLogUserLink, kLogUserLink, ui::notifyCommandCode(controls::HLN_COMMAND),
               [this](ui::CommandMessage& m) {
                   // A user needs no dialog and cannot be refused, so the choice goes straight
                   // into the state, before SetModified() announces it.
                   m_state.user = std::int32_t(reinterpret_cast<const controls::NMCHLSELECT*>(m.notify)->dwItemData);
                   SetModified(true);
                   return true;
               });
}

// Rebuilds the user list and selects the kept user again by id, not by position, since names may
// have been added or removed. A failed read is only logged, and the entries added so far stay,
// "(dowolny)" at least.
void CRaportyFilterDlg::FillUsers()
{
    QWidget* link = ui::dialogItem(this, kLogUserLink);
    if (!link)
        return;
    link->ensurePolished();
    ui::sendMessage(link, controls::LB_RESETCONTENT, 0, 0);
    addEntry(link, "(dowolny)", kAnyUser);
    try {
        const auto connection = interfaces::RequireOfficeConnection(m_pInstance.get());
        auto users = ado::Recordset::create();
        users->setCursorLocation(ado::adUseClient);
        users->open("SELECT quz_Id,quz_Nazwisko,quz_Imie FROM qpd_Uzytkownik ORDER BY quz_Nazwisko,quz_Imie",
                    connection, ado::adOpenStatic, ado::adLockReadOnly);
        for (; !users->eof(); users->moveNext()) {
            auto& f = users->fields();
            addEntry(link, f["quz_Nazwisko"].value().toText() + " " + f["quz_Imie"].value().toText(),
                     f["quz_Id"].value().converted(VT_I4).get<VT_I4>());
        }
    } catch (const base::Error& e) {
        qWarning("Nie można odczytać listy użytkowników: %s", e.what());
    }
    // If user 7 was kept but is no longer in the list, the filter falls back to kAnyUser, so that
    // the condition and the text shown agree.
    if (!selectEntry(link, m_state.user)) {
        m_state.user = kAnyUser;
        selectEntry(link, kAnyUser);
    }
}

void CRaportyFilterDlg::ShowPeriodText()
{
    if (QWidget* link = ui::dialogItem(this, kLogPeriodLink)) {
        // periodText() uses the entry's text only for kinds without dates of their own; a range
        // reads "od 2024-05-01 do 2024-05-31". The line is laid out afterwards because the length
        // of the text changes.
        ui::setWindowText(link, m_state.periodText(periodEntryText(m_state.kind)));
        LayOutLine(link);
    }
}

// Fills both links from m_state: the entries first, then the selection, which needs them in place.
void CRaportyFilterDlg::OnLoadData(controls::CFlgDataExchange&)
{
    FillUsers();
    QWidget* period = ui::dialogItem(this, kLogPeriodLink);
    if (!period)
        return;
    period->ensurePolished();
    ui::sendMessage(period, controls::LB_RESETCONTENT, 0, 0);
    for (const PeriodEntry& entry : kPeriods)
        addEntry(period, entry.text, entry.kind);
    ui::sendMessage(period, controls::CHLM_SETVISIBLEITEMS, kUserListRows, 0);
    selectEntry(period, m_state.kind);
    // Comes after the selection, because a chosen month or range shows its dates instead of the
    // entry's text.
    ShowPeriodText();
}

void CRaportyFilterDlg::OnSaveData(controls::CFlgDataExchange&)
{
    // With no user selected this stores kNoUser, which where() turns into "qrp_IdUzytkownik IS
    // NULL". Only the user and the kind are read from the links; the bounds stay as
    // OnPeriodChanged() or LoadState() left them.
    m_state.user = chosenEntry(ui::dialogItem(this, kLogUserLink), kNoUser);
    m_state.kind = chosenEntry(ui::dialogItem(this, kLogPeriodLink), m_state.kind);
}

// The arguments carry the dates the dialog opens with and receive the chosen ones. On cancel they
// keep their values and the result is false; AskMonth() works the same way.
bool CRaportyFilterDlg::AskRange(OleDateTime& first, OleDateTime& last)
{
    controls::CDowolnyOkresDlg dialog(this);
    dialog.m_dateFrom = first;
    dialog.m_dateTo = last;
    if (dialog.DoModal() != IDOK)
        return false;
    first = dialog.m_dateFrom;
    last = dialog.m_dateTo;
    return true;
}

bool CRaportyFilterDlg::AskMonth(int& year, int& month)
{
    controls::CDowolnyMiesiacDlg dialog(this);
    dialog.m_nYear = year;
    dialog.m_nMonth = month;
    if (dialog.DoModal() != IDOK)
        return false;
    year = dialog.m_nYear;
    month = dialog.m_nMonth;
    return true;
}

bool CRaportyFilterDlg::OnPeriodChanged(std::int32_t kind)
{
    // The change is made on a copy, so a cancelled dialog or an unknown kind leaves the current
    // filter as it was.
    LogFilterState next = m_state;
    next.kind = kind;
    if (kind == kPeriodRange) {
        // The kept end is 23:59:59 of its day and setRange() adds that span again, so both bounds
        // are cut back to whole days first. Otherwise the end would move a day on each time the
        // range is chosen.
        OleDateTime first = controls::GetDateOnly(0, m_state.from), last = controls::GetDateOnly(0, m_state.to);
        if (!AskRange(first, last))
            return false;
        next.setRange(first, last);
    } else if (kind == kPeriodChosenMonth) {
        // The dialog opens on the month of the current first bound, whichever kind of period set
        // it.
        int year = m_state.from.year(), month = m_state.from.month();
        if (!AskMonth(year, month))
            return false;
        next.setChosenMonth(year, month);
    } else if (kind >= kPeriodToday && kind <= kPeriodYear) {
        // The test above relies on the presets being numbered in one run, 11 to 15; a preset
        // numbered outside it would be refused below.
        next.computePresetBounds(m_clock());
    } else if (kind != kPeriodAny) {
        return false;
    }
    // Stored before the text is shown, as ShowPeriodText() reads m_state. With kPeriodAny the old
    // bounds are kept, so a range chosen later starts from them.
    m_state = next;
    ShowPeriodText();
    SetModified(true);
    return true;
}

void CRaportyFilterDlg::ComputePresetBounds()
{
    m_state.computePresetBounds(m_clock());
}

std::string CRaportyFilterDlg::GetWhere()
{
    // Once the window exists, the links' current choices are saved first. Before that, the initial
    // or loaded state answers.
    if (isCreated())
        SaveData();
    return m_state.where();
}

bool CRaportyFilterDlg::SaveState(IStream* stream)
{
    if (isCreated())
        SaveData();
    const auto bytes = m_state.save();
    return stream && SUCCEEDED(stream->Write(bytes.data(), ULONG(bytes.size()), nullptr));
}

bool CRaportyFilterDlg::LoadState(IStream* stream)
{
    // No stream keeps the present state and counts as success; only a failed read gives false. A
    // read of fewer than 32 bytes also keeps the state, because load() then returns nothing.
    if (!stream)
        return true;
    std::array<std::uint8_t, 32> bytes{};
    ULONG read = 0;
    if (FAILED(stream->Read(bytes.data(), ULONG(bytes.size()), &read)))
        return false;
    if (auto state = LogFilterState::load(bytes.data(), read)) {
        // The recomputation after this touches presets only: a stored range or chosen month keeps
        // the bounds it was saved with.
        m_state = *state;
        // A stored preset means the current day, week, month, quarter or year.
        ComputePresetBounds();
    }
    return true;
}

void CRaportyFilterDlg::OnRefresh(REFGUID clsid)
{
    // Only a change in the personnel dictionary or a refresh of everything, sent as GUID_NULL,
    // concerns the user list.
    if (clsid != CLSID_CoQvSlPersonel && clsid != GUID_NULL)
        return;
    // Before creation there is no list to refill; OnLoadData() fills it. SetModified() follows the
    // refill, which may have changed the chosen user.
    if (isCreated())
        FillUsers();
    SetModified(true);
}

CRaportyTitleWnd::CRaportyTitleWnd(QWidget* parent) : CFlgTitleWnd(kLogTitleTemplate, parent)
{
    registerTemplates();
    m_nCaptionId = kLogCaption;
}

bool CRaportyTitleWnd::onCmdMsg(ui::CommandMessage& message)
{
    // "Usuń" goes to the main window, which routes it to the active service, unless the link
    // keeps the click for itself.
    if (message.id == ID_RAPORT_USUN && message.code == ui::notifyCommandCode(flg::FLG_LINKN_ACTIVATE)) {
        QWidget* link = ui::dialogItem(this, ID_RAPORT_USUN);
        // A result of 0 means the link has no menu of its own to open. The test against `this`
        // covers a title without a parent window, where window() returns the title itself and the
        // command would come back here.
        if (link && ui::sendMessage(link, flg::WM_FLG_LINKGETMENU, 0, 0) == 0)
            if (QWidget* main = window(); main && main != this)
                ui::sendMessage(main, WM_COMMAND, ID_RAPORT_USUN, 0);
        return true;
    }
    return CFlgTitleWnd::onCmdMsg(message);
}

// The filter and title start without a parent, as the view is still being built; they get it from
// Create(this) when first asked for.
CRaportySvcView::CRaportySvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance)
    // Every record command of the list, on the entry object; Enter is "Pokaż", as the list's menu
    // gives it. The entry's dialog saves nothing, so adding or copying an entry writes none.
    : CFlgGridView(service, frame, instance, flg::kAllRecordCommands),
      m_wndFilter(instance, nullptr), m_wndTitle(nullptr), m_pContextMenu(LoadLogMenu(kLogMenuContext))
{
    m_aItem[0].clsid = CLSID_CoRaport;
    m_ownAccel.add({FVIRTKEY, VK_RETURN, ID_RAPORT_POKAZ});
    m_strSection = "Tarvik.Raporty";
    m_wndList.SetConfig(&kLogList, kLogColumns.data(), int(kLogColumns.size()), kLogTables.data(),
                        int(kLogTables.size()), instance, m_strSection.c_str());
    // The list receives a bare pointer while m_pContextMenu keeps ownership, so the menu must live
    // as long as the list may show it.
    m_wndList.SetViewAppendMenu(m_pContextMenu.get(), ID_RAPORT_POKAZ);
    m_wndList.SetIDDefaultAction(ID_RAPORT_POKAZ);
    // The services the frame's configuration associates with the log, for its caption.
    LoadAssocServices(instance, kRaportySvc.progId);
    // Each command waits for a current entry; "Usuń" takes the whole selection, the others one entry.
    for (const flg::RecordCommand command : flg::kRecordCommands) {
        // A command owns a block of kObjectCommandRange ids and the range includes its last id,
        // hence the -1: with a first id of 1000 and a block of 16, it covers 1000 to 1015.
        const UINT first = flg::FirstIdOf(command);
        if (command == flg::RecordCommand::Delete)
            onUpdateRange(first, first + flg::kObjectCommandRange - 1,
                          [this](ui::CommandUpdate& update) { OnUpdateListCmd(update); });
        else
            onUpdateRange(first, first + flg::kObjectCommandRange - 1,
                          [this](ui::CommandUpdate& update) { OnUpdateRecordCmd(update); });
    }
}

QWidget* CRaportySvcView::GetTitleWnd()
{
    if (!m_bTitleCreated) {
        // Set before Create(), so a call that comes back here during creation gets this window
        // instead of creating it a second time. GetFilterWnd() keeps the same order.
        m_bTitleCreated = true;
        m_wndTitle.SetAssociations(this);
        m_wndTitle.Create(this);
    }
    return &m_wndTitle;
}

QWidget* CRaportySvcView::GetFilterWnd()
{
    if (!m_bFilterCreated) {
        m_bFilterCreated = true;
        m_wndFilter.Create(this);
    }
    return &m_wndFilter;
}

// May run before the filter window is created, since LoadState() writes only to m_state and needs
// no links.
bool CRaportySvcView::LoadViewConfig(IStream* stream, long) { return m_wndFilter.LoadState(stream); }

// Having no stream counts as success here, whereas SaveState() by itself returns false for it.
bool CRaportySvcView::SaveViewConfig(IStream* stream) { return !stream || m_wndFilter.SaveState(stream); }

HRESULT CRaportySvcView::OnFrameEvent(REFGUID id, long kind, const Variant& data)
{
    // The filter comes first, so that the refresh requested next works with a user list already
    // brought up to date. The base class still receives the event, whatever its id.
    m_wndFilter.OnRefresh(id);
    if (id == GUID_NULL) // the user's refresh of everything: RefreshData marks the killed runs
        RequestRefreshData();
    return CFlgGridView::OnFrameEvent(id, kind, data);
}

bool CRaportySvcView::CreateGridContainer()
{
    // Must precede the base call, so that the grid's first rows already show the interrupted
    // operations; RefreshData() keeps the same order for later reads.
    MarkInterrupted();
    return CFlgGridView::CreateGridContainer();
}

void CRaportySvcView::RefreshData()
{
    MarkInterrupted();
    CFlgGridView::RefreshData();
}

void CRaportySvcView::MarkInterrupted()
{
    try {
        MarkInterruptedOperations(interfaces::RequireOfficeConnection(Instance()));
    } catch (const base::Error& e) {
        // A failure is logged and goes no further, so the log can still be listed when the marking
        // did not succeed.
        qWarning("Nie można oznaczyć przerwanych operacji w dzienniku: %s", e.what());
    }
}

bool CRaportySvcView::ConfirmDelete(std::size_t count)
{
    // The second button, "No", is the default, so pressing Enter by habit deletes nothing.
    return ui::messageBox(this, DeleteQuestion(count), flg::programName(Instance()),
                          MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CRaportySvcView::DeleteSelected()
{
    // The ids are copied out before anything is deleted, so the loop does not depend on the
    // selection while rows disappear. One question covers them all, and an empty selection asks
    // nothing.
    std::vector<long> ids;
    m_wndList.GetSelectedRowIDs(ids);
    if (ids.empty() || !ConfirmDelete(ids.size()))
        return;
    for (long id : ids)
        DeleteItem(Variant(std::int32_t(id)), flg::ID_OBJECT_DELETE);
}

} // namespace qx::vantel
