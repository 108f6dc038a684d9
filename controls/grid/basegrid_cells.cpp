// Clearing and cutting blocks of cells, moving columns by their headings, and the grouping of
// column moves that a rollback takes back.

#include "controls/cells/dictionaryops.h"
#include "controls/grid/basecnt.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/basesumgrid.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QStatusTipEvent>
#include <QtWidgets/QHeaderView>

#include <algorithm>
#include <set>

namespace qx::controls {

namespace {

// While cells are cleared, Esc stops the clearing; other input is dropped, as the grid is busy.
class EscapeWatch : public QObject {
public:
    // Installed on the application object, the filter sees input meant for any widget, so keys and
    // clicks reach nothing while this object lives. The destructor has to take it off again, also
    // when ClearCells leaves by an exception.
    EscapeWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~EscapeWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    EscapeWatch(const EscapeWatch&) = delete;
    EscapeWatch& operator=(const EscapeWatch&) = delete;

    // Esc is noticed only while events are processed, so a long loop has to call this between its
    // steps. Once Esc has come the answer stays true, whatever keys follow.
    bool Pressed()
    {
        QCoreApplication::processEvents();
        return pressed_;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            pressed_ = pressed_ || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel: return true;
        // Paint and timer events pass, so the windows still redraw during the work.
        default: return false;
        }
    }

private:
    bool pressed_ = false;
};

// The status line of the window around tells what the grid is busy with, and is emptied after.
class BusyStatus {
public:
    BusyStatus(QWidget* widget, const char* text) : widget_(widget) { show(QString::fromUtf8(text)); }
    ~BusyStatus() { show({}); }
    BusyStatus(const BusyStatus&) = delete;
    BusyStatus& operator=(const BusyStatus&) = delete;

private:
    void show(const QString& text)
    {
        // The event is sent, not posted, so it is handled before the call returns and a local
        // object is enough.
        QStatusTipEvent tip(text);
        QCoreApplication::sendEvent(widget_->window(), &tip);
    }
    QWidget* widget_;
};

} // namespace

// Qt counts rows and columns from 0, the ranges from 1: a selection over Qt rows 0 to 2 gives top
// 1 and bottom 3. With nothing selected the current cell stands as a range of one cell; without a
// current cell either, the list is empty.
GridRangeList CBaseGrid::SelectedRanges() const
{
    GridRangeList ranges;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        ranges.push_back({static_cast<ROWCOL>(range.top()) + 1, static_cast<ROWCOL>(range.left()) + 1,
                          static_cast<ROWCOL>(range.bottom()) + 1, static_cast<ROWCOL>(range.right()) + 1});
    ROWCOL row = 0;
    ROWCOL column = 0;
    if (ranges.empty() && GetCurrentCell(row, column))
        ranges.push_back({row, column, row, column});
    return ranges;
}

// Ranges are clipped to the stored rows and existing columns: with 3 records, a range over rows 2
// to 10 yields rows 2 and 3. Cells of hidden columns are left out, so they are neither copied nor
// cleared. The set sorts by row, then column, and CopyRange relies on that order to build its
// lines.
std::vector<std::pair<ROWCOL, ROWCOL>> CBaseGrid::dataCells(const GridRangeList& ranges) const
{
    // Each cell once, however the ranges overlap; a cell outside every range is never touched.
    std::set<std::pair<ROWCOL, ROWCOL>> cells;
    const ROWCOL rows = static_cast<ROWCOL>(std::max(model_->records(), 0L));
    const ROWCOL columns = GetColCount();
    for (const GridRange& range : ranges)
        for (ROWCOL r = std::max<ROWCOL>(range.top, 1); r <= std::min(range.bottom, rows); ++r)
            for (ROWCOL c = std::max<ROWCOL>(range.left, 1); c <= std::min(range.right, columns); ++c)
                if (!isColumnHidden(static_cast<int>(c) - 1))
                    cells.insert({r, c});
    return {cells.begin(), cells.end()};
}

BOOL CBaseGrid::Clear(BOOL styleOrValue)
{
    return ClearCells(SelectedRanges(), styleOrValue);
}

