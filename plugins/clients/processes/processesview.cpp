/*
 * Lists the clients whose state in one chosen process lies between two bounds, for the host's
 * working period, and sets that state for the selected clients. The filter keeps the process and
 * both bounds; a choice refills the lists that depend on it, and BuildList puts the filter's
 * condition into the list's SQL. The filter's list of lower states is also the source of the
 * states menu, which the view copies to the title's link, the context menu and other menus holding
 * the entry. A command from a copy is looked up in the filter's own menu again, so the copies have
 * to be renewed whenever that list is refilled. Changes come back as frame events, which read the
 * rows again.
 */
#include "plugins/clients/processes/processesview.h"

#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/fill.h"
#include "controls/views/combohyperlink.h"
#include "controls/views/hyperlink.h"
#include "interfaces/office.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/base/format.h"
#include "platform/ui/menu.h"
#include "platform/com/com_error.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/associations.h"
#include "plugins/clients/common/classes.h"
#include "plugins/clients/common/dictionaries.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/tables.h"
#include "plugins/clients/common/textcolumn.h"
#include "plugins/clients/common/userrestriction.h"
#include "plugins/clients/common/wholenumber.h"
#include "plugins/clients/common/linklist.h"
#include "plugins/clients/processes/processlist.h"
#include "plugins/clients/processes/processstate.h"
#include "plugins/clients/services/menus.h"
#include "plugins/clients/services/services.h"
#include "plugins/clients/views/clientprograms.h"

#include <algorithm>
#include <array>

