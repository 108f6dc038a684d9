// Sorting by a column, the context menu, mouse, keys, focus and the grid's notices to the windows
// around it.

#include "controls/grid/basegrid.h"

#include "controls/cells/gridcell_geometry.h"
#include "controls/cells/gridcell_tip.h"
#include "controls/cells/gridcell_texts.h"
#include "controls/core/errorinfo.h"
#include "controls/core/windowhelpers.h"
#include "controls/grid/basecnt.h"
#include "controls/grid/columnstyle.h"
#include "controls/grid/gridcommands.h"
#include "platform/ado/error.h"
#include "platform/ado/identifier.h"
#include "platform/ui/application.h"
#include "platform/ui/command.h"
#include "platform/ui/guard.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <QtCore/QPointer>
#include <QtGui/QActionGroup>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>

#include <algorithm>

namespace qx::controls {

namespace {

// The code is negative, so SendNotification casts it to UINT and the receiver has to compare it in
// the same form.
constexpr int NM_DBLCLK = -3;

// What an image cell's code means, from the column's own codes and descriptions: none when the
// column's parameters do not read or the code has no description.
std::optional<std::string> imageCellDescription(const CVelColInfoCustImpl& column, const std::string& value)
{
    // The width and height are read only because the parser returns them along with the codes; the
    // description needs the codes alone.
    int width = 0;
    int height = 0;
    std::string codes;
    if (!ParseImageCellValue(column.strCellParams.c_str(), width, height, codes))
        return std::nullopt;
    return ConvertValueToDescription(ImageCellCode(value), codes, column.strFormat);
}

} // namespace

// Sorting.

BOOL CBaseGrid::GetSortInfo(long& id, BOOL& ascending) const
{
    if (CBaseCustGridCfg* cfg = Configuration()) {
        id = cfg->GetSortColumnID();
        ascending = cfg->GetAscending();
    }
    return TRUE;
}

// This only records the choice in the configuration; the rows keep their order until they are
// sorted, as DoSortVel does after BeginSort.
BOOL CBaseGrid::SetSortInfo(ROWCOL id, BOOL ascending)
{
    if (CBaseCustGridCfg* cfg = Configuration()) {
        cfg->SetSortColumnID(static_cast<long>(id));
        cfg->SetAscending(ascending);
    }
    return TRUE;
}

// The id is the column's configured ID, not its place in the grid, so a stored sort still finds
// its column after the columns have been moved. It is filled in even when sorting by the column is
// not allowed.
BOOL CBaseGrid::GetAllowSort(ROWCOL column, long& id) const
{
    const CVelColInfoCustImpl* record = ColumnRecord(column);
    if (!record)
        return FALSE;
    id = record->nColumnID;
    return record->bAllowSort ? TRUE : FALSE;
}

// An ID of 0 or less means that no column is sorted, so a column whose own ID is 0 never shows a
// sort mark.
SortState CBaseGrid::HeaderSortState(ROWCOL column) const
{
    long id = 0;
    BOOL ascending = TRUE;
    GetSortInfo(id, ascending);
    const CVelColInfoCustImpl* record = ColumnRecord(column);
    if (!record || id <= 0 || record->nColumnID != id)
        return kSortNone;
    return ascending ? kSortAscending : kSortDescending;
}

// The column's own order texts come first. Descending without a text of its own takes the
// ascending one with DESC added: "surname" gives "surname DESC". With no usable text the
// expression is built from a name, the result name before the database field. FALSE means the
// column offers nothing to sort by, and the expression is then empty.
BOOL CBaseGrid::GetSortExpressionFromColInfo(BOOL ascending, const CVelColInfoCustImpl* column, std::string& expression)
{
    expression.clear();
    if (!column)
        return FALSE;
    if (ascending)
        expression = column->strOrderByAsc;
    else if (!column->strOrderByDesc.empty())
        expression = column->strOrderByDesc;
    else if (!column->strOrderByAsc.empty())
        expression = column->strOrderByAsc + " DESC";
    if (!expression.empty())
        return TRUE;
    std::string name;
    // A computed column can be sorted only by its result name, which is used without quoting;
    // without that name there is nothing to order by.
    if (column->bExpression) {
        if (column->strResultName.empty())
            return FALSE;
        name = column->strResultName;
    } else if (!column->strDBField.empty()) {
        name = QuoteSortFieldName(column->strResultName.empty() ? column->strDBField : column->strResultName);
    }
    if (name.empty())
        return FALSE;
    expression = name + (ascending ? " ASC" : " DESC");
    return TRUE;
}

// Choosing the sorted column again turns its direction round, while another column starts
// ascending: with column ID 7 sorted ascending, 7 gives descending and 9 gives ascending. The row
// being edited is saved first, and if that fails the stored sort stays as it was.
bool CBaseGrid::BeginSort(ROWCOL column)
{
    long id = 0;
    if (!GetAllowSort(column, id) || !UpdateIfNeeded(nullptr))
        return false;
    long sortId = 0;
    BOOL ascending = TRUE;
    GetSortInfo(sortId, ascending);
    SetSortInfo(static_cast<ROWCOL>(id), sortId == id ? !ascending : TRUE);
    return true;
}

// TRUE means there is nothing left to write: no recordset, a closed one, no edit under way, or a
// successful update. On failure the cause goes into message when the caller gave one; passing null
// drops it.
BOOL CBaseGrid::UpdateIfNeeded(std::string* message)
{
    const RecordsetPtr rs = GetRecordset();
    if (!rs || rs->state() != ado::adStateOpen || rs->editMode() == ado::adEditNone)
        return TRUE;
    // The record update of the kit, which says nothing itself: the caller tells the cause.
    try {
        rs->update();
    } catch (const base::Error& error) {
        if (message)
            *message = std::string("Nie można zapisać wiersza: ") + error.what();
        return FALSE;
    }
    return TRUE;
}

// Sorting changes row numbers, so the current row is remembered by its key and found again after
// the requery, in the same column. Without a current cell or a key, no return to the row is
// attempted.
void CBaseGrid::DoSortVel(ROWCOL column)
{
    if (!BeginSort(column))
        return;
    ROWCOL row = 0;
    ROWCOL current = 0;
    const bool hadCell = GetCurrentCell(row, current);
    com::Variant key;
    const bool hadKey = hadCell && GetID(key);
    {
        const CGridLockUpdater lock(this);
        RequeryDisconnected();
        if (hadKey)
            MoveToID(key, row, current);
    }
    // The sort mark is drawn in the heading, which has a viewport of its own and needs its own
    // repaint.
    horizontalHeader()->viewport()->update();
}

// The rows already in the recordset are reordered through its Sort property, without a new query
// here. The model is reloaded even when no order could be set, and the current cell then goes to
// the first row; a caller that wants the earlier row back has to find it, as DoSortVel does.
void CBaseGrid::DoSortVelImpl(ROWCOL column, int ascending)
{
    const CGridLockUpdater lock(this);
    const RecordsetPtr rs = model_->recordset();
    const CVelColInfoCustImpl* record = ColumnRecord(column);
    std::string expression;
    if (rs && record && GetSortExpressionFromColInfo(ascending, record, expression)) {
        try {
            rs->setSort(expression);
            // Both eof and bof set means an empty recordset, where moveFirst would fail.
            if (!(rs->eof() && rs->bof()) && rs->recordCount() > 0)
                rs->moveFirst();
        } catch (const ado::DbException&) {
            // The order stays as it was.
        }
    }
    // Reading the rows anew forgets the current one.
    model_->reload();
    currentOnFirstRow();
}

// The recordset is reopened with a new order. A server cursor gets it as an ORDER BY clause in the
// source text, a client cursor through Sort once the rows are open. The keys are used in the order
// given, and an order of 0 means ascending.
void CBaseGrid::SortRows(const GridRange&, const GridSortInfoArray& keys)
{
    const RecordsetPtr rs = model_->recordset();
    if (!rs || keys.empty())
        return;
    // The text in a cell's open editor is stored first, as leaving the cell stores it, and the
    // record being edited is written.
    if (state() == QAbstractItemView::EditingState)
        if (QWidget* editor = indexWidget(currentIndex())) {
            // The editor's text has to reach the record before UpdateIfNeeded, which writes only
            // what the recordset already holds.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    if (!UpdateIfNeeded(nullptr))
        return;
    // The clause is found without case; the text keeps its own letters.
    std::string source = rs->source();
    std::string lower = source;
    // Only the letters A to Z change, byte for byte, so both strings have the same length and a
    // position found in one fits the other. "SELECT a FROM t ORDER BY b" is cut to "SELECT a FROM
    // t".
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (const std::size_t at = lower.find(" order by "); at != std::string::npos)
        source.resize(at);
    const bool client = rs->cursorLocation() == ado::adUseClient;
    std::string list;
    for (const GridSortInfo& key : keys) {
        std::string name;
        try {
            if (const long field = FieldOfColumn(key.column); field >= 0)
                name = rs->fields().item(field).name();
        } catch (const base::Error&) {
            name.clear();
        }
        if (!list.empty())
            list += ", ";
        // The server reads SQL: a name there is quoted as PostgreSQL quotes identifiers.
        list += client ? name : ado::quotedIdentifier(name);
        if (key.order != 0)
            list += " DESC";
    }
    if (!client)
        source += " order by " + list;
    try {
        // An open recordset has to be closed before it can be opened with another source.
        if (rs->state() == ado::adStateOpen)
            rs->close();
        rs->open(source, rs->activeConnection(), ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdText);
        // Closing forgets a Sort, so the client's order is given to the reopened rows.
        if (client)
            rs->setSort(list);
    } catch (const base::Error&) {
        // The rows are read again and the columns rebuilt all the same.
    }
    clearSelection();
    Requery();
    OpenRecordset();
    const GridSortInfo& first = keys.front();
    // Only the first key is remembered as the sorted column, however many keys took part.
    paramSort_ = {first.column, first.order == 0 ? TRUE : FALSE, -1};
    ROWCOL row = 0;
    ROWCOL column = 0;
    // The row number is kept, not the record, so after the sort another record may be current.
    // With no current cell the topmost visible row is taken, or row 1 when the list shows none.
    if (!GetCurrentCell(row, column))
        row = static_cast<ROWCOL>(std::max(rowAt(0), 0)) + 1;
    SetCurrentCell(row, first.column);
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

// Applies the sort stored in the configuration. It does nothing when the container runs its own
// SQL or no column is sorted.
void CBaseGrid::DoSortDisconnected()
{
    CBaseCustGridCfg* cfg = Configuration();
    if (!cfg || !m_pCnt || m_pCnt->IsOwnSQL() || cfg->GetSortColumnID() <= 0)
        return;
    const ROWCOL column = GetColFromColumnIdWoH(cfg->GetSortColumnID());
    // The lookup can return 0 or a value from 0xFFFFFFFE up, and neither is used as a column.
    if (column != 0 && column < 0xFFFFFFFEul)
        DoSortVelImpl(column, cfg->GetAscending());
}

// The items act on the column already sorted, so without one they are disabled, though the
// direction still shows. The action group belongs to the menu and goes with it.
void CBaseGrid::AppendSortOrderPopupMenu(QMenu& menu)
{
    long id = 0;
    BOOL ascending = TRUE;
    GetSortInfo(id, ascending);
    QAction* up = ui::appendCommand(&menu, ID_GRID_SORT_ASC, "Rosnąco");
    QAction* down = ui::appendCommand(&menu, ID_GRID_SORT_DESC, "Malejąco");
    ui::appendSeparator(&menu);
    // An exclusive group: the direction shows as a radio mark, not a tick.
    auto* direction = new QActionGroup(&menu);
    for (QAction* item : {up, down}) {
        item->setCheckable(true);
        item->setEnabled(id > 0);
        direction->addAction(item);
    }
    up->setChecked(ascending);
    down->setChecked(!ascending);
}

// The context menu, trimmed by the container's settings and the user's rights.

namespace {

// Looks in the menu itself first, then down through its submenus, and stops at the first match.
// False means the command was not there, so asking for one already removed does no harm.
bool removeCommand(QWidget* menu, UINT id)
{
    if (ui::deleteMenuCommand(menu, id))
        return true;
    for (QAction* item : menu->actions())
        if (item->menu() && removeCommand(item->menu(), id))
            return true;
    return false;
}

} // namespace

// When two separators stand together the lower one goes. The walk runs upwards over a list taken
// beforehand, so removals do not shift the positions: in A - - - B the third separator goes, then
// the second, and one is left. Submenus, and a single separator at either end, are left alone.
QMenu* CollapseMenuSeparators(QMenu* menu)
{
    if (!menu)
        return nullptr;
    const QList<QAction*> items = menu->actions();
    for (int i = static_cast<int>(items.size()) - 2; i >= 0; --i)
        if (items[i]->isSeparator() && items[i + 1]->isSeparator())
            menu->removeAction(items[i + 1]);
    return menu;
}

void CBaseGrid::OnRecordContextMenuUpdate(QMenu&) {}

// The container must be set; contextMenuEvent checks that first. Its extra items go in before the
// trimming, and the grid and then the container may change the menu after it. Separators are
// collapsed only then, because removed items can leave two of them together. The state of the
// commands is updated last, on the items that remain.
std::unique_ptr<QMenu> CBaseGrid::BuildContextMenu()
{
    std::unique_ptr<QMenu> menu(LoadGridContextMenu(this));
    m_pCnt->AddContextMenuExtraElements(*menu);
    const bool configure = m_pCnt->HasRight(kRightConfigureList);
    if (!m_pCnt->GetAllowCustomizeGrid() || !configure)
        removeCommand(menu.get(), ID_GRID_PARAMS);
    if (!configure || !m_pCnt->GetAllowCustomizeGrid() || !m_pCnt->GetAllowCustomizeColumns())
        removeCommand(menu.get(), ID_GRID_COLUMNS);
    // Without a connection or a grid ID both configuration commands go, whatever the rights say.
    if (!m_pCnt->GetConnection() || m_pCnt->GetGridID().empty()) {
        removeCommand(menu.get(), ID_GRID_PARAMS);
        removeCommand(menu.get(), ID_GRID_COLUMNS);
    }
    if (!m_pCnt->GetInstance()) {
        removeCommand(menu.get(), ID_GRID_COPYLIST);
        removeCommand(menu.get(), ID_GRID_PRINT);
    } else {
        if (!m_pCnt->HasRight(kRightPrintList) || !m_pCnt->IsPrintListAvaliable())
            removeCommand(menu.get(), ID_GRID_PRINT);
        if (!m_pCnt->HasRight(kRightCopyList))
            removeCommand(menu.get(), ID_GRID_COPYLIST);
    }
    OnRecordContextMenuUpdate(*menu);
    m_pCnt->OnRecordContextMenuUpdate(*menu);
    CollapseMenuSeparators(menu.get());
    m_pCnt->UpdateMenuCommands(*menu);
    return menu;
}

// A mouse click opens the menu at the pointer. The keyboard has no point of its own, so the menu
// opens at the bottom of the current cell, a third of the way across: a cell with left edge 30 and
// width 90 gives x = 60. If the trimming leaves no items, no menu appears.
void CBaseGrid::contextMenuEvent(QContextMenuEvent* event)
{
    ui::guarded(this, [&] {
        if (!m_pCnt || !m_pCnt->GetAllowShowPopupMenu())
            return;
        QPoint point = event->globalPos();
        if (event->reason() == QContextMenuEvent::Keyboard) {
            ROWCOL row = 1;
            ROWCOL column = 1;
            GetCurrentCell(row, column);
            const QModelIndex index = model_->index(static_cast<int>(row) - 1, static_cast<int>(column) - 1);
            QRect cell = visualRect(index);
            // An empty list has no row 1: the cell is where that row would stand.
            if (!index.isValid())
                cell = QRect(ColumnLeft(static_cast<int>(column) - 1), 0, columnWidth(static_cast<int>(column) - 1),
                             rowHeight());
            point = viewport()->mapToGlobal(QPoint(cell.left() + cell.width() / 3, cell.bottom()));
        }
        const std::unique_ptr<QMenu> menu = BuildContextMenu();
        if (!menu->actions().isEmpty())
            TrackGridPopupMenu(menu.get(), point);
    });
}

// Returns 0 when nothing was chosen or the item has no command ID, and TRUE when the container or
// the grid handled the command. The container is asked before the grid. A command neither takes
// goes to OnRecordContextMenu, and its ID is returned.
int CBaseGrid::TrackGridPopupMenu(QMenu* menu, QPoint point)
{
    CollapseMenuSeparators(menu);
    QAction* chosen = menu->exec(point);
    const UINT id = chosen ? ui::commandId(chosen) : 0;
    if (id == 0)
        return 0;
    ui::CommandMessage command{id};
    if (m_pCnt->onCmdMsg(command) || onCmdMsg(command))
        return TRUE;
    m_pCnt->OnRecordContextMenu(id);
    return static_cast<int>(id);
}

// Mouse and keys.

void CBaseGrid::mousePressEvent(QMouseEvent* event)
{
    // A right press does not reach the table view, whose own handling could change the selection.
    // With several rows chosen they stay chosen, so the menu can act on them all.
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        // A right click moves to the clicked row unless several rows are chosen.
        if (GetSelectedRowCount() <= 1) {
            const QModelIndex index = indexAt(event->pos());
            if (index.isValid()) {
                setCurrentIndex(index);
                selectRow(static_cast<ROWCOL>(index.row()) + 1);
            }
        }
        return;
    }
    WindowT<QTableView>::mousePressEvent(event);
}

// A double click on the empty area below or beside the cells is passed on with kNoRowCol for both,
// so it runs no action but the windows around still hear of it.
void CBaseGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    WindowT<QTableView>::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid())
        doubleClicked(static_cast<ROWCOL>(index.row()) + 1, static_cast<ROWCOL>(index.column()) + 1);
    else
        doubleClicked(kNoRowCol, kNoRowCol);
}