// The copy comes first, so nothing is cleared unless the text has reached the clipboard. Ranges
// without a data cell make CopyRange fail, and the cut then returns FALSE. If the clearing throws,
// the copied text stays on the clipboard.
BOOL CBaseGrid::CutRange(const GridRangeList& ranges, BOOL styleOrValue)
{
    if (!CopyRange(ranges))
        return FALSE;
    return ClearCells(ranges, styleOrValue) ? TRUE : FALSE;
}

BOOL CBaseGrid::CopyRange(const GridRangeList& ranges)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto cells = dataCells(ranges);
    if (!clipboard || cells.empty())
        return FALSE;
    // Cells are joined by tabs and each row ends in CR LF. Only chosen cells count, so gaps close
    // up: A and B in row 2 with C in row 4 give "A\tB\r\nC\r\n", with no line for row 3 and no
    // empty places before C.
    QString text;
    ROWCOL row = cells.front().first;
    QStringList line;
    for (const auto& [r, c] : cells) {
        if (r != row) {
            text += line.join('\t') + "\r\n";
            line.clear();
            row = r;
        }
        const int modelRow = static_cast<int>(r) - 1;
        const int modelColumn = static_cast<int>(c) - 1;
        line << CopiedCellText(modelRow, modelColumn);
    }
    // The loop writes a row out only when the next one begins, so the last row is added here.
    text += line.join('\t') + "\r\n";
    clipboard->setText(text);
    return TRUE;
}

// A refusal or Esc ends the work with CGridUserAbort, not with FALSE, and cells cleared before
// that stay cleared. The wait cursor, status text and event filter are locals, so they are undone
// on each way out.
BOOL CBaseGrid::ClearCells(const GridRangeList& ranges, BOOL styleOrValue)
{
    std::string why;
    const WaitCursor wait;
    const BusyStatus status(this, "Czyszczenie komórek…");
    EscapeWatch escape;
    for (const auto& [row, column] : dataCells(ranges)) {
        const int modelRow = static_cast<int>(row) - 1;
        const int modelColumn = static_cast<int>(column) - 1;
        // With styleOrValue false an empty cell is passed over, so it cannot cause a refusal; with
        // true it is written like the others.
        if (!styleOrValue && model_->index(modelRow, modelColumn).data().toString().isEmpty())
            continue;
        if (!SetCellText(row, column, {}, why)) {
            viewport()->update();
            throw CGridUserAbort("Nie można wyczyścić komórki: " + why);
        }
        if (escape.Pressed()) {
            viewport()->update();
            throw CGridUserAbort("Przerwano czyszczenie komórek.");
        }
    }
    viewport()->update();
    return TRUE;
}

// The base grid refuses each cell and gives the reason in why, which ClearCells puts into its
// exception.
bool CBaseGrid::SetCellText(ROWCOL, ROWCOL, const std::string&, std::string& why)
{
    why = "Tej komórki nie można zmieniać.";
    return false;
}

// Moving columns.

void CBaseGrid::headingMoved(int from, int to)
{
    if (movingHeading_)
        return;
    movingHeading_ = true;
    // The header has already moved the section, so it is put back here and the move is made in the
    // configuration instead. Putting it back reports another move, which movingHeading_ keeps from
    // coming through again. Dragging the first heading to third place, 0 to 2, becomes MoveCols(1,
    // 1, 3).
    horizontalHeader()->moveSection(to, from);
    movingHeading_ = false;
    MoveCols(static_cast<ROWCOL>(from) + 1, static_cast<ROWCOL>(from) + 1, static_cast<ROWCOL>(to) + 1);
}

