/*
 * Shows the processes of one client with their states for the working period, and lets the user
 * pick another state in the grid. A reload reads the period and the rows into m_rows, copies them
 * into a recordset held in memory and hands that to the list. A choice travels the other way: the
 * combo cell reports to the grid, the grid queues a call to the page, and the page checks the
 * right and stores the state through CCoAtrybutStan. The page takes grid row n to be m_rows[n -
 * 1], so both must keep one order.
 */
#include "plugins/clients/processes/panelprocesses.h"

#include "controls/core/calendarutils.h"
#include "controls/core/hooksupp.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/cells/gridcombo.h"
#include "controls/grid/basegrid.h"
#include "interfaces/data.h"
#include "interfaces/office.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/textcolumn.h"
#include "plugins/clients/common/wholenumber.h"
#include "plugins/clients/processes/processstate.h"


#include <algorithm>
#include <array>

namespace qx::entara {

using com::Variant;

// The month counts from 1. For a quarter starting in July, (7 - 1) / 3 gives index 2, so 2024
// reads "2024 III kw.". A month without a name leaves the year alone, and an unknown kind gives an
// empty text.
std::string processPeriodText(int kind, int year, int month)
{
    static constexpr std::array<const char*, 4> quarters{"I kw.", "II kw.", "III kw.", "IV kw."};
    const std::string yearText = std::to_string(year);
    switch (kind) {
    case ppMonthly: {
        const char* name = controls::CCalendarUtils::GetPolishMonthName(month - 1);
        return name ? yearText + " " + name : yearText;
    }
    case ppYearly: return yearText;
    case ppQuarterly: return yearText + " " + quarters[std::size_t((QuarterFirstMonth(month) - 1) / 3)];
    default: return {};
    }
}

// A state is stored under one month of its period: the month itself for kind 0, the first month of
// the quarter for kind 2, and 1 for other kinds. The LEFT JOIN keeps processes that have no stored
// state, and these come back with kNoneId. The parameters must follow the order of the question
// marks: year, month, first month of the quarter, client.
std::vector<ClientProcessRow> readClientProcesses(const std::shared_ptr<ado::Connection>& connection, long clientId,
                                                  int year, int month)
{
    auto rows = ado::Recordset::create();
    rows->setCursorLocation(ado::adUseClient);
    rows->open(*flg::boundCommand(connection,
                                  "SELECT qat_Id, qat_Nazwa, qat_Okres, qas_IdStan FROM qkh_Atrybut "
                                  "INNER JOIN qsl_Atrybut ON qat_Id = qak_IdAtrybut "
                                  "LEFT JOIN qkh_AtrybutStan ON qas_IdKontrahent = qak_IdKontrahent "
                                  "AND qas_IdAtrybut = qak_IdAtrybut AND qas_Rok = ? "
                                  "AND qas_Miesiac = (CASE qat_Okres WHEN 0 THEN ? WHEN 2 THEN ? ELSE 1 END) "
                                  "WHERE qak_IdKontrahent = ? ORDER BY qat_Nazwa",
                                  {Variant(std::int32_t(year)), Variant(std::int32_t(month)),
                                   Variant(std::int32_t(QuarterFirstMonth(month))), Variant(std::int32_t(clientId))}),
               ado::adOpenStatic, ado::adLockReadOnly);
    std::vector<ClientProcessRow> processes;
    for (; !rows->eof(); rows->moveNext()) {
        auto& f = rows->fields();
        // A kind that can't be read becomes -1 and not 0, because 0 is a real kind in the query
        // above.
        const int kind = int(wholeNumber(f["qat_Okres"].value()).value_or(-1));
        processes.push_back({wholeNumber(f["qat_Id"].value()).value_or(kNoneId), f["qat_Nazwa"].value().toText(),
                             processPeriodText(kind, year, month),
                             wholeNumber(f["qas_IdStan"].value()).value_or(kNoneId)});
    }
    return processes;
}

// The undetermined choice comes first and needs no table row, so the result is never empty. The
// other texts join position and name, so position 2 gives "2. " and the name, the same form that
// CStanyDataSet::GetSQL builds in SQL.
std::vector<ProcessStateChoice> processStateChoices(const std::shared_ptr<ado::Connection>& connection,
                                                    long processId)
{
    std::vector<ProcessStateChoice> choices{{kNoneId, "0. (nieustalony)"}};
    auto rows = ado::Recordset::create();
    rows->setCursorLocation(ado::adUseClient);
    rows->open(*flg::boundCommand(connection,
                                  "SELECT qst_Id, qst_Pozycja, qst_Nazwa FROM qsl_AtrybutStan WHERE qst_IdAtrybut = ? "
                                  "ORDER BY qst_Pozycja, qst_Id",
                                  {Variant(std::int32_t(processId))}),
               ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rows->eof(); rows->moveNext()) {
        auto& f = rows->fields();
        choices.push_back({wholeNumber(f["qst_Id"].value()).value_or(kNoneId),
                           f["qst_Pozycja"].value().toText() + ". " + f["qst_Nazwa"].value().toText()});
    }
    return choices;
}

namespace {

void registerPanelProcessesTemplate()
{
    // The static initialiser runs on the first call only, so every further page finds the template
    // already registered.
    static const bool registered = [] {
        controls::RegisterDialogTemplate(controls::TemplateKey(kPanelProcessesTemplate),
                                         {"", {200, 98}, WS_CHILD, 8,
                                          {{"Static", "Procesy", kPanelProcessesCaption, {4, 3, 120, 10},
                                            WS_CHILD | WS_VISIBLE},
                                           {"Static", "", kPanelProcessesList, {0, 16, 200, 82}, WS_CHILD | WS_VISIBLE}}});
        return true;
    }();
    (void)registered;
}

// The cell control of the state column, and the column itself.
constexpr std::uint16_t kStateCellControl = 2000;
// This is the nColumnID of the column and not its place in the grid. CustomizeColumn and
// OnModifyCell compare it with the column's record, so they don't depend on the order of the
// columns.
constexpr std::int32_t kStateColumn = 4;

const controls::CVelListInfo kPanelProcessesListInfo{0, 1, nullptr, 0, 1, 1, 1, 0, 1, 2, 1, 18, 18, 15, "Atrybuty",
                                                     controls::kDefaultColor, controls::kDefaultColor, nullptr, nullptr,
                                                     1, "", 1};
const controls::CVelTableInfo kPanelProcessesTable{0, 0, 0, "ATR", nullptr, "qat_Id", nullptr, nullptr, 0, 0};

// Every column is read with the list, keeps the option word 4 and centres its heading; the period
// is offered among the columns but not shown at first.
controls::CVelColInfo panelColumn(controls::CVelColInfo column)
{
    column.bForceInSQL = 1;
    column.nColOption3 = 4;
    column.nHeaderAlign = controls::vaCenter;
    return column;
}

// The array is static because SetConfig receives a bare pointer to its data, which thus stays
// valid for as long as the list may use it. The field names must match those that BuildRows
// appends.
const std::array<controls::CVelColInfo, 4>& processColumns()
{
    static const std::array<controls::CVelColInfo, 4> columns = [] {
        const controls::CVelColInfo id = panelColumn(identifierColumn(1, "qat_Id"));
        controls::CVelColInfo name = panelColumn(textColumn(2, "qat_Nazwa", "Proces", 100, true));
        controls::CVelColInfo period = panelColumn(textColumn(3, "Okres", "Okres", 80, false));
        name.nColOption1 = period.nColOption1 = 1;  // read-only
        controls::CVelColInfo state =
            panelColumn(textColumn(kStateColumn, "qas_IdStan", "Stan realizacji procesu", 100, true));
        // The cells of this column hold state ids, while the texts come from the combo's data set,
        // so an order by the stored value would not be an order by the text.
        state.bAllowSort = 0;
        return std::array<controls::CVelColInfo, 4>{id, name, period, state};
    }();
    return columns;
}

} // namespace

// ---- the states of a row's process

bool CStanyDataSet::GetSQL(std::uint32_t row, std::uint32_t, std::string& sql)
{
    Variant process;
    // The process id is only checked for being readable here. It isn't part of the SQL, which
    // fetches the states of all processes; ApplyFilter narrows them to the row.
    if (FAILED(m_grid.GetValueFromRow(row, Variant("qat_Id"), process)))
        return false;
    // The literal -2147483648 has to equal kNoneId, since ApplyFilter looks for the undetermined
    // entry by that constant. Its position 0 sorts it ahead of states numbered from 1.
    sql = "SELECT CAST(-2147483648 AS int) AS Id, '0. (nieustalony)' AS Nazwa, 0 AS Pozycja, "
          "CAST(-2147483648 AS int) AS IdAtr "
          "UNION SELECT qst_Id, CAST(qst_Pozycja AS varchar) || '. ' || qst_Nazwa, qst_Pozycja, qst_IdAtrybut "
          "FROM qsl_AtrybutStan ORDER BY Pozycja";
    return true;
}

// The base class has to run first, as the filter can only be set on a recordset that is already
// open.
void CStanyDataSet::Init(std::uint32_t row, std::uint32_t column)
{
    CCBRecordsetDataSrc::Init(row, column);
    if (recordset() && recordset()->state() == ado::adStateOpen)
        ApplyFilter(row);
}

// More than a query: one recordset serves all rows, so the filter is set anew here. Without that,
// the combo would offer the states of the row it was last used for.
bool CStanyDataSet::IsInitialized(std::uint32_t row, std::uint32_t)
{
    if (!recordset() || recordset()->state() != ado::adStateOpen)
        return false;
    ApplyFilter(row);
    return true;
}

// For process 7 the filter keeps the entries whose IdAtr is kNoneId or 7. If the row has no
// readable process id, the earlier filter stays as it was.
void CStanyDataSet::ApplyFilter(std::uint32_t row)
{
    Variant process;
    if (FAILED(m_grid.GetValueFromRow(row, Variant("qat_Id"), process)) || !wholeNumber(process))
        return;
    // Only "0. (nieustalony)" and the states of the row's own process.
    recordset()->setFilter(Variant("IdAtr=" + std::to_string(kNoneId) + " OR IdAtr=" +
                                   std::to_string(*wholeNumber(process))));
}

// ---- the grid

CAtrEditGrid::CAtrEditGrid(CKlientAtrybutyDlg& page) : m_states(*this), m_page(page) {}

// The combo gets the address of m_states, a member of this grid, and is registered under the
// number that CustomizeColumn gives to the state column. The drop-down list style allows no typed
// text, only listed states.
void CAtrEditGrid::RegisterUserControls()
{
    CEditGrid::RegisterUserControls();
    auto states = std::make_unique<controls::CDataSrcVelGridComboBox>(&m_states);
    states->Create(WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL | CBS_DROPDOWNLIST, 0);
    RegisterControl(kStateCellControl, std::move(states));
}

HRESULT CAtrEditGrid::CustomizeColumn(controls::ROWCOL column, controls::CellStyle& columnStyle,
                                      controls::CellStyle& headerStyle, ado::Field* field)
{
    // The base class sets its styles first, so that the control chosen below isn't overwritten.
    const HRESULT hr = CEditGrid::CustomizeColumn(column, columnStyle, headerStyle, field);
    if (const auto* record = ColumnRecord(column); SUCCEEDED(hr) && record && record->nColumnID == kStateColumn)
        columnStyle.control = kStateCellControl;
    return hr;
}

// The control's value is the state's id as text, not the text shown. Changes in other columns and
// empty values are ignored.
void CAtrEditGrid::OnModifyCell(controls::ROWCOL row, controls::ROWCOL column)
{
    CEditGrid::OnModifyCell(row, column);
    const auto* record = ColumnRecord(column);
    controls::CGridCellControl* control = ControlOf(column);
    std::string value;
    if (!record || record->nColumnID != kStateColumn || !control || !control->GetValue(value) || value.empty())
        return;
    const long state = std::atol(value.c_str());
    // Stored once the cell is closed: the notice that follows reads the rows again.
    QMetaObject::invokeMethod(
        this, [page = QPointer<CKlientAtrybutyDlg>(&m_page), row, state] {
            // The page may be gone by the time the queued call runs, and the QPointer is then
            // null. Grid rows count from 1 and m_rows from 0, so grid row 3 becomes index 2.
            if (page)
                page->ChooseState(int(row) - 1, state);
        },
        Qt::QueuedConnection);
}

// ---- the page

CKlientAtrybutyDlg::CKlientAtrybutyDlg(IFlgInstance* instance, QWidget* parent)
    : CFlgDialog(kPanelProcessesTemplate, parent), m_pInstance(instance), m_nClient(kNoneId)
{
    registerPanelProcessesTemplate();
    // This may be null; ReloadRows then leaves the rows alone and the list stays empty.
    m_pConnection = interfaces::OfficeConnectionIfAny(instance);
    SetColorWindowBkgnd(UINT(-1));
}

void CKlientAtrybutyDlg::SubclassControls()
{
    // Qt's parent chain owns the controls: the list belongs to the page and the grid to the list.
    // The state data set gets its connection before the grid is attached.
    controls::CHookSupp::SetVisualStyle(this, 1);
    SetBold(kPanelProcessesCaption);
    m_pList = new controls::CEditCnt(this);
    const auto& columns = processColumns();
    m_pList->SetConfig(&kPanelProcessesListInfo, columns.data(), int(columns.size()), &kPanelProcessesTable, 1,
                       m_pInstance.get(), "Tarvik.Panel.Procesy");
    m_pGrid = new CAtrEditGrid(*this);
    m_pGrid->setParent(m_pList);
    m_pGrid->m_states.SetConnection(m_pConnection);
    m_pList->AttachGrid(m_pGrid);
    m_pList->SetAllowAdd(FALSE);
    m_pList->SetAllowDel(FALSE);
    // Rows read by a SetClient call made before the list existed are already in m_rows and are
    // shown from here. Otherwise this is an empty recordset that still has its fields.
    m_pList->SetMainRecordset(BuildRows());
    m_pList->Init(item(kPanelProcessesList));
}

void CKlientAtrybutyDlg::resizeEvent(QResizeEvent* event)
{
    // A resize can arrive before SubclassControls has created the list, hence the test. The height
    // stops at 0: a pane 10 high with the list at 26 would otherwise give -16.
    CFlgDialog::resizeEvent(event);
    // The list fills the pane below its caption, whatever size the panel gives the pane.
    if (m_pList)
        m_pList->setGeometry(0, m_pList->y(), width(), std::max(0, height() - m_pList->y()));
}

bool CKlientAtrybutyDlg::onCmdMsg(ui::CommandMessage& message)
{
    // The list gets each command first, and the dialog sees only what the list didn't handle.
    if (m_pList && m_pList->onCmdMsg(message))
        return true;
    return CFlgDialog::onCmdMsg(message);
}

// With kNoneId the next read yields no rows, which empties the list.
void CKlientAtrybutyDlg::SetClient(long client)
{
    m_nClient = client;
    Reload();
}

void CKlientAtrybutyDlg::Reload()
{
    // The rows have to be replaced first, because RefreshGrid checks the current cell against the
    // new m_rows.
    ReloadRows();
    RefreshGrid();
}

void CKlientAtrybutyDlg::ReadWorkingPeriod()
{
    const auto period = m_pInstance ? m_pInstance.tryAs<IQvOkres>() : com::ComPtr<IQvOkres>();
    // Both values go through locals, so year and month change together or not at all. If either
    // call fails, or the host has no IQvOkres, the previous period stays in force.
    long year = m_nYear, month = m_nMonth;
    if (period && SUCCEEDED(period->GetRok(&year)) && SUCCEEDED(period->GetMiesiac(&month))) {
        m_nYear = int(year);
        m_nMonth = int(month);
    }
}

// The recordset has no connection behind it, so edits in the grid don't reach the database by
// themselves; ChooseState stores them. The state field holds the id, for which the combo supplies
// the text.
std::shared_ptr<ado::Recordset> CKlientAtrybutyDlg::BuildRows() const
{
    auto rows = ado::Recordset::create();
    auto& fields = rows->fields();
    fields.append("qat_Id", ado::adInteger);
    fields.append("qat_Nazwa", ado::adVarWChar, 255);
    fields.append("Okres", ado::adVarWChar, 60);
    fields.append("qas_IdStan", ado::adInteger);
    rows->open();
    for (const ClientProcessRow& process : m_rows) {
        rows->addNew();
        fields["qat_Id"].setValue(Variant(std::int32_t(process.processId)));
        fields["qat_Nazwa"].setValue(Variant(process.name));
        fields["Okres"].setValue(Variant(process.period));
        fields["qas_IdStan"].setValue(Variant(std::int32_t(process.stateId)));
        rows->update();
    }
    // ADO raises an error when asked to move within an empty recordset.
    if (!m_rows.empty())
        rows->moveFirst();
    return rows;
}

void CKlientAtrybutyDlg::ReloadRows()
{
    ReadWorkingPeriod();
    if (!m_pConnection)
        return;
    try {
        // The assignment happens only after the read has succeeded, so an exception leaves the old
        // m_rows whole.
        m_rows = m_nClient == kNoneId ? std::vector<ClientProcessRow>{}
                                      : readClientProcesses(m_pConnection, m_nClient, m_nYear, m_nMonth);
    } catch (const base::Error&) {
        // The rows shown stay, and nothing is said of it; the next reload tries again.
        return;
    }
    // Without a list the rows just wait in m_rows until SubclassControls builds the first
    // recordset from them.
    if (!m_pList)
        return;
    m_pList->ReplaceMainRecordset(BuildRows(), 1);
}

void CKlientAtrybutyDlg::RefreshGrid()
{
    if (!m_pGrid)
        return;
    m_pGrid->m_states.ResetSource();
    controls::ROWCOL row = 0, column = 0;
    // The user's place is kept where possible. With the cursor on row 5 and only 3 rows left, it
    // goes to row 1 of the same column; with no current cell it goes to row 1, column 1.
    if (!m_pGrid->GetCurrentCell(row, column))
        row = column = 1;
    if (row > controls::ROWCOL(m_rows.size()))
        row = 1;
    if (!m_rows.empty())
        m_pGrid->SetCurrentCell(row, column);
}

// Gives the displayed texts as one line: cells are parted by "|" and each row ends in a space, so
// two rows of a, b and c, d read "a|b c|d ". Without a grid it is empty.
std::string CKlientAtrybutyDlg::RowsText() const
{
    std::string text;
    if (!m_pGrid)
        return text;
    const QAbstractItemModel* model = m_pGrid->model();
    for (int row = 0; row < int(m_rows.size()) && row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column)
            text += model->index(row, column).data(Qt::DisplayRole).toString().toStdString() +
                    (column + 1 < model->columnCount() ? "|" : " ");
    }
    return text;
}

void CKlientAtrybutyDlg::ChooseState(int row, long stateId)
{
    // The call was queued, so the rows may have been reloaded or the client cleared since the cell
    // changed; the index is therefore checked again.
    if (row < 0 || row >= int(m_rows.size()) || m_nClient == kNoneId)
        return;
    com::Bstr refusal;
    if (m_pInstance && FAILED(m_pInstance->CheckRight(kRightProcessState, &refusal))) {
        m_pInstance->ShowRightDenied(kRightProcessState, m_pGrid ? static_cast<QWidget*>(m_pGrid) : this);
        // The cell already shows the refused choice, and reading the rows again puts the stored
        // state back.
        ReloadRows();
        return;
    }
    auto state = com::makeObject<CCoAtrybutStan>();
    HRESULT hr = state->Init(m_pInstance.get());
    if (SUCCEEDED(hr))
        hr = state->Ustaw(m_nYear, m_nMonth, m_nClient, m_rows[std::size_t(row)].processId, stateId, psSame);
    // The change notice reloads the rows; a refused state shows the stored one again.
    if (FAILED(hr))
        ReloadRows();
}

} // namespace qx::entara