// Row 0 stands for the headings and 0, 0 for the corner, which eventFilter passes in; data rows
// start at 1.
void CBaseGrid::doubleClicked(ROWCOL row, ROWCOL column)
{
    // The action may close the window and destroy the grid, so the pointer is checked before the
    // object is used again.
    const QPointer<CBaseGrid> alive(this);
    ui::guarded(this, [&] {
        if (row == 0 && column == 0)
            cornerDoubleClicked();
        else if (row == 0)
            sortFromHeading(static_cast<int>(column) - 1);
        // The new-record row is the kit's to edit; any other row runs the list's default action.
        else if (row != 0 && row != kNoRowCol && m_pCnt && static_cast<int>(row) - 1 != model_->appendRow())
            m_pCnt->DoDefaultAction();
    });
    // Only then are the windows around told, wherever in the grid the double click fell.
    if (alive)
        ui::guarded(this, [&] { SendNotification(NM_DBLCLK); });
}

// Ctrl+A must come with no other modifier: Ctrl+Shift+A passes through. The keypad flag is masked
// out and does not matter. The key counts as handled only if SelectAllRows says so.
bool CBaseGrid::preTranslateMessage(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    return key->key() == Qt::Key_A && modifiers == Qt::ControlModifier && SelectAllRows();
}