// The dest argument is the place the block's first column has after the move. In columns A B C D
// E, moving 2 to 3 with dest 4 takes out B and C, leaving A D E, and puts them back at the end: A
// D E B C. The last place, 4 + 1 = 5, must not pass the column count.
BOOL CBaseGrid::MoveCols(ROWCOL from, ROWCOL to, ROWCOL dest, GridCmdType type)
{
    CBaseCustGridCfg* cfg = Configuration();
    const ROWCOL count = GetColCount();
    if (!cfg || from < 1 || to < from || to > count || dest < 1 || dest + (to - from) > count)
        return FALSE;
    // A pending edit is written before the columns are rebuilt; if that fails, the move is
    // refused.
    if (!UpdateIfNeeded(nullptr))
        return FALSE;
    if (dest == from)
        return TRUE;
    // The shown columns' configuration indices in their new order.
    std::vector<int> shown;
    for (ROWCOL c = 1; c <= count; ++c)
        shown.push_back(GetCfgIndexForColumn(c));
    const std::vector<int> block(shown.begin() + (from - 1), shown.begin() + to);
    shown.erase(shown.begin() + (from - 1), shown.begin() + to);
    shown.insert(shown.begin() + (dest - 1), block.begin(), block.end());
    // The places of the shown columns in the configuration's order take them in their new order;
    // the columns the grid does not show stay where they are.
    std::vector<int> order;
    std::vector<int> visible;
    cfg->FillColumnsTranslationsArrays(order, visible);
    const std::set<int> moved(shown.begin(), shown.end());
    // With order 0 1 2 3, column 1 not shown and the new shown order 2 3 0, the places of 0, 2 and
    // 3 are filled in turn and the result is 2 1 3 0.
    auto next = shown.begin();
    for (int& index : order)
        if (moved.contains(index) && next != shown.end())
            index = *next++;
    cfg->ApplyColumnTranslation(order, visible);
    rebuildColumnsInPlace();
    // What is kept is the opposite move: columns 2 to 3 moved to 4 are stored as 4 to 5 moved to
    // 2. A rollback's own moves are not recorded, or they would land in the enclosing group.
    // Outside a group nothing is recorded.
    if (type != GridCmdType::Rollback && !undoGroups_.empty())
        undoGroups_.back().push_back({dest, dest + (to - from), from});
    if (type == GridCmdType::Undo || type == GridCmdType::Redo) {
        ROWCOL row = 0;
        ROWCOL column = 0;
        if (!GetCurrentCell(row, column))
            row = static_cast<ROWCOL>(std::max(rowAt(0), 0)) + 1;
        scrollTo(model_->index(static_cast<int>(row) - 1, static_cast<int>(dest) - 1));
    }
    return TRUE;
}

// Column numbers change in the rebuild, so the current cell's column is remembered by its
// configuration index and looked up again afterwards. If it is no longer shown, no current cell is
// set here.
void CBaseGrid::rebuildColumnsInPlace()
{
    ROWCOL row = 0;
    ROWCOL column = 0;
    const bool hadCell = GetCurrentCell(row, column);
    const int cfgIndex = hadCell ? GetCfgIndexForColumn(column) : -1;
    {
        const CGridLockUpdater lock(this);
        buildColumns(model_->recordset());
        if (m_pCnt && m_pCnt->IsColsWidthsFitToGrid())
            StretchCols();
    }
    if (hadCell)
        for (ROWCOL c = 1; c <= GetColCount(); ++c)
            if (GetCfgIndexForColumn(c) == cfgIndex)
                SetCurrentCell(row, c);
    // The sums are kept by column, which now holds another one.
    if (m_pCnt) {
        m_pCnt->ClearSumCacheMap();
        if (m_pCnt->IsSummaryGridPresent() && m_pCnt->Sum())
            m_pCnt->Sum()->UpdateWindowCfg();
    }
    viewport()->update();
}

// Undo grouping.

void CBaseGrid::BeginTrans(const char*)
{
    // Groups nest: each call opens a new one on top, and moves are recorded in the topmost.
    undoGroups_.emplace_back();
}

// An inner group's moves are added to the end of the enclosing group, so rolling that one back
// still undoes them in the right order. Committing the outermost group drops its moves for good.
void CBaseGrid::CommitTrans()
{
    if (undoGroups_.empty())
        return;
    std::vector<ColumnMove> group = std::move(undoGroups_.back());
    undoGroups_.pop_back();
    if (!undoGroups_.empty())
        undoGroups_.back().insert(undoGroups_.back().end(), group.begin(), group.end());
}

void CBaseGrid::Rollback()
{
    if (undoGroups_.empty())
        return;
    const std::vector<ColumnMove> group = std::move(undoGroups_.back());
    undoGroups_.pop_back();
    // The last move is undone first, because each stored move counts columns as they stood right
    // after the move it undoes.
    for (auto move = group.rbegin(); move != group.rend(); ++move)
        MoveCols(move->from, move->to, move->dest, GridCmdType::Rollback);
}

} // namespace qx::controls
