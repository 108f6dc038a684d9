// The grid's records: by identifier, values by row, keeping the user's place after changes made
// elsewhere, refreshing, sums of columns, the delayed row-change notice, selection and clipboard,
// columns by field and id, and text search.

#include "controls/grid/basegrid.h"

#include "controls/cells/dictionaryops.h"
#include "controls/grid/basecnt.h"
#include "controls/grid/basesumgrid.h"
#include "controls/grid/positionguards.h"
#include "platform/ado/error.h"
#include "platform/ado/value_compare.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>

#include <algorithm>
#include <set>

namespace qx::controls {

namespace {

// The texts a search looks in, as this platform types them: variable texts (a bounded one as
// adVarChar; unbounded citext and text, and the value of a text expression, as adLongVarChar),
// fixed ones, and the wide texts of rows made in memory or read back from a file.
bool searchable(ado::DataTypeEnum type)
{
    switch (type) {
    case ado::adVarChar:
    case ado::adChar:
    case ado::adBSTR:
    case ado::adWChar:
    case ado::adVarWChar:
    case ado::adLongVarChar:
    case ado::adLongVarWChar: return true;
    default: return false;
    }
}

// The number a sum counts; nothing for NULL and for what is no number.
std::optional<com::Currency> summable(const com::Variant& value)
{
    switch (value.vt()) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DECIMAL: {
        com::Variant amount = value;
        if (FAILED(amount.changeType(VT_CY)))
            return std::nullopt;
        return com::Currency(amount.get<VT_CY>());
    }
    default: return std::nullopt;
    }
}

} // namespace

// Records by identifier.

ado::Field* CBaseGrid::keyField()
{
    const RecordsetPtr& rs = model_->recordset();
    if (!rs)
        return nullptr;
    try {
        if (m_vtKeyField.vt() == VT_BSTR)
            return &rs->fields().item(m_vtKeyField.get<VT_BSTR>().str());
        return &rs->fields().item(m_vtKeyField.get<VT_I4>());
    } catch (const base::Error&) {
        return nullptr;
    }
}

BOOL CBaseGrid::GetID(com::Variant& id)
{
    ROWCOL row = 0;
    ROWCOL column = 0;
    if (!GetCurrentCell(row, column) || !model_->recordset())
        return FALSE;
    return SUCCEEDED(GetIdFromRow(row, id)) ? TRUE : FALSE;
}

HRESULT CBaseGrid::GetIdFromRow(ROWCOL row, com::Variant& id)
{
    return GetValueFromRow(row, m_vtKeyField, id);
}

HRESULT CBaseGrid::GetValueFromRow(ROWCOL row, const com::Variant& field, com::Variant& value)
{
    const RecordsetPtr rs = model_->recordset();
    if (!rs || row < 1 || !model_->positionOn(static_cast<int>(row) - 1))
        return E_FAIL;
    try {
        ado::Field& item = field.vt() == VT_BSTR ? rs->fields().item(field.get<VT_BSTR>().str())
                                                 : rs->fields().item(field.get<VT_I4>());
        value = item.value();
        return S_OK;
    } catch (const base::Error& error) {
        return error.hr();
    }
}

HRESULT CBaseGrid::SetValueToRow(ROWCOL row, const com::Variant& field, const com::Variant& value)
{
    const RecordsetPtr rs = model_->recordset();
    // A row without its record is refused, so that a value never lands in another record.
    if (!rs || row < 1 || !model_->positionOn(static_cast<int>(row) - 1))
        return E_FAIL;
    try {
        ado::Field& item = field.vt() == VT_BSTR ? rs->fields().item(field.get<VT_BSTR>().str())
                                                 : rs->fields().item(field.get<VT_I4>());
        item.setValue(value);
        rs->update();
    } catch (const base::Error& error) {
        return error.hr();
    }
    model_->forgetTexts();
    return S_OK;
}