QModelIndex CBaseGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const QModelIndex next = WindowT<QTableView>::moveCursor(action, modifiers);
    // If the target column is not shown, the search goes on in the direction of the move:
    // leftwards from column 4 to a hidden column 3, otherwise rightwards. Moves up and down keep
    // the column and so search to the right.
    const QModelIndex shown = shownCell(next, current.isValid() && next.column() < current.column() ? -1 : 1);
    // In a row where no column shows the move stays where it is.
    return shown.isValid() && columnWidth(shown.column()) == 0 ? current : shown;
}

// Focus, enable and notices.

// A pop-up menu over the grid leaves it the focus: its opening and closing are no focus change.
void CBaseGrid::focusInEvent(QFocusEvent* event)
{
    WindowT<QTableView>::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason)
        return;
    viewport()->update();
    // Focus changes are told to the grid's own parent with the edit control's codes, whereas
    // SendNotification speaks for the container to the container's parent.
    if (QWidget* parent = parentWidget())
        CmdNotifyWnd(this, parent, static_cast<std::uint16_t>(EN_SETFOCUS));
}

void CBaseGrid::focusOutEvent(QFocusEvent* event)
{
    WindowT<QTableView>::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason)
        return;
    viewport()->update();
    if (QWidget* parent = parentWidget())
        CmdNotifyWnd(this, parent, static_cast<std::uint16_t>(EN_KILLFOCUS));
}