namespace qx::entara {

using com::Variant;
using controls::CFlgDataExchange;
using controls::CVelColInfo;
using controls::kDefaultColor;

namespace {

constexpr UINT kProcessesCaption = 1150;
constexpr UINT kRunLink = 1320;
constexpr const char* kUnsetState = "0. (nieustalony)";
// OnUpdateSetState recognises a menu's entry by this exact text once the ampersands are stripped,
// so it has to agree with the wording in the menu.
constexpr const char* kSetStateEntry = "Ustaw stan realizacji";

// The template of the filter's line and of the title strip, registered once.
void registerProcessesTemplates()
{
    // The static's initialiser runs on the first call alone. The constructors of the filter and of
    // the title both call this function, so whichever comes first registers both templates.
    static const bool registered = [] {
        using controls::RegisterDialogTemplate;
        using controls::TemplateKey;
        constexpr DWORD link = WS_CHILD | WS_VISIBLE | WS_TABSTOP | controls::HLS_MENUTEXT;
        constexpr DWORD label = kFilterLabelStyle;
        // Each rectangle is left, top, width, height, with a gap of 2 between neighbours: the
        // label at 4 is 28 wide and ends at 32, the link starts at 34. A wider control means
        // moving all those to its right.
        RegisterDialogTemplate(TemplateKey(kProcessesFilterTemplate),
                               {"", {400, 14}, WS_CHILD, 8,
                                {{"Static", "Proces:", 1228, {4, 3, 28, 9}, label},
                                 {"vel_combohyperlink", "", kProcessCombo, {34, 3, 90, 9}, link},
                                 {"Static", ", o stanie od:", 1229, {126, 3, 50, 9}, label},
                                 {"vel_combohyperlink", "", kLowerStateCombo, {178, 3, 90, 9}, link},
                                 {"Static", "do:", 1230, {270, 3, 14, 9}, label},
                                 {"vel_combohyperlink", "", kUpperStateCombo, {286, 3, 90, 9}, link}}});
        constexpr DWORD titleLink = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        // The links after the caption stand 5 apart, for example 106 + 72 = 178 and the next at
        // 183. Their control ids are mostly the command ids the view handles, so a changed id
        // needs its handler changed too.
        RegisterDialogTemplate(TemplateKey(kProcessesTitleTemplate),
                               {"", {480, 22}, WS_CHILD, 8,
                                {{"vel_hyperlink", "Procesy", kProcessesCaption, {4, 3, 90, 14}, titleLink},
                                 {"vel_hyperlink", "Ustaw stan realizacji", ID_SET_PROCESS_STATE, {106, 6, 72, 9},
                                  titleLink},
                                 {"vel_hyperlink", "Słownik procesów", ID_PROCESS_DICTIONARY, {183, 6, 57, 9}, titleLink},
                                 {"vel_hyperlink", "Popraw klienta", flg::ID_OBJECT_EDIT, {245, 6, 48, 9}, titleLink},
                                 {"vel_hyperlink", "Pokaż klienta", flg::ID_OBJECT_SHOW, {298, 6, 44, 9}, titleLink},
                                 {"vel_hyperlink", "Dane klienta w QX", ID_DANE_KLIENTA, {347, 6, 66, 9}, titleLink},
                                 {"vel_hyperlink", "Uruchom", kRunLink, {418, 6, 42, 9}, titleLink}}});
        return true;
    }();
    (void)registered;
}

// Every column of the list: read with it, sortable, the option word 4.
CVelColInfo listed(CVelColInfo column)
{
    column.bForceInSQL = 1;
    column.nColOption1 = 0;
    column.nColOption2 = 0;
    column.bAllowSort = 1;
    column.nColOption3 = 4;
    return column;
}

// A text column's heading is centred.
CVelColInfo listedText(std::int32_t id, const char* field, const char* caption, std::int32_t width, bool shown)
{
    CVelColInfo column = listed(textColumn(id, field, caption, width, shown));
    column.nHeaderAlign = controls::vaCenter;
    return column;
}

// A state column's picture, heading and sum are centred.
CVelColInfo stateColumn(ClientStateColumn which, std::int32_t id)
{
    CVelColInfo column = listed(clientStateColumn(which, id));
    column.nSumAlign = controls::vaCenter;
    return column;
}

const controls::CVelListInfo kProcessesViewList{1,  1,  nullptr,    0,  1, 1, 1, 1, 1, 6, 1, 18, 18, 15,
                                                "Atrybuty", kDefaultColor, kDefaultColor, nullptr, nullptr, 1, "", 1};

// The key is the client's, so the row ids that OnSetState gets from the selection can serve
// directly as client ids.
const std::array<controls::CVelTableInfo, 1> kProcessesTables{{{0, 0, 0, "ATR", "", "qkh_Id", nullptr, nullptr, 0, 0}}};

std::vector<CVelColInfo> processesColumns()
{
    // The key column has to stay among the columns although nobody sees it; clearing bAllowShow is
    // what sets it apart from columns that merely start hidden, such as NIP.
    auto hiddenId = listedText(1, "qkh_Id", "qkh_Id", 0, false);
    hiddenId.bAllowShow = 0;
    auto contact = listedText(18, "qpk_Nazwisko", "Osoba kontaktowa", 100, false);
    contact.nImageListIndex = 1;
    auto contactPhone = listedText(19, "qpk_TelefonPodst", "Telefon osoby kontaktowej", 80, false);
    // Set after listedText, because listed() puts this option back to 0 for every column it
    // handles.
    contactPhone.nColOption2 = 1;
    return {hiddenId,
            stateColumn(ClientStateColumn::activity, 2),
            stateColumn(ClientStateColumn::bookkeepingForm, 3),
            stateColumn(ClientStateColumn::payrollForm, 4),
            stateColumn(ClientStateColumn::linkStatus, 5),
            listedText(6, "qkh_NazwaPelna", "Klient", 100, true),
            listedText(7, "qkh_Nazwa", "Nazwa podmiotu", 800, false),
            listedText(8, "qkh_NIP", "NIP", 80, false),
            listedText(9, "qkh_Miejscowosc", "Miejscowość", 100, true),
            listedText(10, "qkh_Kod", "Kod pocztowy", 100, false),
            listedText(11, "qkh_Adres", "Adres", 100, true),
            listedText(12, "qkh_Wojewodztwo", "Województwo", 100, false),
            listedText(13, "qkh_Panstwo", "Państwo", 100, false),
            listedText(14, "qkh_UrzadSkarbowy", "Urząd skarbowy", 100, false),
            listedText(15, "qkh_Telefon", "Telefon", 80, false),
            listedText(16, "qkh_EMail", "E-mail", 100, false),
            listedText(17, "qgkh_Nazwa", "Grupa", 100, false),
            contact,
            contactPhone,
            listedText(20, "qat_Nazwa", "Proces", 100, true),
            listedText(21, "qst_Nazwa", "Stan realizacji procesu", 100, true)};
}

void insertUnset(QWidget* combo)
{
    // Placed at position 0, ahead of the process's states, so it is the front entry that
    // selectOrFallBack takes by default and the first command of the states menu.
    addLinkEntry(combo, kUnsetState, kNoneId, 0);
}

// Selects `stored` when the list holds it, else the entry at `fallback` (its data becomes the value).
void selectOrFallBack(QWidget* combo, long& stored, bool last)
{
    // `last` picks the fallback: the last entry when true, the first when false. With entries
    // kNoneId, 11, 12 and a stored 15, the value becomes 12 or kNoneId. As `stored` is a reference
    // to the filter's member, the fallback is also what the next query and the saved settings use.
    // An empty list leaves the value alone and selects nothing.
    const auto ids = linkEntryIds(combo);
    if (ids.empty())
        return;
    if (std::find(ids.begin(), ids.end(), stored) == ids.end())
        stored = last ? ids.back() : ids.front();
    selectLinkEntry(combo, stored);
}

} // namespace

// The three values start as kAnyId, which stands for no choice yet: where a list does not hold it,
// the first fill replaces it with the first process, the lowest state and the highest state.
CAtrybutyFilterDlg::CAtrybutyFilterDlg(QWidget* parent)
    : CFlgFilterDlg(kProcessesFilterTemplate, parent), m_nProcess(kAnyId), m_nLowerState(kAnyId),
      m_nUpperState(kAnyId)
{
    registerProcessesTemplates();
    for (UINT control : {UINT(kProcessCombo), UINT(kLowerStateCombo), UINT(kUpperStateCombo)})
        addHandler(control, control, ui::notifyCommandCode(controls::HLN_COMMAND), [this](ui::CommandMessage& m) {
            const auto* choice = reinterpret_cast<const controls::NMCHLSELECT*>(m.notify);
            // The cast through a signed 32-bit number keeps negative ids negative: item data
            // 0xFFFFFFFF arrives as -1, not as 4294967295.
            OnChoice(m.id, long(std::int32_t(choice->dwItemData)));
            return true;
        });
}

// The choices form a chain: the process decides both state lists, the lower state decides the
// upper list, the upper state decides nothing further. The member is set before the refill because
// the queries read it.
void CAtrybutyFilterDlg::OnChoice(UINT control, long chosen)
{
    CFlgDataExchange dx = MakeExchange();
    if (control == kProcessCombo) {
        m_nProcess = chosen;
        // The lower list goes first: filling it may replace m_nLowerState, and the query for the
        // upper list depends on that value. States of the former process are missing from the new
        // lists and fall back, while an unset lower state is in every list and stays.
        FillStatesFrom(dx);
        FillStatesTo(dx);
    } else if (control == kLowerStateCombo) {
        m_nLowerState = chosen;
        FillStatesTo(dx);
    } else {
        m_nUpperState = chosen;
    }
    SetModified(true);
}

void CAtrybutyFilterDlg::FillProcesses(CFlgDataExchange& dx)
{
    fillLinkList(ui::dialogItem(this, kProcessCombo), m_pConnection,
                 "SELECT qat_Id,qat_Nazwa FROM qsl_Atrybut ORDER BY qat_Nazwa", {"qat_Id", "%1!ls!", {"qat_Nazwa"}});
    // Remembered beforehand, because selectOrFallBack overwrites m_nProcess when the list no
    // longer holds it; the comparison below is how that is noticed.
    const long stored = m_nProcess;
    selectOrFallBack(ui::dialogItem(this, kProcessCombo), m_nProcess, false);
    // States kept for another process (none at all in an office without processes, or one since
    // deleted) say nothing of this one: its lists start from their defaults.
    if (m_nProcess != stored) {
        m_nLowerState = kAnyId;
        m_nUpperState = kAnyId;
    }
}

void CAtrybutyFilterDlg::FillStatesFrom(CFlgDataExchange& dx)
{
    // The entry text joins position and name, so position 2 named "zaksięgowane" reads "2.
    // zaksięgowane".
    fillLinkList(ui::dialogItem(this, kLowerStateCombo), m_pConnection,
                        base::format("SELECT qst_Id,qst_Nazwa,qst_Pozycja FROM qsl_AtrybutStan WHERE qst_IdAtrybut=%d "
                                     "ORDER BY qst_Pozycja",
                                     int(m_nProcess)),
                        {"qst_Id", "%1!ld!. %2!ls!", {"qst_Pozycja", "qst_Nazwa"}});
    QWidget* combo = ui::dialogItem(this, kLowerStateCombo);
    // Added before the selection, so that a stored kNoneId is found in the list and not replaced.
    insertUnset(combo);
    selectOrFallBack(combo, m_nLowerState, false);
    // The menu is built from this list because it holds every state of the process; the upper list
    // is cut off below the chosen lower state.
    BuildStatesMenu();
}

void CAtrybutyFilterDlg::FillStatesTo(CFlgDataExchange& dx)
{
    // Offers only states at or above the lower one: with positions 1, 2, 3 and the lower state at
    // 2, it lists 2 and 3. When the lower id matches no state, as with kNoneId, the position
    // comparison yields nothing and the NOT EXISTS branch lets all the process's states through.
    fillLinkList(ui::dialogItem(this, kUpperStateCombo), m_pConnection,
                        base::format("SELECT qst_Id,qst_Nazwa,qst_Pozycja FROM qsl_AtrybutStan WHERE qst_IdAtrybut=%d "
                                     "AND (qst_Pozycja>=(SELECT qst_Pozycja FROM qsl_AtrybutStan WHERE qst_Id=%d) OR "
                                     "NOT EXISTS(SELECT qst_Pozycja FROM qsl_AtrybutStan WHERE qst_Id=%d)) "
                                     "ORDER BY qst_Pozycja",
                                     int(m_nProcess), int(m_nLowerState), int(m_nLowerState)),
                        {"qst_Id", "%1!ld!. %2!ls!", {"qst_Pozycja", "qst_Nazwa"}});
    QWidget* combo = ui::dialogItem(this, kUpperStateCombo);
    // The unset state ranks below every position, so it can be the upper bound only when it is the
    // lower bound as well.
    if (m_nLowerState == kNoneId)
        insertUnset(combo);
    // Falls back to the last entry, which gives the widest range: if the upper bound was unset and
    // the lower one is raised to position 2, the upper bound moves to the process's highest state.
    selectOrFallBack(combo, m_nUpperState, true);
}

void CAtrybutyFilterDlg::BuildStatesMenu()
{
    m_statesMenu.clear();
    QWidget* combo = ui::dialogItem(this, kLowerStateCombo);
    const auto ids = linkEntryIds(combo);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        QAction* action = m_statesMenu.addAction(QString::fromStdString(linkEntryText(combo, int(i))));
        // The command id follows the position, so ID_SET_PROCESS_STATE itself is the unset state
        // and the next id is the first real state. The entries have to fit in the range up to
        // ID_SET_PROCESS_STATE_LAST, which the view handles. The state's id travels in the
        // action's data, since the same command means another state after a refill.
        ui::setCommandId(action, ID_SET_PROCESS_STATE + UINT(i));
        action->setData(qlonglong(ids[i]));
    }
    // Tells SyncStatesMenu that the copies are out of date; it is cleared there once they have
    // been renewed.
    m_bStatesMenuRebuilt = true;
}