BOOL CBaseGrid::GetCurrentRowValue(const com::Variant& field, com::Variant& value)
{
    ROWCOL row = 0;
    ROWCOL column = 0;
    return GetCurrentCell(row, column) && SUCCEEDED(GetValueFromRow(row, field, value)) ? TRUE : FALSE;
}

BOOL CBaseGrid::GetRowFromID(const com::Variant& id, ROWCOL& row)
{
    CVelGridPos pos(this, m_vtKeyField);
    if (!pos.Find(id))
        return FALSE;
    unsigned long found = 0;
    if (!pos.GetRow(found))
        return FALSE;
    row = static_cast<ROWCOL>(found);
    return TRUE;
}

void CBaseGrid::selectRow(ROWCOL row)
{
    clearSelection();
    if (row > 0)
        selectionModel()->select(model_->index(static_cast<int>(row) - 1, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

BOOL CBaseGrid::MoveToID(const com::Variant& id, ROWCOL, ROWCOL column)
{
    ROWCOL row = 0;
    if (!GetRowFromID(id, row) || !SetCurrentCell(row, column))
        return FALSE;
    // A grid that selects no rows keeps its selection; the found row is only repainted.
    if (RowsSelectable())
        selectRow(row);
    else
        RedrawRow(row);
    return TRUE;
}

void CBaseGrid::SelFirstRow()
{
    if (model_->records() < 1 || model_->columnCount() < 1)
        return;
    SetCurrentCell(1, 1);
    if (RowsSelectable())
        selectRow(1);
}

void CBaseGrid::SelectRowCol(ROWCOL row, ROWCOL column)
{
    clearSelection();
    if (row > 0) {
        model_->positionOn(static_cast<int>(row) - 1);
        SetCurrentCell(row, column);
        if (RowsSelectable())
            selectRow(row);
    } else {
        SetCurrentCell(0, column);
    }
}

bool CBaseGrid::RowsSelectable() const
{
    // A grid of cells (the edit grid's cell ranges) selects no whole rows.
    return selectionMode() != QAbstractItemView::NoSelection && selectionBehavior() == QAbstractItemView::SelectRows;
}

void CBaseGrid::RedrawRow(ROWCOL row)
{
    if (row == 0 || !model_)
        return;
    const QModelIndex first = model_->index(static_cast<int>(row) - 1, 0);
    viewport()->update(QRect(0, visualRect(first).top(), viewport()->width(), rowHeight()));
}

void CBaseGrid::rememberedCell(ROWCOL& row, ROWCOL& column) const
{
    if (GetCurrentCell(row, column))
        return;
    row = std::min<ROWCOL>(1, static_cast<ROWCOL>(model_->records()));
    column = std::min<ROWCOL>(1, GetColCount());
}

void CBaseGrid::refreshRows()
{
    if (m_pCnt->IsOwnSQL())
        Requery();
    else
        RequeryDisconnected();
}

BOOL CBaseGrid::postChange(const com::Variant& id, bool added)
{
    if (id.vt() == VT_EMPTY || id.isNull() || !m_pCnt)
        return FALSE;
    ROWCOL row = 0;
    ROWCOL column = 0;
    rememberedCell(row, column);
    refreshRows();
    const BOOL found = MoveToID(id, row, column);
    if (!found && added) {
        // The new record is not in the list (its filter keeps it out): the user stays where he was.
        const GridCell cell = NearestCell(GridCell{static_cast<long>(row), static_cast<long>(column)}, 0,
                                          model_->records(), GetColCount());
        SelectRowCol(static_cast<ROWCOL>(cell.row), static_cast<ROWCOL>(cell.column));
    }
    UpdateSum();
    return found;
}

BOOL CBaseGrid::PostAdd(const com::Variant& id)
{
    return postChange(id, true);
}

BOOL CBaseGrid::PostEdit(const com::Variant& id)
{
    return postChange(id, false);
}

BOOL CBaseGrid::PostDel()
{
    if (!m_pCnt)
        return FALSE;
    ROWCOL row = 0;
    ROWCOL column = 0;
    rememberedCell(row, column);
    {
        const CGridLockUpdater lock(this);
        // A caller's recordset already lost the record: the rows are only read again from it.
        if (m_pCnt->IsOwnSQL())
            Requery();
        else
            ClearBrowseParams();
    }
    // The record that moved up into the deleted one's row, or the new last one.
    const GridCell cell =
        NearestCell(GridCell{static_cast<long>(row), static_cast<long>(column)}, 0, model_->records(), GetColCount());
    if (model_->records() > 0 && cell.row > 0)
        SelectRowCol(static_cast<ROWCOL>(cell.row), static_cast<ROWCOL>(cell.column));
    else {
        clearSelection();
        setCurrentIndex({});
    }
    UpdateSum();
    return TRUE;
}

BOOL CBaseGrid::PostRequery(const com::Variant& id)
{
    ROWCOL row = 0;
    ROWCOL column = 0;
    rememberedCell(row, column);
    BOOL found = MoveToID(id, row, column);
    if (!found)
        SelectRowCol(std::min<ROWCOL>(row, static_cast<ROWCOL>(model_->records())), column);
    UpdateSum();
    return found;
}

// Refreshing.

void CBaseGrid::Requery()
{
    if (m_pCnt)
        m_pCnt->ClearSumCacheMap();
    if (m_bRequeryLocked)
        return;
    // The recordset's own requery, then the rows read again from its first record.
    const auto requeryRecordset = [this] {
        const WaitCursor wait;
        const CGridLockUpdater lock(this);
        if (const RecordsetPtr& rs = model_->recordset()) {
            try {
                // A session the server ended (a restart) gives way to a new one: the list reads again.
                if (const auto connection = rs->activeConnection())
                    connection->reconnectIfLost();
                rs->requery();
                SetErrorText({});
            } catch (const base::Error& error) {
                // The list keeps what it shows; the cause goes to the log.
                qWarning("Nie można odświeżyć listy: %s", error.what());
            }
        }
        ClearBrowseParams();
    };
    CBaseCustGridCfg* cfg = Configuration();
    if (m_pCnt)
        m_pCnt->OnGridRefreshed();
    if (!m_pCnt || !cfg) {
        requeryRecordset();
        return;
    }
    if (!m_pCnt->IsOwnSQL()) {
        ClearBrowseParams();
        return;
    }
    if (cfg->IsSQLChanged()) {
        const WaitCursor wait;
        const CGridLockUpdater lock(this);
        // A list whose new query cannot be opened keeps the rows it had and says why.
        if (const RecordsetPtr rs = m_pCnt->OpenListSql()) {
            m_pCnt->SetMainRecordsetNoFlag(rs);
            SetRecordset(rs);
            OpenRecordset();
        }
        ClearBrowseParams();
        return;
    }
    requeryRecordset();
}

void CBaseGrid::ClearBrowseParams()
{
    readRowsFromFirst(true);
}

void CBaseGrid::readRowsFromFirst(bool logFailedMove)
{
    ROWCOL row = 0;
    ROWCOL column = 0;
    const bool hadCell = GetCurrentCell(row, column);
    {
        const CGridLockUpdater lock(this);
        try {
            const RecordsetPtr& rs = model_->recordset();
            if (rs && rs->state() == ado::adStateOpen && !(rs->eof() && rs->bof()))
                rs->moveFirst();
        } catch (const ado::DbException& error) {
            // An unreadable recordset shows no rows; the cause goes to the log.
            if (logFailedMove)
                qWarning("Nie można przejść na początek listy: %s", error.what());
        }
        model_->reload();
        if (m_pMarker)
            m_pMarker->Clear();
    }
    // The rows read again lose the current cell; one that was there comes back on its row or the
    // last, and a list without one stays without.
    if (model_->records() == 0 || !hadCell)
        return;
    const GridCell cell =
        NearestCell(GridCell{static_cast<long>(row), static_cast<long>(column)}, 0, model_->records(), GetColCount());
    SetCurrentCell(static_cast<ROWCOL>(cell.row), static_cast<ROWCOL>(cell.column));
    selectRow(static_cast<ROWCOL>(cell.row));
}

void CBaseGrid::RequeryDisconnected()
{
    if (m_pCnt)
        m_pCnt->ClearSumCacheMap();
    const RecordsetPtr rs = model_->recordset();
    if (!rs)
        throw base::Error(E_POINTER, "Lista nie ma zestawu rekordów.");
    // Sorted again from no order, so that records added or changed since take their places; a
    // recordset that cannot be sorted is the caller's to hear of.
    const std::string sort = rs->sort();
    rs->setSort("");
    rs->setSort(sort);
    CBaseCustGridCfg* cfg = Configuration();
    if (m_pCnt && cfg && cfg->GetSortColumnID() > 0) {
        std::string expression;
        const CVelColInfoCustImpl* record = ColumnRecord(GetColumnFromColumnId(cfg->GetSortColumnID()));
        if (record && GetSortExpressionFromColInfo(cfg->GetAscending(), record, expression)) {
            try {
                rs->setSort(expression);
            } catch (const base::Error&) {
                // The list's own sort on a column the recordset lacks: the recordset's order stays,
                // and nothing is said of it.
            }
        }
    }
    // A caller's recordset that cannot go back to its first record shows no rows, without a word.
    readRowsFromFirst(false);
}

void CBaseGrid::UpdateSum()
{
    if (m_pCnt && m_pCnt->IsSummaryGridPresent() && m_pCnt->Sum())
        m_pCnt->Sum()->Requery();
}

// Column sums: NULLs and values that are no numbers are left out; the minimum and maximum start
// from the first value counted and the average divides by the values counted.
int CBaseGrid::CalculateColumn(ROWCOL column, com::Variant& result)
{
    const CVelColInfoCustImpl* record = ColumnRecord(column);
    if (!record || !record->bSummable || record->nSumFunction < vsfSum || record->nSumFunction > vsfMax)
        return FALSE;
    const RecordsetPtr rs = model_->recordset();
    if (!rs)
        return FALSE;
    const std::string name = !record->strResultName.empty() ? record->strResultName : record->strDBField;
    try {
        const CRecordsetBookmark keep(rs);
        com::Currency sum;
        com::Currency minimum;
        com::Currency maximum;
        long counted = 0;
        if (!(rs->bof() && rs->eof())) {
            ado::Field& field = rs->fields().item(name);
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                if (m_pfnCanSumRow && !m_pfnCanSumRow(this, name, *rs))
                    continue;
                const std::optional<com::Currency> value = summable(field.value());
                if (!value)
                    continue;
                if (m_pfnUserCalcColumn) {
                    m_pfnUserCalcColumn(record, rs->fields(), *value, minimum, maximum, sum);
                } else {
                    minimum = counted == 0 ? *value : std::min(minimum, *value);
                    maximum = counted == 0 ? *value : std::max(maximum, *value);
                    sum += *value;
                }
                ++counted;
            }
        }
        switch (record->nSumFunction) {
        case vsfSum: result = com::Variant(sum); break;
        case vsfAvg: result = counted > 0 ? com::Variant(sum / counted) : com::Variant::null(); break;
        case vsfMin: result = counted > 0 ? com::Variant(minimum) : com::Variant::null(); break;
        default: result = counted > 0 ? com::Variant(maximum) : com::Variant::null(); break;
        }
        return TRUE;
    } catch (const base::Error&) {
        return FALSE;
    }
}

// The row-change notice: once the user has rested on a new row for the delay.

void CBaseGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (const QModelIndex shown = shownCell(current, previous.isValid() && current.column() < previous.column() ? -1 : 1);
        shown != current && !applyingWidths_) {
        // Moved on at once: the cell put current here is one nobody sees.
        updateRowFrame(previous);
        selectionModel()->setCurrentIndex(shown, QItemSelectionModel::NoUpdate);
        return;
    }
    WindowT<QTableView>::currentChanged(current, previous);
    // The current row's frame spans the whole row and the line above it; the view repaints only the
    // two cells, which would leave the old frame standing.
    updateRowFrame(previous);
    updateRowFrame(current);
    if (current.isValid())
        OnMovedCurrentCell(static_cast<ROWCOL>(current.row()) + 1, static_cast<ROWCOL>(current.column()) + 1);
}

void CBaseGrid::updateRowFrame(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const int top = rowViewportPosition(index.row()) - 1;
    const int height = QTableView::rowHeight(index.row()) + 2;
    viewport()->update(0, top, viewport()->width(), height);
    verticalHeader()->viewport()->update(0, top, verticalHeader()->width(), height);
}

void CBaseGrid::OnMovedCurrentCell(ROWCOL row, ROWCOL)
{
    if (row == m_nLastNotifiedRow)
        return;
    rowTimer_->restart(m_nRowChangedNotifyTime, [this] { OnRowChangedTimer(); });
}

void CBaseGrid::OnRowChangedTimer()
{
    ROWCOL row = 0;
    ROWCOL column = 0;
    if (!GetCurrentCell(row, column))
        return;
    const ROWCOL previous = m_nLastNotifiedRow;
    m_nLastNotifiedRow = row;
    m_nLastNotifiedCol = column;
    if (row != 0)
        OnRowChanged(previous, row);
}

void CBaseGrid::OnRowChanged(ROWCOL previousRow, ROWCOL row)
{
    if (m_pCnt)
        m_pCnt->OnRowChanged(previousRow, row);
}

// Selection and clipboard.

int CBaseGrid::GetSelectedRowCount() const
{
    return static_cast<int>(selectionModel()->selectedRows().size());
}

void CBaseGrid::GetSelectedRowIDs(std::vector<long>& ids)
{
    ids.clear();
    long count = 0;
    if (!GetRecordCountFromRecordset(count) || count <= 0)
        return;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        com::Variant id;
        if (FAILED(GetIdFromRow(static_cast<ROWCOL>(index.row()) + 1, id)))
            break;
        // An identifier that is no 32-bit integer cannot name a record here.
        if (FAILED(id.changeType(VT_I4)))
            break;
        ids.push_back(id.get<VT_I4>());
    }
}

