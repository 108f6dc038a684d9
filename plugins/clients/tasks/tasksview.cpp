/*
 * Shows the occurrences of tasks as a list under a line of filter links, and lets the user mark
 * one done or add, edit and show the task behind it. The filter panel keeps its choices in a
 * TaskFilterState; when it reports a change, the page saves the controls into that state and
 * rebuilds an in-memory recordset for the list. Done flags are read and set through
 * CCoZadanieStan. The commands do not refresh the list themselves: the view does so when a frame
 * event reports a changed task or mark, and it also passes on a new working year.
 */
#include "plugins/clients/tasks/tasksview.h"

#include "controls/cells/datedialogs.h"
#include "controls/core/calendarutils.h"
#include "controls/core/windowhelpers.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/fill.h"
#include "controls/views/combohyperlink.h"
#include "controls/views/hyperlink.h"
#include "interfaces/office.h"
#include "framework/plugin/service/barlayout.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/com/com_error.h"
#include "platform/com/stream.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/associations.h"
#include "plugins/clients/common/classes.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/textcolumn.h"
#include "plugins/clients/common/userrestriction.h"
#include "plugins/clients/common/wholenumber.h"
#include "plugins/clients/common/linklist.h"
#include "plugins/clients/services/menus.h"
#include "plugins/clients/services/services.h"
#include "plugins/clients/tasks/occurrences.h"
#include "plugins/clients/tasks/taskrecord.h"

#include <array>