void CAtrybutyFilterDlg::OnLoadData(CFlgDataExchange& dx)
{
    // The same order as after a choice, since each list is queried with the value the one before
    // it settled on.
    FillProcesses(dx);
    FillStatesFrom(dx);
    FillStatesTo(dx);
    ui::sendMessage(ui::dialogItem(this, kProcessCombo), controls::CHLM_SETVISIBLEITEMS, 20, 0);
    for (UINT control : {UINT(kLowerStateCombo), UINT(kUpperStateCombo)})
        ui::sendMessage(ui::dialogItem(this, control), controls::CHLM_REMOVENEUTRAL, WPARAM(std::int32_t(kNoneId)), 0);
}

void CAtrybutyFilterDlg::OnFrameEvent(REFGUID id)
{
    // Only a change of the process dictionary or the general notice GUID_NULL refills the lists,
    // and only once the links exist to be filled.
    if (!isCreated() || (id != CLSID_CoQvSlAtrybuty && id != GUID_NULL))
        return;
    CFlgDataExchange dx = MakeExchange();
    FillProcesses(dx);
    FillStatesFrom(dx);
    FillStatesTo(dx);
    // The links took new texts without a choice: each is made as wide as its text again (a link
    // laid out while its list was empty would stay too narrow to show one).
    LayOutLine(ui::dialogItem(this, kProcessCombo));
    SetModified(true);
}