void CBaseGrid::changeEvent(QEvent* event)
{
    WindowT<QTableView>::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        viewport()->update();
}

// The container is named as the sender, so the receiver sees the grid and its container as one
// control. Without a container or a parent for it, no notice is sent.
void CBaseGrid::SendNotification(int code)
{
    if (!m_pCnt || !m_pCnt->parentWidget())
        return;
    NotifyWnd(m_pCnt, m_pCnt->parentWidget(), static_cast<UINT>(code));
}

// The starting widget counts too: if it is a window itself, it is the answer. The main window is
// used only when the chain of parents holds no window, and the result is null when there is no
// application object either.
QWidget* PopupAncestorOrMainWindow(QWidget* from)
{
    for (QWidget* window = from; window; window = window->parentWidget())
        if (window->isWindow())
            return window;
    const ui::Application* application = ui::Application::instance();
    return application ? application->mainWindow() : nullptr;
}

// The search starts at the parent, so a grid that is itself a top-level window gets the main
// window and not itself.
QWidget* CBaseGrid::GetParentWnd() const
{
    return PopupAncestorOrMainWindow(parentWidget());
}

// Cell tips: the heading's defined caption, an image cell's meaning.
std::optional<std::string> CBaseGrid::CellTip(ROWCOL row, ROWCOL column)
{
    const CVelColInfoCustImpl* record = ColumnRecord(column);
    if (!record)
        return std::nullopt;
    std::string description;
    // Row 0 is a heading and has no value, and the new-record row lies beyond the record count, so
    // neither gets a description. An image value that cannot be explained gives an empty one, and
    // CellTipText works with the heading data alone.
    if (row > 0 && record->nCellType == vftImage && static_cast<long>(row) <= model_->records())
        description = imageCellDescription(
                          *record,
                          model_->index(static_cast<int>(row) - 1, static_cast<int>(column) - 1).data().toString().toStdString())
                          .value_or(std::string());
    return CellTipText(row, record, description);
}