namespace qx::entara {

using com::OleDateTime;
using com::Variant;
using controls::CFlgDataExchange;
using controls::CVelColInfo;
using controls::kDefaultColor;

namespace {

// Both dialog constructors call this, and the static initialiser makes the registration happen
// once. It has to be done before either dialog is created from its template.
void registerTasksTemplates()
{
    static const bool registered = [] {
        constexpr DWORD link = WS_CHILD | WS_VISIBLE | WS_TABSTOP | controls::HLS_MENUTEXT;
        constexpr DWORD label = kFilterLabelStyle;
        // The eight controls stand in one line with two units between neighbours: the first label
        // ends at 4 + 42 = 46 and its combo starts at 48. LayOutLine arranges the line again once
        // a chosen text has changed.
        controls::RegisterDialogTemplate(controls::TemplateKey(kTasksFilterTemplate),
                                         {"", {480, 14}, WS_CHILD, 8,
                                          {{"Static", "Wykonawca:", 1270, {4, 3, 42, 9}, label},
                                           {"vel_combohyperlink", "", kTasksPerformerCombo, {48, 3, 80, 9}, link},
                                           {"Static", ", termin wykonania:", 1271, {130, 3, 68, 9}, label},
                                           {"vel_combohyperlink", "", kTasksPeriodCombo, {200, 3, 80, 9}, link},
                                           {"Static", ", klient:", kTasksClientLabel, {282, 3, 28, 9}, label},
                                           {"vel_combohyperlink", "", kTasksClientCombo, {312, 3, 80, 9}, link},
                                           {"Static", ", status:", 1272, {394, 3, 30, 9}, label},
                                           {"vel_combohyperlink", "", kTasksStateCombo, {426, 3, 50, 9}, link}}});
        // The page: the filter panel takes the place of the first control, the list of the second.
        controls::RegisterDialogTemplate(controls::TemplateKey(kTasksPageTemplate),
                                         {"", {200, 80}, WS_CHILD, 8,
                                          {{"vel_combohyperlink", "", kTasksPageFilter, {0, 0, 199, 11},
                                            WS_CHILD | WS_VISIBLE},
                                           {"Static", "", kTasksPageList, {0, 12, 200, 65}, WS_CHILD | WS_VISIBLE}}});
        return true;
    }();
    (void)registered;
}

const controls::CVelListInfo kTasksList{0,         1, nullptr, 0, 1, 1, 1, 0, 1, 3, 0, 18, 18, 15,
                                        "Zadania", kDefaultColor, kDefaultColor, nullptr, nullptr, 1, "", 1};

const std::array<controls::CVelTableInfo, 1> kTasksTables{{{0, 0, 0, "Zadanie", "", "Id", nullptr, nullptr, 0, 0}}};

// What values holds depends on the cell type: a format for dates, captions for images, and code
// and caption pairs for choices.
CVelColInfo typedColumn(CVelColInfo column, std::int32_t type, const char* values, const char* params = nullptr)
{
    column.nCellType = type;
    column.szValueText = values;
    column.szCellParams = params;
    return column;
}

// The due date and the status: centred in their cells and sums.
CVelColInfo centredColumn(CVelColInfo column)
{
    column.nCellAlign = column.nSumAlign = controls::vaCenter;
    return column;
}

// The column names must equal the field names that BuildList appends to the recordset. The
// commands also read Id, IdKontrahent and Termin from the current row by these names.
std::vector<CVelColInfo> tasksColumns()
{
    // The mark is drawn as an image: the first caption belongs to value 0, the second to value 1.
    // The column is only 15 wide, hence the one-letter header.
    CVelColInfo done = typedColumn(textColumn(4, "Zrealizowane", "Status", 15, true), controls::vftImage,
                                   "niezrealizowane\nzrealizowane", "cx=15\ncy=15\nval=0\n1");
    done.nImageListIndex = 46;
    done.szHeaderCaption = "S";
    // The type and the process are offered among the columns, not shown at first.
    std::vector<CVelColInfo> columns{
        identifierColumn(1, "Id"),
        textColumn(2, "Tytul", "Tytuł", 100, true),
        centredColumn(typedColumn(textColumn(3, "Termin", "Termin wykonania", 60, true), controls::vftDate,
                                  controls::szFormatDateLongYearHour)),
        centredColumn(done),
        identifierColumn(5, "IdKontrahent"),
        textColumn(6, "Kontrahent", "Klient", 80, true),
        textColumn(7, "Tworca", "Twórca", 80, true),
        textColumn(8, "Wykonawca", "Wykonawca", 80, true),
        typedColumn(textColumn(9, "Typ", "Typ", 50, false), controls::vftChoice, "E0\tmiesięczne\n1\tjednorazowe"),
        textColumn(10, "Atrybut", "Atrybut", 60, false),
        textColumn(11, "AtrybutStan", "Stan realizacji procesu", 60, false)};
    for (CVelColInfo& column : columns)
        column = listedColumn(column);
    return columns;
}

int workingYear(IFlgInstance* instance)
{
    // This year remains when the instance does not offer IQvOkres.
    long year = 2006;
    if (const auto period = com::ComPtr<IFlgInstance>(instance).tryAs<IQvOkres>())
        period->GetRok(&year);
    return int(year);
}

// The filter starts on the logged-in user only if the instance offers both IQvOkres and
// IFlgLoginInfo and the id can be read; in every other case it starts on kNoneId.
long initialPerformer(IFlgInstance* instance)
{
    const auto period = com::ComPtr<IFlgInstance>(instance).tryAs<IQvOkres>();
    const auto login = com::ComPtr<IFlgInstance>(instance).tryAs<IFlgLoginInfo>();
    long user = kNoneId;
    if (!period || !login || FAILED(login->get_UserId(&user)))
        return kNoneId;
    return user;
}


} // namespace

CZadaniaFilterDlg::CZadaniaFilterDlg(IFlgInstance* instance, bool clientShown, QWidget* parent)
    : CFlgFilterDlg(kTasksFilterTemplate, parent),
      m_state(TaskFilterState::initial(initialPerformer(instance), workingYear(instance), OleDateTime::now())),
      m_bClientShown(clientShown), m_pInstance(instance), m_pConnection(interfaces::OfficeConnectionIfAny(instance)),
      m_nUserRestriction(GetUserRestriction(instance))
{
    registerTasksTemplates();
    // For these three links a choice simply marks the panel as modified. The period is left out,
    // because choosing it can open a dialog that the user cancels; its own handler below decides
    // whether anything changed.
    static const CTRL_ID_TO_CMD modifiers[] = {{kTasksPerformerCombo, controls::HLN_COMMAND},
                                               {kTasksClientCombo, controls::HLN_COMMAND},
                                               {kTasksStateCombo, controls::HLN_COMMAND}};
    SetCtrlIdsForModified(modifiers, 3);
    addHandler(kTasksPeriodCombo, kTasksPeriodCombo, ui::notifyCommandCode(controls::HLN_COMMAND),
               [this](ui::CommandMessage& m) {
                   // The item data is unsigned, so it passes through a 32-bit signed type to bring
                   // negative codes back: 0xFFFFFFFF becomes -1 even where long has 64 bits.
                   const auto* choice = reinterpret_cast<const controls::NMCHLSELECT*>(m.notify);
                   const bool taken = ChoosePeriod(long(std::int32_t(choice->dwItemData)));
                   // The result tells the link whether the choice stands: 0 accepts it, -1 turns
                   // it down after a cancelled dialog, and the state and text then stay as they
                   // were.
                   if (m.notifyResult)
                       *m.notifyResult = taken ? 0 : -1;
                   if (taken) {
                       QWidget* combo = ui::dialogItem(this, kTasksPeriodCombo);
                       ShowPeriodText(combo);
                       LayOutLine(combo);
                       // This comes last because it makes the page apply the filter, and the page
                       // takes the list's subtitle from the panel's text, which must show the new
                       // period by then.
                       SetModified(true);
                   }
                   return true;
               });
}

// Hands the state two callbacks for the entries that need a dialog, so that the period logic
// itself knows nothing of windows. A callback returns an empty value when the user cancels. The
// result says whether the period was taken.
bool CZadaniaFilterDlg::ChoosePeriod(long code)
{
    TaskPeriodDialogs dialogs;
    dialogs.anyMonth = [this](const TaskPeriod& current) -> std::optional<TaskPeriod> {
        controls::CDowolnyMiesiacDlg dialog(this);
        // The dialog opens on the month in which the current period starts. With an open start it
        // falls back to January of the working year, so for 2024 it offers January 2024.
        dialog.m_nYear = current.from.isValid() ? current.from.year() : m_state.workingYear;
        dialog.m_nMonth = current.from.isValid() ? current.from.month() : 1;
        if (dialog.DoModal() != IDOK)
            return std::nullopt;
        return monthPeriod(dialog.m_nYear, dialog.m_nMonth);
    };
    dialogs.anyPeriod = [this](const TaskPeriod& current) -> std::optional<TaskPeriod> {
        controls::CDowolnyOkresDlg dialog(this);
        dialog.m_dateFrom = current.from;
        dialog.m_dateTo = current.to;
        if (dialog.DoModal() != IDOK)
            return std::nullopt;
        return TaskPeriod{dialog.m_dateFrom, dialog.m_dateTo};
    };
    // The clock is read at the moment of choice, not when the panel was built, so a view left open
    // overnight still works from the right day.
    return m_state.choosePeriod(code, m_now(), dialogs);
}

// Runs when the panel loads and again when the working year changes, since the entries depend on
// that year. The selection is found again by its code, not by its position.
void CZadaniaFilterDlg::FillPeriods()
{
    QWidget* combo = ui::dialogItem(this, kTasksPeriodCombo);
    if (!combo)
        return;
    ui::sendMessage(combo, controls::LB_RESETCONTENT, 0, 0);
    int selected = -1, index = 0;
    // LB_SETCURSEL wants a position, so index counts along with the entries: a code that matches
    // the third entry gives selected = 2. If no entry carries the code, selected stays -1 and
    // nothing is selected.
    for (const auto& entry : taskPeriodEntries(m_state.workingYear)) {
        addLinkEntry(combo, entry.text, entry.code);
        if (entry.code == m_state.periodCode)
            selected = index;
        ++index;
    }
    ui::sendMessage(combo, controls::CHLM_SETVISIBLEITEMS, 24, 0);
    if (selected >= 0)
        ui::sendMessage(combo, controls::LB_SETCURSEL, WPARAM(selected), 0);
    // The text is set after the selection so that the chosen month or span is what the link ends
    // up showing; the line is then laid out for the new width.
    ShowPeriodText(combo);
    LayOutLine(combo);
}

void CZadaniaFilterDlg::ShowPeriodText(QWidget* combo)
{
    // The link shows the chosen month or span in place of its entry's words; the entries keep theirs.
    const std::string text = m_state.periodText();
    ui::sendMessage(combo, WM_SETTEXT, 0, ui::toLParam(text.c_str()));
}

// Fills every link from m_state, and so has to select by the same codes that OnSaveData reads
// back.
void CZadaniaFilterDlg::OnLoadData(CFlgDataExchange& dx)
{
    QWidget* performers = ui::dialogItem(this, kTasksPerformerCombo);
    // The two placeholders take the surname and the first name in the order of the listed columns,
    // which is also the sort order.
    fillLinkList(performers, m_pConnection,
                 "SELECT quz_Id, quz_Nazwisko, quz_Imie FROM qpd_Uzytkownik ORDER BY quz_Nazwisko, quz_Imie",
                 {"quz_Id", "%1!ls! %2!ls!", {"quz_Nazwisko", "quz_Imie"}});
    // Inserted at position 0 after the query has filled the list, so that the entry for anyone
    // stands above the sorted names.
    addLinkEntry(performers, "(dowolny)", kAnyId, 0);
    selectLinkEntry(performers, m_state.performer);
    FillPeriods();
    QWidget* states = ui::dialogItem(this, kTasksStateCombo);
    ui::sendMessage(states, controls::LB_RESETCONTENT, 0, 0);
    addLinkEntry(states, "(dowolny)", kAnyId);
    addLinkEntry(states, "zrealizowane", 1);
    addLinkEntry(states, "niezrealizowane", 0);
    selectLinkEntry(states, m_state.state);
    // A panel without the client choice hides the link and its label and does not query the
    // clients; m_state.client keeps its value.
    if (!m_bClientShown) {
        for (UINT id : {UINT(kTasksClientCombo), UINT(kTasksClientLabel)})
            if (QWidget* control = ui::dialogItem(this, id))
                control->hide();
        return;
    }
    // A user who may not see every client chooses among his own and nobody's.
    std::string sql = "SELECT qkh_Id, qkh_NazwaPelna FROM qkh__Kontrahent";
    // The condition must go in before ORDER BY, which is appended only when the list is filled.
    if (m_nUserRestriction != kNoneId)
        sql += " WHERE " + GetUserClientsWhere(m_nUserRestriction);
    QWidget* clients = ui::dialogItem(this, kTasksClientCombo);
    fillLinkList(clients, m_pConnection, sql + " ORDER BY qkh_NazwaPelna", {"qkh_Id", "%1!ls!", {"qkh_NazwaPelna"}});
    // Here the entry for any client carries kNoneId, unlike the kAnyId of the performers and
    // states. OnStateChanged relies on this when it takes kNoneId as a filter that shows all
    // clients.
    addLinkEntry(clients, "(dowolny)", kNoneId, 0);
    selectLinkEntry(clients, m_state.client);
}

// The period is not read here, because ChoosePeriod has already stored it in the state. The client
// is read only when its link is shown; otherwise the stored value would be replaced by that of a
// hidden, empty list.
void CZadaniaFilterDlg::OnSaveData(CFlgDataExchange& dx)
{
    m_state.performer = chosenLinkEntry(ui::dialogItem(this, kTasksPerformerCombo), kNoneId);
    m_state.state = chosenLinkEntry(ui::dialogItem(this, kTasksStateCombo), kNoneId);
    if (m_bClientShown)
        m_state.client = chosenLinkEntry(ui::dialogItem(this, kTasksClientCombo), kNoneId);
}

void CZadaniaFilterDlg::SetWorkingYear(int year)
{
    if (year == m_state.workingYear)
        return;
    m_state.setWorkingYear(year);
    // Before the panel exists, changing the state is enough, since OnLoadData fills the periods
    // from it later.
    if (isCreated())
        FillPeriods();
}

// Changes only the state; the links show it when OnLoadData next runs. A null stream means that
// there is no stored configuration: the initial state stays and the call succeeds.
bool CZadaniaFilterDlg::LoadState(IStream* stream)
{
    if (!stream)
        return true;
    const auto bytes = com::streamBytes(stream);
    m_state.load(bytes, m_bClientShown);
    return true;
}

bool CZadaniaFilterDlg::SaveState(IStream* stream)
{
    if (!stream)
        return true;
    // The links may hold choices not yet in the state, so they are saved first. A panel that was
    // never created has no controls to read, and its state is written as it is.
    if (isCreated())
        SaveData();
    const auto bytes = m_state.save(m_bClientShown);
    return SUCCEEDED(stream->Write(bytes.data(), ULONG(bytes.size()), nullptr));
}

// ---- the occurrence list page

CKlientZadaniaDlg::CKlientZadaniaDlg(IFlgInstance* instance, bool clientShown, QWidget* parent)
    : CFlgDialog(kTasksPageTemplate, parent), m_pInstance(instance), m_wndFilter(instance, clientShown, nullptr),
      m_pList(ado::Recordset::create()), m_pConnection(interfaces::OfficeConnectionIfAny(instance)),
      m_nUserRestriction(GetUserRestriction(instance))
{
    registerTasksTemplates();
    // The recordset must be open with all its fields before the list receives it on the next line.
    BuildList();
    m_wndList.SetMainRecordset(m_pList);
    if (clientShown) {
        // Static because the list is given a pointer to the column data, which then outlives this
        // constructor.
        static const std::vector<CVelColInfo> columns = tasksColumns();
        m_wndList.SetConfig(&kTasksList, columns.data(), int(columns.size()), kTasksTables.data(),
                            int(kTasksTables.size()), instance, "Tarvik.Zadania");
    }
    if (auto menu = LoadEntaraMenu(kMenuContext); menu && ui::menuItemAt(menu.get(), kContextZadania))
        m_wndList.SetViewAppendMenu(ui::menuItemAt(menu.get(), kContextZadania)->menu(), ID_ZADANIE_POPRAW);
    SetColorWindowBkgnd(UINT(-1));

    onCommand(ID_ZADANIE_ZREALIZUJ, [this] { OnDone(); });
    onCommand(ID_ZADANIE_DODAJ, [this] { OnAdd(); });
    onCommand(ID_ZADANIE_POPRAW, [this] { OnEdit(); });
    onCommand(ID_ZADANIE_POKAZ, [this] { OnShow(); });
    // These three commands act on the current row, so the list decides whether they are enabled.
    // Adding needs no row and is left out.
    for (UINT id : {ID_ZADANIE_ZREALIZUJ, ID_ZADANIE_POPRAW, ID_ZADANIE_POKAZ})
        onUpdate(id, [this](ui::CommandUpdate& update) { OnUpdateItemCmd(update); });
    // The list's own add, edit and show notifications lead to the same methods as the menu
    // commands.
    onControl(kTasksPageList, int(controls::ID_LIST_ADD), [this] { OnAdd(); });
    onControl(kTasksPageList, int(controls::ID_LIST_EDIT), [this] { OnEdit(); });
    onControl(kTasksPageList, int(controls::ID_LIST_SHOW), [this] { OnShow(); });
    // Only a change reported by the filter panel, with state 1, rebuilds the list; the same
    // message from another window is ignored.
    onMessage(controls::WM_FLG_SETMODIFIED, [this](WPARAM state, LPARAM window) -> LRESULT {
        if (state == 1 && reinterpret_cast<QWidget*>(window) == &m_wndFilter)
            ApplyFilter();
        return 0;
    });
}

void CKlientZadaniaDlg::AddFlexConstraints()
{
    m_FlexPlugin->AddFlexConstraint(kTasksPageFilter, controls::FLX_EXPANDRIGHT, controls::FLX_VERTICALLYFIXED);
    m_FlexPlugin->AddFlexConstraint(kTasksPageList, controls::FLX_EXPANDRIGHT, controls::FLX_EXPANDDOWN);
}

void CKlientZadaniaDlg::SubclassControls()
{
    m_wndList.Init(item(kTasksPageList));
    CZadaniaFilterDlg* filter = GetFilterDlg();
    // The placeholder gives its position, its size and its place in the stacking order to the
    // panel, so it can be deleted only after all of these have been taken over. The panel gets the
    // control id last, when no other control holds it any more.
    QWidget* placeholder = item(kTasksPageFilter);
    if (!filter->isCreated() || !placeholder)
        return;
    // The panel made from its own template keeps that size as its least; here it takes the placeholder's.
    flg::freeBandSize(filter);
    filter->setGeometry(placeholder->geometry());
    filter->stackUnder(placeholder);
    filter->show();
    delete placeholder;
    ui::setControlId(filter, kTasksPageFilter);
}

bool CKlientZadaniaDlg::LoadDlgCfg(com::ComPtr<IStream> stream, long)
{
    return m_wndFilter.LoadState(stream.get());
}

bool CKlientZadaniaDlg::SaveDlgCfg(com::ComPtr<IStream> stream)
{
    return m_wndFilter.SaveState(stream.get());
}

// The panel's window is created on the first call, with the page as its parent. Its state exists
// from the start, so BuildList and the stored configuration can use it before then.
CZadaniaFilterDlg* CKlientZadaniaDlg::GetFilterDlg()
{
    if (!m_wndFilter.isCreated())
        m_wndFilter.Create(this);
    return &m_wndFilter;
}

// The order matters: the links are saved into the state, the rows are built from that state, and
// the subtitle then describes the filter the rows were built with.
void CKlientZadaniaDlg::ApplyFilter()
{
    m_wndFilter.SaveData();
    Rebuild();
    m_wndList.SetSubTitle(controls::VelGetWindowText(&m_wndFilter).c_str());
}

void CKlientZadaniaDlg::OnUpdateItemCmd(ui::CommandUpdate& update)
{
    m_wndList.OnUpdateSvcCmds(update, TRUE);
}

// Rebuilds m_pList from nothing: it closes the recordset, defines its fields, opens it empty, and
// then adds a row for each occurrence that passes the filter. An error ends the build and is
// returned as its code, not thrown.
HRESULT CKlientZadaniaDlg::BuildList()
{
    try {
        // ADO lets fields be added or removed only while the recordset is closed.
        if (m_pList->state() == ado::adStateOpen)
            m_pList->close();
        while (m_pList->fields().count() > 0)
            m_pList->fields().remove(0);
        // The fields must accept null, because a task without a client stores null in
        // IdKontrahent.
        constexpr long attributes = ado::adFldUpdatable | ado::adFldMayBeNull;
        const struct {
            const char* name;
            ado::DataTypeEnum type;
            long size;
        } fields[] = {{"Id", ado::adInteger, 4},          {"Tytul", ado::adVarChar, 255},
                      {"Termin", ado::adDate, 8},         {"Zrealizowane", ado::adBoolean, 2},
                      {"IdKontrahent", ado::adInteger, 4}, {"Kontrahent", ado::adVarChar, 255},
                      {"Tworca", ado::adVarChar, 255},     {"Wykonawca", ado::adVarChar, 255},
                      {"Typ", ado::adInteger, 4},          {"Atrybut", ado::adVarChar, 255},
                      {"AtrybutStan", ado::adVarChar, 255}};
        for (const auto& field : fields)
            m_pList->fields().append(field.name, field.type, field.size, attributes);
        m_pList->open();
        // Without a connection the list still gets an open recordset with all its columns, only
        // without rows.
        if (!m_pConnection)
            return S_OK;

        const TaskFilterState& filter = m_wndFilter.m_state;
        const auto rows = readTaskRows(m_pConnection, {filter.from, filter.to, filter.performer, filter.client,
                                                       m_nUserRestriction});
        if (rows.empty())
            return S_OK;
        // Each occurrence's done flag is the state object's answer.
        auto state = com::makeObject<CCoZadanieStan>();
        IZadanieStan* states = state.get();
        com::check(states->Init(m_pInstance.get()), states, IZadanieStan::iid);
        // Asks for one occurrence by task, client, year and month. A failed answer throws and so
        // ends the whole build, instead of showing the occurrence as not done.
        const auto isDone = [&](std::int32_t task, std::int32_t client, int year, int month) {
            VARIANT_BOOL done = VARIANT_FALSE;
            com::check(states->Podaj(task, client, year, month, &done), states, IZadanieStan::iid);
            return done != VARIANT_FALSE;
        };
        // Each row is appended as soon as its flag is known: a failure keeps those before it.
        forEachTaskOccurrence(rows, filter.from, filter.to, filter.state, isDone, [&](const TaskOccurrence& occurrence) {
            const TaskRow& task = *occurrence.task;
            m_pList->addNew();
            auto& f = m_pList->fields();
            f["Id"].setValue(Variant(task.taskId));
            f["Tytul"].setValue(Variant(task.title));
            f["Termin"].setValue(Variant(occurrence.due));
            f["Zrealizowane"].setValue(Variant(occurrence.done));
            // Null instead of the kNoneId code keeps that number out of the list; OnDone and
            // OpenAssociation turn an empty client back into kNoneId.
            f["IdKontrahent"].setValue(task.clientId == kNoneId ? Variant::null() : Variant(task.clientId));
            f["Kontrahent"].setValue(Variant(task.client));
            f["Tworca"].setValue(Variant(task.author));
            f["Wykonawca"].setValue(Variant(task.performer));
            f["Typ"].setValue(Variant(std::int32_t(task.type)));
            f["Atrybut"].setValue(Variant(task.process));
            f["AtrybutStan"].setValue(Variant(task.processState));
            m_pList->update();
        });
        // After the last addNew the recordset stands on the last row, so it is moved back to the
        // first. An empty one is left alone, since ADO reports an error for moving in it.
        if (m_pList->recordCount() > 0)
            m_pList->moveFirst();
        return S_OK;
    } catch (const base::Error& e) {
        // The build ends where it failed, without a word; the rows built so far stay.
        return e.hr();
    }
}

void CKlientZadaniaDlg::Rebuild()
{
    // The result is not looked at, because a build that failed midway still leaves rows worth
    // showing. The list is given the recordset again even though it is the same object, since its
    // fields and rows were made anew.
    BuildList();
    m_wndList.ReplaceMainRecordset(m_pList, 1);
}

// A mark changed for one client matters only if the filter shows that client or all of them: with
// the filter on client 12, a change for client 15 rebuilds nothing.
void CKlientZadaniaDlg::OnStateChanged(long client)
{
    if (m_wndFilter.m_state.client == client || m_wndFilter.m_state.client == kNoneId)
        Rebuild();
}

void CKlientZadaniaDlg::OnDone()
{
    // Without a current row, a task id or a real date there is no occurrence to mark, and the
    // command quietly does nothing.
    Variant task, client, due;
    if (FAILED(m_wndList.GetValueFromCurrentRow(Variant("Id"), task)) || !wholeNumber(task))
        return;
    if (FAILED(m_wndList.GetValueFromCurrentRow(Variant("IdKontrahent"), client)))
        return;
    if (FAILED(m_wndList.GetValueFromCurrentRow(Variant("Termin"), due)) || due.vt() != VT_DATE)
        return;
    // The occurrence is identified by the year and month of its due date: one due on 20 May 2024
    // is marked for year 2024 and month 5.
    const OleDateTime date(due.get<VT_DATE>());
    auto state = com::makeObject<CCoZadanieStan>();
    HRESULT hr = state->Init(m_pInstance.get());
    // There is no rebuild here. Ustaw announces the change itself, and OnFrameEvent answers that
    // notification by rebuilding the list.
    if (SUCCEEDED(hr))
        hr = state->Ustaw(*wholeNumber(task), wholeNumber(client).value_or(kNoneId), date.year(), date.month(),
                          VARIANT_TRUE);
    if (FAILED(hr))
        flg::FlgShowComError(m_pInstance.get(), this, hr, static_cast<IZadanieStan*>(state.get()), IZadanieStan::iid);
}

void CKlientZadaniaDlg::OnAdd()
{
    OpenTask(std::nullopt, false);
}

void CKlientZadaniaDlg::OnEdit()
{
    Variant id;
    if (SUCCEEDED(m_wndList.GetValueFromCurrentRow(Variant("Id"), id)) && wholeNumber(id))
        OpenTask(*wholeNumber(id), false);
}

void CKlientZadaniaDlg::OnShow()
{
    Variant id;
    if (SUCCEEDED(m_wndList.GetValueFromCurrentRow(Variant("Id"), id)) && wholeNumber(id))
        OpenTask(*wholeNumber(id), true);
}

// Without an id a new task is made, otherwise the stored one is loaded; the same object then opens
// its own window to edit or only show. The list is not touched here, because OnFrameEvent rebuilds
// it when a task changes.
void CKlientZadaniaDlg::OpenTask(std::optional<std::int32_t> id, bool show)
{
    auto task = com::makeObject<CCoZadanie>();
    IFlgItem* item = task.get();
    const auto factory = m_pInstance.tryAs<IFlgDataFactory>();
    HRESULT hr = id ? item->Load(factory.get(), Variant(*id)) : item->New(factory.get(), Variant());
    if (FAILED(hr)) {
        flg::FlgShowComError(m_pInstance.get(), this, hr, item, IFlgItem::iid);
        return;
    }
    IFlgItemView* view = task.get();
    hr = show ? view->Show(m_pItemOwner, m_pInstance.get()) : view->Edit(m_pItemOwner, m_pInstance.get());
    if (FAILED(hr))
        flg::FlgShowComError(m_pInstance.get(), this, hr, view, IFlgItemView::iid);
}

// ---- the view

CZadaniaSvcView::CZadaniaSvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance)
    // "Dodaj", "Popraw" and "Pokaż" are the page's; the list's keys reach the view as the record commands.
    // A task is deleted among the task templates, never from one of its occurrences. The title's
    // "Drukuj" goes to the view's print, which prints nothing here.
    : CFlgServiceView(service, frame, instance,
                      {flg::RecordCommand::Add, flg::RecordCommand::Edit, flg::RecordCommand::Print,
                       flg::RecordCommand::Show}),
      m_wndPage(instance, true, nullptr)
{
    m_strSection = "Tarvik.Zadania";
    // The keys of the commands are the list's own (its notifications reach the page); a key pressed
    // on the title or on the filter adds, opens or shows nothing.
    m_bNoStandardAccelerators = true;
    // The service becomes the owner passed along when the page opens a task; without a service the
    // owner is null.
    m_wndPage.m_pItemOwner = service ? static_cast<IFlgServiceView*>(service) : nullptr;
    // Lets commands that arrive at the view reach the handlers registered in the page's
    // constructor.
    AddCommandTarget(&m_wndPage);
    LoadAssocServices(instance, kZadaniaSvc.progId);
}