void CAtrybutyFilterDlg::OnSaveData(CFlgDataExchange& dx)
{
    m_nProcess = chosenLinkEntry(ui::dialogItem(this, kProcessCombo), m_nProcess);
    m_nLowerState = chosenLinkEntry(ui::dialogItem(this, kLowerStateCombo), m_nLowerState);
    m_nUpperState = chosenLinkEntry(ui::dialogItem(this, kUpperStateCombo), m_nUpperState);
}

// Works from the members, not from the links, so it also answers before the window is created,
// with the starting values or those read by LoadFilterCfg.
std::string CAtrybutyFilterDlg::GetWhere()
{
    // Without a process no row has its process: nothing is listed.
    return processStateRangeWhere(m_nProcess, m_nLowerState, m_nUpperState);
}

bool CAtrybutyFilterDlg::LoadFilterCfg(IStream* stream)
{
    // The order of the three values is the stored format and has to match SaveFilterCfg. A stream
    // that ends early is no failure: with 8 bytes the process and the lower state are read and the
    // upper state keeps its value.
    for (long* value : {&m_nProcess, &m_nLowerState, &m_nUpperState}) {
        // Stored as 32 bits whatever the size of long, which differs between platforms.
        std::int32_t raw = 0;
        ULONG read = 0;
        // A stream may report success and still deliver fewer bytes, so the count is checked as
        // well as the result.
        if (FAILED(stream->Read(&raw, sizeof raw, &read)) || read != sizeof raw)
            break;
        *value = raw;
    }
    return true;
}

