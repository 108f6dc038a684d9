#include "controls/cells/gridcell_delegate.h"
#include "controls/core/windowhelpers.h"
#include "controls/grid/listcnt.h"
#include "controls/grid/searchedit.h"
#include "platform/ado/recordset.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>

#include <algorithm>
#include <array>

namespace qx::controls {

namespace {

// Keys the list turns into its view's commands; a command of 0 is the container's default action.
struct ListKey {
    int key;
    bool ctrl;
    UINT command;
};
constexpr std::array kListKeys{
    ListKey{Qt::Key_D, true, ID_LIST_CTRL_D},     ListKey{Qt::Key_Return, false, 0},
    ListKey{Qt::Key_Enter, false, 0},             ListKey{Qt::Key_Insert, false, ID_LIST_ADD},
    ListKey{Qt::Key_Delete, false, ID_LIST_DELETE}, ListKey{Qt::Key_F3, false, ID_LIST_SHOW},
    ListKey{Qt::Key_F4, false, ID_LIST_EDIT},
};

} // namespace

CListGrid::CListGrid(QWidget* parent) : CBaseGrid(parent), m_pSearchEdit(new CVelSearchEdit(this))
{
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { DoLButtonUp(true, true); });
}

void CListGrid::OnGridInitialUpdate()
{
    CBaseGrid::OnGridInitialUpdate();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    SelFirstRow();
}

CListCnt* CListGrid::listContainer() const
{
    return dynamic_cast<CListCnt*>(m_pCnt);
}

void CListGrid::Customize()
{
    CBaseGrid::Customize();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

bool CListGrid::preTranslateMessage(QEvent* event)
{
    // While the search edit is shown, the keys are its own.
    if (m_pSearchEdit->isVisible())
        return false;
    CListCnt* container = listContainer();
    if (event->type() != QEvent::KeyPress)
        return CBaseGrid::preTranslateMessage(event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!container || !container->CzyObslugiwacKlawiszeSpecjalne())
        return ProcessKeys(key) || CBaseGrid::preTranslateMessage(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // Shift and Alt keep the keys from the commands, not the characters they type from the search.
    if (modifiers & (Qt::ShiftModifier | Qt::AltModifier))
        return ProcessKeys(key) || CBaseGrid::preTranslateMessage(event);
    const bool ctrl = modifiers & Qt::ControlModifier;
    for (const ListKey& entry : kListKeys) {
        if (entry.key != key->key() || entry.ctrl != ctrl)
            continue;
        if (entry.command == 0)
            container->DoDefaultAction();
        else if (QWidget* view = GetParentWnd())
            CmdNotifyWnd(container, view, static_cast<std::uint16_t>(entry.command));
        return true;
    }
    return ProcessKeys(key) || CBaseGrid::preTranslateMessage(event);
}

// A printable character in a list sorted by a column that can be searched (not a check mark or an
// image) goes to the search edit.
bool CListGrid::ProcessKeys(const QKeyEvent* key)
{
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    long sortId = 0;
    BOOL ascending = TRUE;
    CBaseCustGridCfg* cfg = Configuration();
    if (!m_bIncrementalSearch || !cfg || !GetSortInfo(sortId, ascending) || sortId <= 0)
        return false;
    const int index = cfg->GetIndexFromColumnID(static_cast<unsigned long>(sortId));
    const CVelColInfoCustImpl* column = index < 0 ? nullptr : cfg->GetColumnInfo(index);
    if (!column || column->nCellType == vftCheck || column->nCellType == vftImage)
        return false;
    return m_pSearchEdit->OnSearchVel(text.at(0));
}

HRESULT CListGrid::CustomizeColumn(ROWCOL column, CellStyle& columnStyle, CellStyle& headerStyle, ado::Field* field)
{
    const HRESULT base = CBaseGrid::CustomizeColumn(column, columnStyle, headerStyle, field);
    if (FAILED(base))
        return base;
    const CVelColInfoCustImpl* record = ColumnRecord(column);
    if (!m_pCnt || !Configuration() || !record)
        return E_FAIL;
    if (record->nCellType == vftText)
        columnStyle.wrapText = record->strFormat == "M";
    if (record->nCellType == vftImage)
        columnStyle.control = kCtrlImage;
    return base;
}

void CListGrid::GetStyleRowCol(ROWCOL row, ROWCOL column, CellStyle& style)
{
    CBaseGrid::GetStyleRowCol(row, column, style);
    if (row == 0 || column == 0 || !m_pCnt || !selectionModel())
        return;
    const QModelIndex index = model()->index(static_cast<int>(row) - 1, static_cast<int>(column) - 1);
    if (!index.isValid() || !selectionModel()->isSelected(index))
        return;
    const CellColours colours = ListSelectionColours(m_pCnt->GetListColours(), CGridCellDelegate::ShowsFocus(this));
    style.interior = colours.interior;
    style.textColour = colours.text;
}

void CListGrid::DoSortVel(ROWCOL column)
{
    if (!m_pCnt || !Configuration())
        return;
    if (!m_pCnt->IsOwnSQL()) {
        CBaseGrid::DoSortVel(column);
        return;
    }
    sortByRequery(column);
}

// The list is read again in the new order, its current record kept.
void CListGrid::sortByRequery(ROWCOL column)
{
    long id = 0;
    if (!GetAllowSort(column, id) || id == 0 || !BeginSort(column))
        return;
    ROWCOL row = 0;
    ROWCOL current = 0;
    const bool hadCell = GetCurrentCell(row, current);
    com::Variant key;
    const bool hadKey = hadCell && GetID(key);
    {
        const CGridLockUpdater lock(this);
        ado::Recordset* rs = m_pCnt->GetRS();
        SetRecordset(rs ? rs->shared_from_this() : nullptr);
        OpenRecordset();
        if (hadKey)
            MoveToID(key, row, current);
    }
    horizontalHeader()->viewport()->update();
    UpdateSum();
}

// A click in an empty list selects nothing.
void CListGrid::mousePressEvent(QMouseEvent* event)
{
    CBaseGrid::mousePressEvent(event);
    long count = 0;
    if (!GetRecordset() || !GetRecordCountFromRecordset(count) || count <= 0)
        clearSelection();
}

void CListGrid::mouseReleaseEvent(QMouseEvent* event)
{
    CBaseGrid::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    // A drag that ends above the cells lets the button go on the headings.
    const bool onHeading = horizontalHeader()->geometry().contains(viewport()->mapTo(this, at));
    DoLButtonUp(onHeading, onHeading || indexAt(at).isValid());
}

// After the button went up over a heading or a cell: a selection that begins past the records, or
// any selection when the button went up on the headings, gives way to the current row.
void CListGrid::DoLButtonUp(bool onHeading, bool overCell)
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList{};
    long count = 0;
    if (rows.isEmpty() || !overCell || !GetRecordCountFromRecordset(count) || count <= 0)
        return;
    const int first = std::min_element(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) {
                          return a.row() < b.row();
                      })->row();
    ROWCOL row = 0;
    ROWCOL column = 0;
    if ((first >= count || onHeading) && GetCurrentCell(row, column)) {
        const CGridLockUpdater lock(this);
        SelectRowCol(row, column);
    }
}

} // namespace qx::controls