// CopyRange takes its text from here. An image cell is copied as the meaning of its code, or as
// the raw value when the code has no description. Row and column count from 0 here, unlike in
// ColumnRecord.
QString CBaseGrid::CopiedCellText(int row, int column) const
{
    const CellStyle style = CellStyleAt(row, column);
    const QString value = model_->index(row, column).data().toString();
    if (style.control == kCtrlImage)
        if (const CVelColInfoCustImpl* record = ColumnRecord(static_cast<ROWCOL>(column) + 1))
            return QString::fromStdString(imageCellDescription(*record, value.toStdString()).value_or(value.toStdString()));
    return CGridCellDelegate::CopiedText(style, value);
}

void CBaseGrid::showCellTip(ROWCOL row, ROWCOL column, QPoint place)
{
    const std::optional<std::string> text = CellTip(row, column);
    // The tip window is made at first use and kept as a child of the grid, which destroys it along
    // with itself.
    if (!tip_)
        tip_ = new CVelTextCellTipWnd(this);
    // The tip speaks in the cell's own font: a heading's font for a heading.
    CellStyle style;
    if (row == 0)
        GetStyleRowCol(0, column, style);
    else
        style = CellStyleAt(static_cast<int>(row) - 1, static_cast<int>(column) - 1);
    // ShowTip is called even when there is no tip, with an empty text, so it also learns that this
    // cell has none.
    tip_->ShowTip(text ? QString::fromStdString(*text) : QString(), place, CellQFont(style, font()));
}