bool CAtrybutyFilterDlg::SaveFilterCfg(IStream* stream)
{
    // Brings the links' current choices into the members first; without a window the members
    // already are the settings.
    if (isCreated())
        SaveData();
    for (long value : {m_nProcess, m_nLowerState, m_nUpperState}) {
        const std::int32_t raw = std::int32_t(value);
        if (FAILED(stream->Write(&raw, sizeof raw, nullptr)))
            return false;
    }
    return true;
}

CAtrybutyTitleWnd::CAtrybutyTitleWnd(QWidget* parent) : CFlgTitleWnd(kProcessesTitleTemplate, parent)
{
    registerProcessesTemplates();
    m_nCaptionId = kProcessesCaption;
    AddCommandLinks({ID_PROCESS_DICTIONARY, ID_DANE_KLIENTA});
}

bool CAtrybutyTitleWnd::onInitDialog()
{
    if (!CFlgTitleWnd::onInitDialog())
        return false;
    // The link is given the address of m_statesMenu once. Later changes refill that same menu, so
    // it must stay the same object as long as the link exists.
    ui::sendMessage(ui::dialogItem(this, ID_SET_PROCESS_STATE), controls::HLM_SETMENU, WPARAM(&m_statesMenu),
                    LPARAM(controls::NoMenuSel));
    // The member keeps the whole loaded menu alive, because the run link receives only a bare
    // pointer to one of its submenus. If any part is not found, the link goes without a menu and
    // the title still opens.
    m_pMenu = LoadEntaraMenu(kMenuContext);
    QAction* programs = m_pMenu ? ui::menuItemAt(m_pMenu.get(), kContextUruchom) : nullptr;
    if (QWidget* link = ui::dialogItem(this, kRunLink); link && programs && programs->menu())
        ui::sendMessage(link, flg::WM_FLG_LINKSETMENU, reinterpret_cast<WPARAM>(programs->menu()), 0);
    return true;
}