QWidget* CZadaniaSvcView::GetTitleWnd()
{
    if (!m_wndTitle.isCreated()) {
        // The title is given its associations before its window is created.
        m_wndTitle.SetAssociations(this);
        m_wndTitle.Create(this);
    }
    return &m_wndTitle;
}

// Opens the linked service for the client of the current row. With no current row, or for a task
// without a client, it passes kNoneId.
HRESULT CZadaniaSvcView::OpenAssociation(REFCLSID clsid, const Variant& params)
{
    Variant client;
    const bool found = SUCCEEDED(m_wndPage.m_wndList.GetValueFromCurrentRow(Variant("IdKontrahent"), client));
    return OpenClientAssociation(Frame(), clsid, params, found ? wholeNumber(client).value_or(kNoneId) : kNoneId);
}

QWidget* CZadaniaSvcView::GetBodyWnd()
{
    if (!m_wndPage.isCreated()) {
        m_wndPage.Create(this);
        constexpr DWORD frameBits = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_BORDER | WS_DLGFRAME;
        // The page is a dialog, so its frame, caption and popup bits are removed before it is made
        // a visible child; it then fits into the view as a pane.
        ui::setWindowStyle(&m_wndPage, (ui::windowStyle(&m_wndPage) & ~frameBits) | WS_CHILD | WS_VISIBLE |
                                           WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
        // With this style, keyboard navigation by Tab goes into the page's own controls.
        ui::setWindowExStyle(&m_wndPage, WS_EX_CONTROLPARENT);
        ui::setControlId(&m_wndPage, flg::kMainPaneId);
        // A dialog without a sizing frame is made at its template's fixed size; the view sizes its body.
        flg::freeBandSize(&m_wndPage);
        m_wndPage.show();
    }
    return &m_wndPage;
}

void CZadaniaSvcView::RecalcLayout()
{
    // Both windows are created on demand, so they are requested here to make sure that they exist
    // when the base class lays them out.
    GetTitleWnd();
    GetBodyWnd();
    CFlgServiceView::RecalcLayout();
}

bool CZadaniaSvcView::LoadViewConfig(IStream* stream, long version)
{
    return m_wndPage.LoadDlgCfg(com::ComPtr<IStream>(stream), version);
}

bool CZadaniaSvcView::SaveViewConfig(IStream* stream)
{
    return m_wndPage.SaveDlgCfg(com::ComPtr<IStream>(stream));
}

// Matches the event to the least work that brings the page up to date. The test for several
// held-back changes must precede the single one, which would otherwise rebuild only for the first
// client named. For a single mark the client is in the upper half of the value Ustaw packed:
// 21474836487 shifted right by 32 bits gives client 5, and the 32-bit cast restores a negative
// code. Any change of a task itself rebuilds the list.
HRESULT CZadaniaSvcView::OnFrameEvent(REFGUID id, long kind, const Variant& data)
{
    // A change held back for several values names only the first: the period is the host's now, and
    // a state may have changed for any client.
    if (id == IQvOkres::iid && kind == 0 && data.vt() == VT_DATE)
        m_wndPage.m_wndFilter.SetWorkingYear(ChangeStandsForSeveral() ? workingYear(Instance())
                                                                      : OleDateTime(data.get<VT_DATE>()).year());
    else if (id == IZadanieStan::iid && kind == 2 && data.vt() == VT_I8 && ChangeStandsForSeveral())
        m_wndPage.Rebuild();
    else if (id == IZadanieStan::iid && kind == 2 && data.vt() == VT_I8)
        m_wndPage.OnStateChanged(long(std::int32_t(std::uint64_t(data.get<VT_I8>()) >> 32)));
    else if (id == kZadanie.clsid)
        m_wndPage.Rebuild();
    // The base class receives each event, including those already handled above.
    return CFlgServiceView::OnFrameEvent(id, kind, data);
}

template <>
flg::CFlgServiceView* CCoZadaniaSvc::CreateViewObject()
{
    // The service passes itself on, and the view's constructor makes it the owner of the tasks
    // opened from the page.
    return new CZadaniaSvcView(this, Frame(), Instance());
}

} // namespace qx::entara