BOOL CBaseGrid::SelectAllRows()
{
    CBaseCustGridCfg* cfg = Configuration();
    if (!cfg || !cfg->IsMultiSelMode() || model_->records() < 1)
        return FALSE;
    selectAll();
    return TRUE;
}

QString CBaseGrid::ClipboardText(bool selectedOnly)
{
    constexpr unsigned kHeadingRow = 1;
    constexpr unsigned kRowHeadings = 2;
    std::set<int> rows;
    if (selectedOnly)
        for (const QModelIndex& index : selectionModel()->selectedRows())
            rows.insert(index.row());
    else
        for (int r = 0; r < model_->records(); ++r)
            rows.insert(r);
    // Row -1 stands for the heading row.
    if (!selectedOnly && (clipboardFlags_ & kHeadingRow))
        rows.insert(-1);
    QString text;
    for (const int row : rows) {
        QStringList cells;
        if (clipboardFlags_ & kRowHeadings)
            cells << (row < 0 ? QString() : model_->headerData(row, Qt::Vertical, Qt::DisplayRole).toString());
        for (int c = 0; c < model_->columnCount(); ++c) {
            if (isColumnHidden(c))
                continue;
            if (row < 0)
                cells << model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            else
                cells << CopiedCellText(row, c);
        }
        text += cells.join('\t') + "\r\n";
    }
    return text;
}