CAtrybutySvcView::CAtrybutySvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance)
    // "Popraw klienta" and "Pokaż klienta" on the row's client; "Dodaj" and "Usuń" do nothing here.
    : CFlgGridView(service, frame, instance, {flg::RecordCommand::Edit, flg::RecordCommand::Show}),
      m_wndFilter(nullptr), m_wndTitle(nullptr), m_nClientKind(kAnyId),
      m_pList(ado::Recordset::create()), m_nUserRestriction(kNoneId)
{
    m_aItem[0].clsid = kPodmiot.clsid;
    m_strSection = "Tarvik.Procesy";
    m_strHelpTopic = "Procesy";
    // Static, so the pointers passed to SetConfig stay valid however long the list uses them; all
    // views of this kind share the one set of columns.
    static const std::vector<CVelColInfo> columns = processesColumns();
    m_wndList.SetConfig(&kProcessesViewList, columns.data(), int(columns.size()), kProcessesTables.data(),
                        int(kProcessesTables.size()), instance, m_strSection.c_str());
    // The recordset is still closed here; BuildList later opens this same object.
    m_wndList.SetMainRecordset(m_pList);
    m_nUserRestriction = GetUserRestriction(instance);
    // May be empty; BuildList then leaves the recordset unopened.
    m_pConnection = interfaces::OfficeConnectionIfAny(instance);
    // The services the frame's configuration associates with the view, for its caption.
    LoadAssocServices(instance, kAtrybutySvc.progId);
    onCommandRange(ID_SET_PROCESS_STATE, ID_SET_PROCESS_STATE_LAST, [this](UINT id) { OnSetState(id); });
    onUpdateRange(ID_SET_PROCESS_STATE, ID_SET_PROCESS_STATE_LAST,
                  [this](ui::CommandUpdate& update) { OnUpdateSetState(update); });
    // The filter's states menu is still empty at this point, so the submenu has no entries;
    // SyncStatesMenu builds the context menu again once the filter has its states.
    SetContextMenu();
    // The current row's client in its sibling programs.
    onCommand(ID_PROCESS_DICTIONARY, [this] { OpenDictionary(CLSID_CoAdministracja, Variant(std::int32_t(kDictionaryProcesses))); });
    onCommand(ID_DANE_KLIENTA, [this] {
        if (const long id = CurrentRowClient(*this); id != kNoneId)
            OpenClientCompanyData(Instance(), this, id);
    });
    onCommandRange(ID_URUCHOM_FIRST, ID_URUCHOM_LAST, [this](UINT command) {
        if (const long id = CurrentRowClient(*this); id != kNoneId)
            StartClientProgram(Instance(), this, id, ProgramOfCommand(command));
    });
    onUpdate(ID_DANE_KLIENTA, [this](ui::CommandUpdate& update) { m_wndList.OnUpdateSvcCmds(update, TRUE); });
    onUpdateRange(ID_URUCHOM_FIRST, ID_URUCHOM_LAST,
                  [this](ui::CommandUpdate& update) { m_wndList.OnUpdateSvcCmds(update, TRUE); });
}

HRESULT CAtrybutySvcView::OpenAssociation(REFCLSID clsid, const Variant& params)
{
    return OpenClientAssociation(Frame(), clsid, params, CurrentRowClient(*this));
}

QWidget* CAtrybutySvcView::GetTitleWnd()
{
    // Made on the first request and kept as a member, so the returned pointer belongs to the view
    // and must not be deleted by the caller.
    if (!m_wndTitle.isCreated()) {
        m_wndTitle.SetAssociations(this);
        m_wndTitle.Create(this);
    }
    return &m_wndTitle;
}

QWidget* CAtrybutySvcView::GetFilterWnd()
{
    if (!m_bFilterCreated) {
        // Set before Create, so that a request arriving while the window is being created does not
        // create it a second time.
        m_bFilterCreated = true;
        // The connection has to be there before the window, as the filter's lists are filled over
        // it.
        m_wndFilter.SetConnection(m_pConnection);
        m_wndFilter.Create(this);
    }
    return &m_wndFilter;
}

// The class id is ignored: the number alone says which dictionary to open.
void CAtrybutySvcView::OpenDictionary(REFCLSID, const Variant& number)
{
    const DictionaryOpening opening = OpenOfficeDictionary(Frame(), Instance(), number);
    if (FAILED(opening.hr))
        ShowError(this, opening.hr, opening.object.get(), IAdministracja::iid);
}

bool CAtrybutySvcView::LoadViewConfig(IStream* stream, long)
{
    // No stream means no stored settings, which counts as success and leaves the filter's values
    // as they are.
    return !stream || m_wndFilter.LoadFilterCfg(stream);
}

bool CAtrybutySvcView::SaveViewConfig(IStream* stream)
{
    return m_wndFilter.SaveFilterCfg(stream);
}

// A client has to meet the filter's range, the client kind last announced by the frame and the
// user's own restriction.
std::string CAtrybutySvcView::GetUserWhere()
{
    std::string where = m_wndFilter.GetWhere();
    AppendWhere(where, GetClientKindWhere(unsigned(m_nClientKind)));
    AppendWhere(where, GetUserClientsWhere(m_nUserRestriction));
    return where;
}