bool CBaseGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid())
            showCellTip(static_cast<ROWCOL>(index.row()) + 1, static_cast<ROWCOL>(index.column()) + 1,
                        help->globalPos() + QPoint(0, 20));
        else if (tip_)
            tip_->hide();
        // The event ends here even over empty space, so Qt does not show a tip of its own.
        return true;
    }
    if (event->type() == QEvent::Leave && tip_)
        tip_->hide();
    return WindowT<QTableView>::viewportEvent(event);
}

// When the column widths are fitted to the grid, the corner fits them again; otherwise it runs the
// default action, like a double click on a row.
void CBaseGrid::cornerDoubleClicked()
{
    if (!m_pCnt)
        return;
    if (m_pCnt->IsColsWidthsFitToGrid())
        StretchCols();
    else
        m_pCnt->DoDefaultAction();
}

bool CBaseGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The headings paint first, then the current row's frame over them.
    if (watched == verticalHeader()->viewport() && event->type() == QEvent::Paint && !paintingRowHeader_) {
        paintingRowHeader_ = true;
        // Sending the event again brings it back through this filter. The flag lets that second
        // pass through to the header itself, and without it the call would repeat without end.
        // Since the header has then painted, true is returned to keep it from painting over the
        // frame.
        QCoreApplication::sendEvent(watched, event);
        paintingRowHeader_ = false;
        paintRowHeaderFrame();
        return true;
    }
    if (watched == corner_) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick: doubleClicked(0, 0); return true;
        case QEvent::MouseButtonPress:
        // Presses and releases end here, so the corner does not act on a single click by itself.
        case QEvent::MouseButtonRelease: return true;
        default: return WindowT<QTableView>::eventFilter(watched, event);
        }
    }
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int section = header_->SectionAt(help->pos().x());
        // Row 0 asks showCellTip for the heading's tip and font. Past the last heading no section
        // is found, and the event still ends here.
        if (section >= 0)
            showCellTip(0, static_cast<ROWCOL>(section) + 1, help->globalPos() + QPoint(0, 20));
        return true;
    }
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::Leave && tip_)
        tip_->hide();
    return WindowT<QTableView>::eventFilter(watched, event);
}

// Without a current cell there is nothing to point at and no message is shown. A null title or
// text is passed on as an empty one. When the cell is not being edited, the tip points at its top
// left corner in screen coordinates.
void CBaseGrid::TipMsgBox(const char* text, const char* title, unsigned short flags)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // A cell being edited has its control's window over it: the tip points at that window and
    // leaves Esc to it, where Esc withdraws the typing as the refusals tell the user.
    if (QWidget* editor = indexWidget(current); editor && editor->isVisible()) {
        controls::TipMsgBox(TipAnchorOf(*editor), title ? title : "", text ? text : "", flags);
        return;
    }
    const QRect cell = visualRect(current);
    controls::TipMsgBox(viewport()->mapToGlobal(cell.topLeft()), title ? title : "", text ? text : "", flags);
}

} // namespace qx::controls