void CBaseGrid::CopyToClipboard(BOOL selectedOnly)
{
    const WaitCursor wait;
    long count = 0;
    if (!GetRecordCountFromRecordset(count))
        return;
    QGuiApplication::clipboard()->setText(ClipboardText(selectedOnly));
}

// Columns.

ROWCOL CBaseGrid::GetColFromField(long field) const
{
    for (ROWCOL c = GetColCount(); c >= 1; --c)
        if (FieldOfColumn(c) == field)
            return c;
    return kNoRowCol;
}

ROWCOL CBaseGrid::GetColFromColumnIdWoH(long id) const
{
    // The position checked by nobody: an id the configuration does not show comes out as 0.
    CBaseCustGridCfg* cfg = Configuration();
    return cfg ? cfg->GetColFromColumnIdWoH(id) + 1 : 0;
}

ROWCOL CBaseGrid::GetColumnFromColumnId(long id) const
{
    if (id < 0 || !Configuration())
        return 0;
    return GetColFromColumnIdWoH(id);
}

int CBaseGrid::GetCfgIndexForColumn(ROWCOL column) const
{
    if (column == 0 || column == kNoRowCol || column > model_->columns().size())
        return 0;
    return model_->columns()[column - 1].cfgIndex;
}

CVelColInfoCustImpl* CBaseGrid::ColumnRecord(ROWCOL column) const
{
    CBaseCustGridCfg* cfg = Configuration();
    if (!cfg || column == 0 || column == kNoRowCol || column > model_->columns().size())
        return nullptr;
    return cfg->GetColumnInfo(model_->columns()[column - 1].cfgIndex);
}