void CAtrybutySvcView::BuildList()
{
    if (const auto period = com::ComPtr<IFlgInstance>(Instance()).tryAs<IQvOkres>()) {
        // Both values are read into locals and taken over together, so a failed month cannot leave
        // a new year beside an old month. If the host gives no period, the former one stays.
        long year = m_nYear, month = m_nMonth;
        if (SUCCEEDED(period->GetRok(&year)) && SUCCEEDED(period->GetMiesiac(&month))) {
            m_nYear = int(year);
            m_nMonth = int(month);
        }
    }
    if (!m_pConnection)
        return;
    // ADO refuses to open a recordset that is already open, and this one is reused for every
    // reading.
    if (m_pList->state() == ado::adStateOpen)
        m_pList->close();
    // The rows must be held on the client's side, or the recordset could not be cut off from its
    // connection below and still be read.
    m_pList->setCursorLocation(ado::adUseClient);
    m_pList->open(processListSql(m_nYear, m_nMonth, GetUserWhere()), m_pConnection, ado::adOpenStatic,
                  ado::adLockReadOnly);
    m_pList->setActiveConnection(nullptr);
}

// On failure the user sees the error and the list is not given the recordset; CreateBars, in
// contrast, passes over the error and goes on building the view.
void CAtrybutySvcView::RebuildRows()
{
    try {
        BuildList();
    } catch (const base::Error& e) {
        flg::FlgShowComError(Instance(), this, e.hr(), nullptr, GUID_NULL);
        return;
    }
    m_wndList.ReplaceMainRecordset(m_pList, 1);
}

bool CAtrybutySvcView::CreateBars()
{
    if (!CFlgServiceView::CreateBars())
        return false;
    try {
        BuildList();
    } catch (const base::Error&) {
        // The grid says why it is empty.
    }
    // The filter may have filled its lists by now, so the copies are brought up to date before the
    // grid appears.
    SyncStatesMenu();
    if (!CreateGridContainer())
        return false;
    m_wndList.ReplaceMainRecordset(m_pList, 1);
    return true;
}

void CAtrybutySvcView::RefreshData()
{
    RebuildRows();
    SyncStatesMenu();
    m_wndList.SetSubTitle(controls::VelGetWindowText(&m_wndFilter).c_str());
}

// Each menu gets actions of its own with the same text, command id and data. Sharing the filter's
// actions would empty the copies whenever the filter clears its menu.
void CAtrybutySvcView::CopyStatesMenu(QMenu& target)
{
    target.clear();
    for (QAction* source : m_wndFilter.StatesMenu().actions()) {
        QAction* copy = target.addAction(source->text());
        ui::setCommandId(copy, ui::commandId(source));
        copy->setData(source->data());
    }
}

void CAtrybutySvcView::SyncStatesMenu()
{
    if (!m_wndFilter.m_bStatesMenuRebuilt)
        return;
    CopyStatesMenu(m_wndTitle.m_statesMenu);
    // Menus that were destroyed in the meantime left null pointers here; they are dropped first
    // because the loop below dereferences each one.
    std::erase_if(m_menuStates, [](const QPointer<QMenu>& states) { return states.isNull(); });
    for (const QPointer<QMenu>& states : m_menuStates)
        CopyStatesMenu(*states);
    // The context menu is not among m_menuStates, so it is loaded and handed to the list anew.
    SetContextMenu();
    m_wndFilter.m_bStatesMenuRebuilt = false;
}

void CAtrybutySvcView::SetContextMenu()
{
    // The loaded menu is owned here and ends with this method, so the list has to take what it
    // needs during SetViewAppendMenu. If the submenu is not found, the list keeps the menu it had.
    std::unique_ptr<QMenu> menu = LoadEntaraMenu(kMenuContext);
    QAction* commands = menu ? ui::menuItemAt(menu.get(), kContextAtrybuty) : nullptr;
    if (!commands || !commands->menu())
        return;
    auto* states = new QMenu(commands->menu());
    CopyStatesMenu(*states);
    // The entry is found by position: the first one in the submenu is the one that opens the
    // states.
    QAction* entry = ui::menuItemAt(commands->menu(), 0);
    entry->setText(QString::fromUtf8(kSetStateEntry));
    entry->setMenu(states);
    m_wndList.SetViewAppendMenu(commands->menu(), ID_PODMIOT_POPRAW);
}

