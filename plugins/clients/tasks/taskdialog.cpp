/*
 * Moves one task between its record and a dialog with two pages, one for content, deadline and
 * validity, the other for the clients and the process state the task sets. OnLoadData fills the
 * controls from the record and OnSaveData writes them back. The dialog and both pages hold the
 * same CCoZadanie, and a change of the task's type travels through it: the first page writes the
 * new type into the record at once, and the second compares it with its own copy when shown and
 * rebuilds its process lists.
 */
#include "plugins/clients/tasks/taskdialog.h"

#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/fill.h"
#include "framework/plugin/object/propertydlg.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/base/format.h"
#include "platform/ui/datetimepicker.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/tables.h"
#include "plugins/clients/common/textcolumn.h"
#include "plugins/clients/common/userrestriction.h"
#include "plugins/clients/common/variantvalues.h"
#include "plugins/clients/common/wholenumber.h"
#include "plugins/clients/processes/processstate.h"
#include "plugins/clients/tasks/occurrences.h"
#include "plugins/clients/tasks/taskrecord.h"

#include <QtWidgets/QWidget>

#include <array>

namespace qx::entara {

using com::OleDateTime;
using com::Variant;
using controls::CFlgDataExchange;

namespace {

// Ids shared by the templates and the handlers. The bare numbers 1300 to 1313 in the templates
// belong to labels and group boxes that no code here addresses.
enum TaskControls : UINT {
    kTitleLabel = 1266,
    kPagesPlace = 1167,
    kContentEdit = 1231,
    kDayLabel = 1275,
    kDueDateEdit = 1268,
    kTimeEdit = 1269,
    kValidityGroup = 1274,
    kValidityNote = 1222,
    kStartOpen = 1270,
    kStartSet = 1271,
    kEndOpen = 1272,
    kEndSet = 1273,
    kStartDate = 1206,
    kEndDate = 1207,
    kPerformerBox = 1265,
    kClientsPlace = 1151,
};

// Called from all three constructors, so whichever runs first registers the templates; the static
// flag makes the work happen once.
void registerTaskPageTemplates()
{
    static const bool registered = [] {
        using controls::RegisterDialogTemplate;
        using controls::TemplateKey;
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        constexpr DWORD tab = child | WS_TABSTOP;
        constexpr DWORD list = tab | CBS_DROPDOWNLIST | WS_VSCROLL;
        constexpr DWORD radio = tab | BS_AUTORADIOBUTTON;
        // The static kPagesPlace only marks the area inside the tab control where the pages go;
        // the CZadanieDlg constructor passes its id to the base class.
        RegisterDialogTemplate(TemplateKey(kTaskDialog),
                               {"Zadanie", {276, 214}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8,
                                {{"Static", "Tytuł:", kTitleLabel, {7, 9, 30, 9}, child},
                                 {"Edit", "", kTaskTitleControl, {40, 7, 229, 12}, tab | WS_BORDER},
                                 {"SysTabControl32", "", int(flg::kPropertyTabId), {5, 24, 266, 166}, tab},
                                 {"Static", "", kPagesPlace, {9, 40, 258, 146}, child},
                                 {"Button", "OK", IDOK, {111, 195, 50, 14}, tab | BS_DEFPUSHBUTTON},
                                 {"Button", "Anuluj", IDCANCEL, {165, 195, 50, 14}, tab},
                                 {"Button", "Pomoc", 9, {219, 195, 50, 14}, tab}}});
        // kTaskDeadlineControl and kDueDateEdit start at the same point on purpose: UpdateControls
        // shows one of them at a time. WS_GROUP on kStartOpen and kEndOpen begins a new group, so
        // choosing a start does not clear the choice of an end.
        RegisterDialogTemplate(
            TemplateKey(kTaskPageGeneral),
            {"Podstawowe", {258, 146}, WS_CHILD, 8,
             {{"Static", "Treść:", 1300, {4, 6, 44, 9}, child},
              {"Edit", "", kContentEdit, {52, 4, 200, 34}, tab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN},
              {"Static", "Wykonawca:", 1301, {4, 45, 44, 9}, child},
              {"ComboBox", "", kPerformerBox, {52, 43, 120, 120}, list},
              {"Static", "Typ zadania:", 1302, {4, 61, 44, 9}, child},
              {"ComboBox", "", kTaskTypeControl, {52, 59, 80, 60}, list},
              {"Button", "Termin wykonania", 1303, {2, 76, 254, 28}, child | BS_GROUPBOX},
              {"Static", "Dzień:", kDayLabel, {8, 88, 40, 9}, child},
              {"ComboBox", "", kTaskDeadlineControl, {52, 86, 40, 200}, list},
              {"vel_dateedit", "", kDueDateEdit, {52, 86, 70, 12}, tab | WS_BORDER},
              {"Static", "Godzina:", 1304, {140, 88, 34, 9}, child},
              {"SysDateTimePick32", "", kTimeEdit, {176, 86, 40, 12}, tab | ui::DTS_TIMEFORMAT},
              {"Button", "Okres obowiązywania", kValidityGroup, {2, 106, 254, 38}, child | BS_GROUPBOX},
              {"Button", "początek nieokreślony", kStartOpen, {8, 116, 86, 10}, radio | WS_GROUP},
              {"Button", "rozpoczęcie dnia:", kStartSet, {98, 116, 76, 10}, radio},
              {"vel_dateedit", "", kStartDate, {176, 115, 70, 12}, tab | WS_BORDER},
              {"Static", "", kValidityNote, {8, 142, 2, 2}, child},
              {"Button", "koniec nieokreślony", kEndOpen, {8, 130, 86, 10}, radio | WS_GROUP},
              {"Button", "zakończenie dnia:", kEndSet, {98, 130, 76, 10}, radio},
              {"vel_dateedit", "", kEndDate, {176, 129, 70, 12}, tab | WS_BORDER}}});
        RegisterDialogTemplate(TemplateKey(kTaskPageClients),
                               {"Klienci", {258, 146}, WS_CHILD, 8,
                                {{"Static", "", kClientsPlace, {2, 2, 254, 80}, child | WS_BORDER},
                                 {"Button", "Realizacja zadania ustawia:", 1310, {2, 84, 254, 60}, child | BS_GROUPBOX},
                                 {"Static", "Proces:", 1311, {8, 97, 50, 9}, child},
                                 {"ComboBox", "", kTaskProcessControl, {62, 95, 150, 120}, list},
                                 {"Static", "Stan procesu:", 1312, {8, 112, 50, 9}, child},
                                 {"ComboBox", "", kTaskProcessStateControl, {62, 110, 150, 120}, list},
                                 {"Static", "Okres:", 1313, {8, 127, 50, 9}, child},
                                 {"ComboBox", "", kTaskProcessPeriodControl, {62, 125, 150, 60}, list}}});
        return true;
    }();
    (void)registered;
}

// Hiding also disables, so a hidden field takes no keyboard input. An id the dialog does not have
// is passed over.
void showControl(QWidget* dialog, UINT id, bool shown)
{
    if (QWidget* control = ui::dialogItem(dialog, int(id))) {
        control->setVisible(shown);
        control->setEnabled(shown);
    }
}

void enableControl(QWidget* dialog, UINT id, bool enabled)
{
    if (QWidget* control = ui::dialogItem(dialog, int(id)))
        control->setEnabled(enabled);
}

// The office's active clients; no configuration section, so nothing of the list is kept per user.
const controls::CVelListInfo kClientsList{0, 1, nullptr, 0, 1, 1, 1, 0, 1, 2, 1, 18, 18, 15, "Podmioty",
                                          controls::kDefaultColor, controls::kDefaultColor, nullptr, nullptr, 1, "", 1};
const controls::CVelTableInfo kClientsTable{0, 0, 0, "PD", "qkh__Kontrahent", "qkh_Id", nullptr, "qkh_Aktywny", 0, 0};

// Static because CZadaniePP2 hands SetConfig a bare pointer to the array; the columns are built on
// first use and live to the end of the program.
const std::array<controls::CVelColInfo, 4>& clientColumns()
{
    static const std::array<controls::CVelColInfo, 4> columns = [] {
        return std::array<controls::CVelColInfo, 4>{identifierColumn(1, "qkh_Id"),
                                                    textColumn(2, "qkh_NazwaPelna", "Nazwa pełna", 100, true),
                                                    clientStateColumn(ClientStateColumn::bookkeepingForm, 3),
                                                    clientStateColumn(ClientStateColumn::payrollForm, 4)};
    }();
    return columns;
}

// Day zero of OLE dates is 30 December 1899, so a value that is only a time, such as 0.5 for noon,
// falls on it. An invalid date gives true as well, so false means that there is a real day.
bool isZeroDay(const OleDateTime& date)
{
    return !date.isValid() || OleDateTime(date.year(), date.month(), date.day()) == OleDateTime(1899, 12, 30);
}

} // namespace

// Only attaches the handlers; the values come later in OnLoadData, and m_nType is kNoneId until
// then.
CZadaniePP1::CZadaniePP1(CCoZadanie* task) : CFlgObjectPropertyPage(task, kTaskPageGeneral), m_nType(kNoneId)
{
    registerTaskPageTemplates();
    static const CTRL_ID_TO_CMD modifiers[] = {{kContentEdit, EN_CHANGE}};
    SetCtrlIdsForModified(modifiers, 1);
    onControl(kTaskTypeControl, CBN_SELCHANGE, [this] { OnTypeChanged(); });
    // Shared by the four radio buttons. It records the choice for OnSaveData, which reads the flag
    // and not the button, and unlocks the date field only for a monthly task. Each handler
    // captures it by value, since it is gone when the constructor ends.
    const auto radio = [this](bool* flag, bool on, UINT date) {
        *flag = on;
        enableControl(this, date, on && m_nType == ttMonthly);
    };
    onControl(kStartOpen, BN_CLICKED, [this, radio] { radio(&m_bStartSet, false, kStartDate); });
    onControl(kStartSet, BN_CLICKED, [this, radio] { radio(&m_bStartSet, true, kStartDate); });
    onControl(kEndOpen, BN_CLICKED, [this, radio] { radio(&m_bEndSet, false, kEndDate); });
    onControl(kEndSet, BN_CLICKED, [this, radio] { radio(&m_bEndSet, true, kEndDate); });
}

void CZadaniePP1::SubclassControls()
{
    // A 24-hour clock without seconds, to match the %H:%M text that OnLoadData puts there.
    ui::sendMessage(ui::dialogItem(this, kTimeEdit), ui::DTM_SETFORMAT, 0, ui::toLParam("HH:mm"));
}

// Fills the lists first, then chooses in them, and calls UpdateControls last, because that needs
// m_nType and both validity flags.
void CZadaniePP1::OnLoadData(CFlgDataExchange& dx)
{
    const auto task = m_pObject->Rows(tdTask);
    controls::DLX_Text(dx, kContentEdit, task, "qzd_Tresc");
    // Without an office connection the list of performers is not filled, and the rest of the page
    // still loads.
    if (const auto connection = interfaces::OfficeConnectionIfAny(m_pObject->DataFactory()))
        controls::CB_FillRS(ado::wrapConnection(connection).get(), dx, kPerformerBox,
                            "SELECT quz_Id, quz_Nazwisko, quz_Imie FROM qpd_Uzytkownik ORDER BY quz_Nazwisko, quz_Imie",
                            "quz_Id", "%1!ls! %2!ls!", "quz_Nazwisko", "quz_Imie", nullptr, nullptr, nullptr);
    // Texts and ids are matched line by line: the first text gets 1, ttOneOff, and the second 0,
    // ttMonthly.
    controls::CB_Fill(dx, kTaskTypeControl, "jednorazowe\nmiesięczne", "1\n0");
    std::vector<std::string> days;
    std::vector<std::uint32_t> dayIds;
    for (int day = 1; day <= 31; ++day) {
        days.push_back(base::format("%2d", day));
        dayIds.push_back(std::uint32_t(day));
    }
    controls::CB_Fill(dx, kTaskDeadlineControl, days, &dayIds);

    controls::DLX_CBIdent(dx, kPerformerBox, task, "qzd_IdWykonawcy");
    // A negative result is treated as nothing chosen, and the page then works with kNoneId.
    m_nType = controls::DLX_CBIdent(dx, kTaskTypeControl, task, "qzd_Typ") >= 0
                  ? wholeNumber(task->fields()["qzd_Typ"].value()).value_or(kNoneId)
                  : kNoneId;
    // Day and time are loaded apart, since a deadline may hold a time without a day. For a monthly
    // task due 25 January 2026 10:00 the time field gets 10:00 and the day list 25; the due date
    // is filled only for a one-off task.
    const OleDateTime deadline = dateOf(task->fields()["qzd_TerminWykonania"].value());
    if (deadline.isValid()) {
        controls::DLX_Text(dx, kTimeEdit, deadline.format("%H:%M"));
        if (!isZeroDay(deadline)) {
            controls::DLX_CBIdent(dx, kTaskDeadlineControl, std::int32_t(deadline.day()));
            if (m_nType == ttOneOff)
                controls::DLX_Text(dx, kDueDateEdit, OleDateTime(deadline.year(), deadline.month(), deadline.day()).value());
        }
    }
    const OleDateTime start = dateOf(task->fields()["qzd_OkresOd"].value());
    const OleDateTime end = dateOf(task->fields()["qzd_OkresDo"].value());
    m_bStartSet = start.isValid();
    m_bEndSet = end.isValid();
    // The index counts within the group that begins at kStartOpen: 0 is the open start, 1 is
    // kStartSet.
    controls::DLX_Radio(dx, kStartOpen, m_bStartSet ? 1 : 0);
    if (m_bStartSet)
        controls::DLX_Text(dx, kStartDate, start.value());
    controls::DLX_Radio(dx, kEndOpen, m_bEndSet ? 1 : 0);
    if (m_bEndSet)
        controls::DLX_Text(dx, kEndDate, end.value());
    UpdateControls();
}

// Works from m_nType and the two flags alone, so it can be called again after each change. Any
// type but monthly, kNoneId included, shows the due date instead of the day list and locks the
// validity controls.
void CZadaniePP1::UpdateControls()
{
    const bool monthly = m_nType == ttMonthly;
    showControl(this, kTaskDeadlineControl, monthly);
    showControl(this, kDueDateEdit, !monthly);
    for (UINT id : {UINT(kValidityGroup), UINT(kValidityNote), UINT(kStartOpen), UINT(kStartSet), UINT(kEndOpen),
                    UINT(kEndSet)})
        enableControl(this, id, monthly);
    enableControl(this, kStartDate, monthly && m_bStartSet);
    enableControl(this, kEndDate, monthly && m_bEndSet);
}

// Reads the new type from the list and lets the controls follow. Choosing the same entry again
// does not touch the record.
void CZadaniePP1::OnTypeChanged()
{
    CFlgDataExchange dx = MakeExchange();
    std::int32_t type = kNoneId;
    controls::DSX_CBIdent(dx, kTaskTypeControl, type);
    if (type == m_nType)
        return;
    m_nType = type;
    UpdateControls();
    // The clients' page reads the type from the record when it is shown.
    const auto task = m_pObject->Rows(tdTask);
    task->fields()["qzd_Typ"].setValue(type == kNoneId ? Variant::null() : Variant(type));
    task->update();
}

void CZadaniePP1::OnSaveData(CFlgDataExchange& dx)
{
    const auto task = m_pObject->Rows(tdTask);
    controls::DSX_Text(dx, kContentEdit, task, "qzd_Tresc", VT_BSTR);
    controls::DSX_CBIdent(dx, kPerformerBox, task, "qzd_IdWykonawcy", VT_I4);
    controls::DSX_CBIdent(dx, kTaskTypeControl, task, "qzd_Typ", VT_I4);

    // A text that is no time is refused here and leaves the deadline invalid.
    OleDateTime time = OleDateTime::null();
    controls::DSX_Text(dx, kTimeEdit, time);
    std::int32_t type = kNoneId, day = kNoneId;
    // Read a second time into a local, which decides below how the deadline is put together.
    controls::DSX_CBIdent(dx, kTaskTypeControl, type);
    // If no day is chosen, the deadline stays the bare time from the control, and isZeroDay is
    // what tells such a value from a full date on the next load.
    OleDateTime deadline = time;
    if (type == ttMonthly) {
        // The year and month are only carriers. Day 31 at 10:00 saved in 2026 becomes 31 January
        // 2026 10:00, and appendMonthly in occurrences.cpp later cuts the 31 down to the length of
        // each month.
        controls::DSX_CBIdent(dx, kTaskDeadlineControl, day);
        // Only the day of the month and the time count; January always has the day.
        if (day != kNoneId && time.isValid())
            deadline = OleDateTime(m_now().year(), 1, day, time.hour(), time.minute());
    } else {
        // Zero is day zero, so if the field gives no date, isZeroDay rejects the value below.
        DATE due = 0;
        controls::DSX_Text(dx, kDueDateEdit, due);
        const OleDateTime dueDate(due);
        if (dueDate.isValid() && !isZeroDay(dueDate) && time.isValid())
            deadline = OleDateTime(dueDate.year(), dueDate.month(), dueDate.day(), time.hour(), time.minute());
    }
    task->fields()["qzd_TerminWykonania"].setValue(deadline.isValid() ? Variant(deadline) : Variant::null());
    // An open start or end is stored as null even if its date field still holds a date, and
    // readTaskRows takes null as no limit. Each flag governs its own field, so one end can be open
    // while the other is set.
    for (const auto& [set, control, field] : {std::tuple{m_bStartSet, kStartDate, "qzd_OkresOd"},
                                              std::tuple{m_bEndSet, kEndDate, "qzd_OkresDo"}}) {
        DATE value = 0;
        if (set)
            controls::DSX_Text(dx, int(control), value);
        task->fields()[field].setValue(set ? Variant(OleDateTime(value)) : Variant::null());
    }
    task->update();
}

CZadaniePP2::CZadaniePP2(CCoZadanie* task) : CFlgObjectPropertyPage(task, kTaskPageClients), m_nProcess(kNoneId)
{
    registerTaskPageTemplates();
    static const CTRL_ID_TO_CMD modifiers[] = {{kTaskProcessControl, CBN_SELCHANGE}};
    SetCtrlIdsForModified(modifiers, 1);
    // Choosing a process refills the state and period lists that depend on it and locks or unlocks
    // them. m_nProcess must be set before the three calls, because they read it and not the list.
    onControl(kTaskProcessControl, CBN_SELCHANGE, [this] {
        CFlgDataExchange dx = MakeExchange();
        std::int32_t process = kNoneId;
        controls::DSX_CBIdent(dx, kTaskProcessControl, process);
        m_nProcess = process;
        FillStates(dx);
        FillProcessTimes(dx);
        EnableProcessSection();
    });
}

CCoZadanie& CZadaniePP2::Task() const
{
    return *static_cast<CCoZadanie*>(m_pObject);
}

// Columns, title and the user's limit are all given to the client list before Init puts it in the
// area of kClientsPlace.
void CZadaniePP2::SubclassControls()
{
    const auto instance = com::ComPtr<IUnknown>(m_pObject->DataFactory()).tryAs<IFlgInstance>();
    m_pClients = new controls::CChoiceCnt(this);
    const auto& columns = clientColumns();
    m_pClients->SetConfig(&kClientsList, columns.data(), int(columns.size()), &kClientsTable, 1, instance.get(), nullptr);
    m_pClients->SetTitle("Podmioty");
    // A user who may not see every client chooses among his own and nobody's.
    m_pClients->SetUserWhere(GetUserClientsWhere(GetUserRestriction(instance.get())).c_str());
    m_pClients->Init(item(kClientsPlace));
    CFlgObjectPropertyPage::SubclassControls();
}

// Ticks the clients the record is linked to. An empty set of links returns early, because
// moveFirst needs a row, and a link with a null client is passed over.
void CZadaniePP2::TickLinkedClients()
{
    const auto links = m_pObject->Rows(tdClients);
    if (!m_pClients || !m_pClients->Grid() || links->recordCount() == 0)
        return;
    for (links->moveFirst(); !links->eof(); links->moveNext())
        if (const auto client = wholeNumber(links->fields()["qzk_IdKontrahent"].value()))
            m_pClients->AddId(*client, 0);
}

// The links of the ticked clients stay or are added; validation drops the rest.
void CZadaniePP2::SaveClients()
{
    auto* grid = m_pClients ? static_cast<controls::CChoiceGrid*>(m_pClients->Grid()) : nullptr;
    // Without a grid there are no ticks to read, so the links are left as they are instead of
    // being unchecked.
    if (!grid)
        return;
    // Unchecks all, then checks the ticked ones: with links to 1, 2 and 5 and ticks at 1 and 4,
    // clients 1 and 4 end up checked while 2 and 5 stay unchecked.
    Task().UncheckAllClients();
    long client = 0;
    for (BOOL more = grid->GetFirstCheckedID(client, 0); more; more = grid->GetNextCheckedID(client, 0))
        com::check(Task().CheckClient(std::int32_t(client)));
}

// Can be empty; FillStates, FillProcessTimes and LoadProcessSection each test it before use.
std::shared_ptr<ado::Connection> CZadaniePP2::Connection()
{
    return interfaces::OfficeConnectionIfAny(m_pObject->DataFactory());
}

// The list is emptied before anything else, so the states of the process chosen before cannot stay
// when there is now no process or no connection.
void CZadaniePP2::FillStates(CFlgDataExchange& dx)
{
    controls::CB_ResetContent(dx, kTaskProcessStateControl);
    if (m_nProcess == kNoneId || m_nProcess == kAnyId)
        return;
    if (const auto connection = Connection())
        controls::CB_FillRS(ado::wrapConnection(connection).get(), dx, kTaskProcessStateControl,
                            base::format("SELECT qst_Id, qst_Nazwa, qst_Pozycja FROM qsl_AtrybutStan "
                                         "WHERE qst_IdAtrybut=%d ORDER BY qst_Pozycja",
                                         int(m_nProcess)),
                            "qst_Id", "%1!ld!. %2!ls!", "qst_Pozycja", "qst_Nazwa", nullptr, nullptr, nullptr);
}

// Offers three periods worded after the process's own kind. For kind 1 they are "rok wykonania
// zadania", "rok poprzedni" and "rok następny" with ids 0, 1 and 2, and the chosen id is what
// qzd_AtrZaOkres stores.
void CZadaniePP2::FillProcessTimes(CFlgDataExchange& dx)
{
    controls::CB_ResetContent(dx, kTaskProcessPeriodControl);
    if (m_nProcess == kNoneId || m_nProcess == kAnyId)
        return;
    const auto connection = Connection();
    const auto kind = connection ? GetProcessPeriod(connection, m_nProcess) : std::nullopt;
    // Indexed by the process's kind. The three nouns are all masculine in Polish, so one set of
    // adjective endings fits them.
    static constexpr const char* words[] = {"miesiąc", "rok", "kwartał"};
    // Must come before the array is indexed; an unknown process or a kind outside 0 to 2 leaves
    // the list empty.
    if (!kind || *kind < 0 || *kind > 2)
        return;
    const std::string word = words[*kind];
    const std::string texts = word + " wykonania zadania\n" + word + " poprzedni\n" + word + " następny";
    controls::CB_Fill(dx, kTaskProcessPeriodControl, texts.c_str(), "0\n1\n2");
}

void CZadaniePP2::EnableProcessSection()
{
    const bool chosen = m_nProcess != kNoneId && m_nProcess != kAnyId;
    enableControl(this, kTaskProcessStateControl, chosen);
    enableControl(this, kTaskProcessPeriodControl, chosen);
}

// Rebuilds the whole section from m_nType and m_nProcess, which the caller must set first. Each
// list is filled before its entry is chosen, and states and periods come after the process because
// they depend on it.
void CZadaniePP2::LoadProcessSection(CFlgDataExchange& dx)
{
    const auto task = m_pObject->Rows(tdTask);
    if (const auto connection = Connection()) {
        // A monthly task may set only processes of kind 0, by month; any other task is offered
        // kinds 1 and 2, by year or quarter.
        const std::string kinds = m_nType == ttMonthly ? "WHERE qat_Okres=0" : "WHERE qat_Okres IN (1,2)";
        controls::CB_FillDictionaryWithExtraElement(ado::wrapConnection(connection).get(), dx, kTaskProcessControl,
                                                    "SELECT qat_Id, qat_Nazwa FROM qsl_Atrybut " + kinds +
                                                        " ORDER BY qat_Nazwa",
                                                    "qat_Id", "%1!ls!", "qat_Nazwa", nullptr, nullptr, nullptr,
                                                    nullptr, 1, 1, nullptr, kNoneId, 0, nullptr, 0);
    }
    controls::DLX_CBIdent(dx, kTaskProcessControl, std::int32_t(m_nProcess));
    FillStates(dx);
    controls::DLX_CBIdent(dx, kTaskProcessStateControl, task, "qzd_IdAtrStan");
    FillProcessTimes(dx);
    controls::DLX_CBIdent(dx, kTaskProcessPeriodControl, task, "qzd_AtrZaOkres");
    EnableProcessSection();
}

// Keeps the type it loaded with, so that showEvent can notice a later change made on the first
// page.
void CZadaniePP2::OnLoadData(CFlgDataExchange& dx)
{
    const auto task = m_pObject->Rows(tdTask);
    m_nType = wholeNumber(task->fields()["qzd_Typ"].value()).value_or(kNoneId);
    m_nProcess = wholeNumber(task->fields()["qzd_IdAtrybut"].value()).value_or(kNoneId);
    LoadProcessSection(dx);
    TickLinkedClients();
}

void CZadaniePP2::showEvent(QShowEvent* event)
{
    CFlgObjectPropertyPage::showEvent(event);
    // A show event that comes before the page is created finds no controls to refill.
    if (!isCreated())
        return;
    const long type = wholeNumber(m_pObject->Rows(tdTask)->fields()["qzd_Typ"].value()).value_or(kNoneId);
    // With the type unchanged the user's choices must stay: a reload would take the state and the
    // period from the record again.
    if (type == m_nType)
        return;
    // Another kind of task needs another kind of process: the choice is to be made again.
    if (m_nProcess != kNoneId)
        m_nProcess = kAnyId;
    // Must be set before LoadProcessSection, which picks the processes by it. Going from monthly
    // to one-off swaps kind 0 for kinds 1 and 2; a task without a process keeps kNoneId.
    m_nType = type;
    CFlgDataExchange dx = MakeExchange();
    LoadProcessSection(dx);
}

void CZadaniePP2::OnSaveData(CFlgDataExchange& dx)
{
    const auto task = m_pObject->Rows(tdTask);
    for (const auto& [control, field] : {std::pair{kTaskProcessControl, "qzd_IdAtrybut"},
                                         std::pair{kTaskProcessStateControl, "qzd_IdAtrStan"},
                                         std::pair{kTaskProcessPeriodControl, "qzd_AtrZaOkres"}}) {
        // Starts again as kNoneId for each field, so a list that gives no choice is stored as null
        // and no old id stays in the record.
        std::int32_t value = kNoneId;
        controls::DSX_CBIdent(dx, int(control), value);
        task->fields()[field].setValue(value == kNoneId ? Variant::null() : Variant(value));
    }
    task->update();
    SaveClients();
}

// The order of AddPage fixes the page numbers: 0 general, 1 clients. Both pages are members, so
// they live as long as the dialog, and all three work on the same task.
CZadanieDlg::CZadanieDlg(CCoZadanie* task, QWidget* parent)
    : CFlgObjectPropertyDlg(task, kTaskDialog, parent, 0, kPagesPlace), m_page1(task), m_page2(task)
{
    registerTaskPageTemplates();
    static const CTRL_ID_TO_CMD modifiers[] = {{kTaskTitleControl, EN_CHANGE}};
    SetCtrlIdsForModified(modifiers, 1);
    AddPage(&m_page1);
    AddPage(&m_page2);
}

void CZadanieDlg::SubclassControls()
{
    CFlgObjectPropertyDlg::SubclassControls();
    SetBold(kTitleLabel);
}

// The title is the one field the dialog handles itself; the pages load and save their own.
void CZadanieDlg::OnLoadData(CFlgDataExchange& dx)
{
    controls::DLX_Text(dx, kTaskTitleControl, m_pObject->Rows(tdTask), "qzd_Tytul");
}

void CZadanieDlg::OnSaveData(CFlgDataExchange& dx)
{
    const auto task = m_pObject->Rows(tdTask);
    controls::DSX_Text(dx, kTaskTitleControl, task, "qzd_Tytul", VT_BSTR);
    // Ends the edit of the row, as each page does after writing its fields, so the three can save
    // to the same row one after another.
    task->update();
}

} // namespace qx::entara