// Text search: a record whose text field contains the text, without case, whatever characters the
// text holds (quotes, %, _ and brackets are plain characters here).
BOOL CBaseGrid::FindInColumn(ado::Recordset& rs, const std::string& fieldName, const std::string& text, com::Variant& id,
                             BOOL forward, BOOL fromCurrent)
{
    if (text.empty())
        return FALSE;
    try {
        ado::Field* field = rs.fields().find(fieldName);
        if (!field || !searchable(field->type()) || (rs.bof() && rs.eof()))
            return FALSE;
        if (!fromCurrent) {
            if (forward)
                rs.moveFirst();
            else
                rs.moveLast();
        }
        while (!rs.eof() && !rs.bof()) {
            const com::Variant value = field->value();
            if (value.vt() == VT_BSTR && ado::containsText(value.get<VT_BSTR>().view(), text)) {
                ado::Field* key = keyField();
                id = key ? key->value() : com::Variant();
                return TRUE;
            }
            if (forward)
                rs.moveNext();
            else
                rs.movePrevious();
        }
    } catch (const ado::DbException&) {
        return FALSE;
    }
    return FALSE;
}

int CBaseGrid::FindTextInGrid(const char* text, int forward, int continueSearch, com::Variant& id, long& position,
                              ROWCOL& column)
{
    const RecordsetPtr rs = model_->recordset();
    CBaseCustGridCfg* cfg = Configuration();
    const std::string typed = text ? text : "";
    if (!rs || !cfg || typed.empty())
        return FALSE;
    try {
        const CRecordsetBookmark keep(rs);
        // The name under which the rows carry a column: its alias, else its field.
        const auto nameOf = [](const CVelColInfoCustImpl& record) {
            return record.strResultName.empty() ? record.strDBField : record.strResultName;
        };
        bool fromCurrent = continueSearch != 0;
        if (!continueSearch) {
            const long sortId = cfg->GetSortColumnID();
            const CVelColInfoCustImpl* sortColumn =
                sortId > 0 ? cfg->GetColumnInfo(cfg->GetColumnIndexFromColumnID(sortId)) : cfg->GetColumnInfo(0);
            if (!sortColumn)
                return FALSE;
            // A new search looks in the sort column alone; continuing goes through the others.
            if (!FindInColumn(*rs, nameOf(*sortColumn), typed, id, forward, FALSE))
                return FALSE;
            position = rs->absolutePosition();
            return TRUE;
        } else {
            rs->setAbsolutePosition(position);
            if (forward)
                rs->moveNext();
            else
                rs->movePrevious();
        }
        for (; column <= GetColCount(); ++column) {
            const CVelColInfoCustImpl* record = ColumnRecord(column);
            if (!record)
                return FALSE;
            // Continuing past the last record leaves nothing more in this column.
            if (fromCurrent && (rs->eof() || rs->bof())) {
                fromCurrent = false;
                continue;
            }
            if (FindInColumn(*rs, nameOf(*record), typed, id, forward, fromCurrent ? TRUE : FALSE)) {
                position = rs->absolutePosition();
                return TRUE;
            }
            fromCurrent = false;
        }
    } catch (const base::Error&) {
        return FALSE;
    }
    return FALSE;
}