void CAtrybutySvcView::OnUpdateSetState(ui::CommandUpdate& update)
{
    // Comes first, because the entry's enabled state, tested further down, is the outcome of this
    // call.
    m_wndList.OnUpdateSvcCmds(update, FALSE);
    // A menu's own "Ustaw stan realizacji" would set the first state, "0. (nieustalony)": with a
    // current row it opens the states instead, without one it stays grey.
    if (!update.menu || update.id != ID_SET_PROCESS_STATE)
        return;
    // value() gives null for an index outside the menu, which the next test catches.
    QAction* entry = update.menu->actions().value(int(update.index));
    // The command id alone is not enough: the copied "0. (nieustalony)" entry carries the same id
    // and must remain a plain command.
    if (!entry || controls::StripMnemonicAmpersands(entry->text().toStdString()) != kSetStateEntry)
        return;
    // The entry stands for its states, not for a command of its own: it loses its mnemonic.
    entry->setText(QString::fromUtf8(kSetStateEntry));
    // Made once per menu: the menu asks again each time it opens, and the states follow their list
    // through SyncStatesMenu.
    if (!entry->isEnabled() || entry->menu())
        return;
    // A child of the menu it opens from, so it is destroyed with it; the QPointer kept in
    // m_menuStates then turns null.
    auto* states = new QMenu(update.menu);
    CopyStatesMenu(*states);
    entry->setMenu(states);
    m_menuStates.emplace_back(states);
}

void CAtrybutySvcView::OnSetState(UINT command)
{
    std::vector<long> clients;
    m_wndList.GetSelectedRowIDs(clients);
    if (clients.empty())
        return;
    com::Bstr refusal;
    // Checked once for the whole selection, before anything is written, so a refusal leaves every
    // client unchanged.
    if (FAILED(Instance()->CheckRight(kRightProcessState, &refusal))) {
        Instance()->ShowRightDenied(kRightProcessState, this);
        return;
    }
    const auto actions = m_wndFilter.StatesMenu().actions();
    // The command is resolved in the filter's current menu, not in the copy that was clicked; an
    // id without an entry there does nothing.
    const auto entry = std::find_if(actions.begin(), actions.end(),
                                    [command](QAction* action) { return ui::commandId(action) == command; });
    if (entry == actions.end())
        return;
    const long state = long((*entry)->data().toLongLong());
    auto processState = com::makeObject<CCoAtrybutStan>();
    if (FAILED(processState->Init(Instance())))
        return;
    for (long client : clients) {
        // The period is the one BuildList last settled on and the process is the filter's, so the
        // state goes to what the list shows. A failure is reported for its client and the
        // remaining clients are still handled. The rows are not read again here but in
        // OnFrameEvent, when the change is announced.
        const HRESULT hr = processState->Ustaw(m_nYear, m_nMonth, client, m_wndFilter.m_nProcess, state, psSame);
        if (FAILED(hr))
            flg::FlgShowComError(Instance(), this, hr, static_cast<IAtrybutStan*>(processState.get()),
                                 IAtrybutStan::iid);
    }
}

HRESULT CAtrybutySvcView::OnFrameEvent(REFGUID id, long kind, const Variant& data)
{
    // Within the frame's round of changes the list is read once, after the filter has refilled.
    if (id == IQvOkres::iid && kind == 0) {
        // The event may carry a client kind; data of another type keeps the former kind, and the
        // refresh follows in either case.
        if (data.vt() == VT_I4)
            m_nClientKind = data.get<VT_I4>();
        RequestRefreshData();
    } else if (id == kPodmiot.clsid) {
        // The base reaction below places the changed client on its row: the list must hold the
        // row already, not only at the end of the round.
        RefreshData();
    } else if (id == GUID_NULL && kind == 0) {
        RequestRefreshData();
    } else if (id == IAtrybutStan::iid && kind == 0 &&
               (ChangeStandsForSeveral() || wholeNumber(data) == m_wndFilter.m_nProcess)) {
        // Held back for several processes, the change may be the filter's process's too.
        RebuildRows();
    }
    // Passed on for every event, since the filter itself decides which ones concern its lists. The
    // base class comes last, when the rows and the filter are up to date.
    m_wndFilter.OnFrameEvent(id);
    return CFlgGridView::OnFrameEvent(id, kind, data);
}

template <>
flg::CFlgServiceView* CCoAtrybutySvc::CreateViewObject()
{
    return new CAtrybutySvcView(this, Frame(), Instance());
}

} // namespace qx::entara