// The marker and the position keepers.

bool CBaseGridMarker::Mark(CBaseGrid* grid, CellStyle& style, ROWCOL row, ROWCOL column)
{
    if (row == 0)
        return false;
    // The append row holds no record to check.
    if (const int append = grid->Model().appendRow(); append >= 0 && row == static_cast<ROWCOL>(append) + 1)
        return ModifyStyleAppendRow(style, grid->FieldOfColumn(column));
    if (row != lastRow_) {
        lastRow_ = row;
        try {
            lastResult_ = CheckRow(grid);
        } catch (...) {
            lastResult_ = false;
        }
    }
    return lastResult_ && ModifyStyleRow(grid, style, row, column);
}

bool CBaseGridMarker::CheckRow(CBaseGrid* grid)
{
    const RecordsetPtr rs = grid->GetRecordset();
    if (!rs)
        return false;
    const CRecordsetBookmark keep(rs);
    if (!grid->Model().positionOn(static_cast<int>(lastRow_) - 1))
        return false;
    return CheckRecord(*rs);
}

CRestoreCurrentPositionHelper::CRestoreCurrentPositionHelper(CBaseGrid* grid) : grid_(grid)
{
    StoreCurrentPosition();
}

CRestoreCurrentPositionHelper::~CRestoreCurrentPositionHelper()
{
    RestorePosition();
}

void CRestoreCurrentPositionHelper::StoreCurrentPosition()
{
    if (grid_)
        valid_ = grid_->GetID(id_);
}

void CRestoreCurrentPositionHelper::RestorePosition()
{
    if (grid_ && valid_)
        grid_->MoveToID(id_, 1, 1);
}

void CMoveToNearestPos::MoveToNearestPos(CBaseGrid* grid)
{
    if (!grid)
        return;
    long count = 0;
    if (!grid->GetRecordCountFromRecordset(count))
        count = 0;
    ROWCOL row = 0;
    ROWCOL column = 0;
    std::optional<GridCell> current;
    if (grid->GetCurrentCell(row, column))
        current = GridCell{static_cast<long>(row), static_cast<long>(column)};
    const GridCell cell = NearestCell(current, 0, count, static_cast<long>(grid->GetColCount()));
    grid->SelectRowCol(static_cast<ROWCOL>(cell.row), static_cast<ROWCOL>(cell.column));
}

BOOL Scroller(CBaseGrid* grid)
{
    if (!grid)
        return FALSE;
    const int header = grid->horizontalHeader()->isHidden() ? 0 : grid->horizontalHeader()->height();
    return Scroller(grid->GetRecordset(), grid->viewport()->height() + header, header,
                    grid->verticalHeader()->defaultSectionSize(),
                    grid->Model().appendRow() >= 0);
}

} // namespace qx::controls
