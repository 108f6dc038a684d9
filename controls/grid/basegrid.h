#pragma once
// The data grid of a list: a table view over the records of one recordset, with the columns, look,
// sort order and widths of the list's configuration (reached through the owning container), its
// record by identifier, selection, clipboard, text search, sorting, column sums, context menu and
// keys.
//
// Rows and columns are counted as the list's code counts them: row 0 and column 0 are the headings
// (the horizontal header and the row-header column), data rows and columns start at 1, and 0xFFFFFFFF
// is "none". Data row r shows the record at absolute position r of the recordset's view. Values are
// read on demand, a screen at a time (gridmodel.h); cells are drawn by the library's cell controls
// (controls/cells/gridcell_delegate.h).

#include "controls/cells/gridcell_delegate.h"
#include "controls/core/export.h"
#include "controls/grid/basecustgridcfg.h"
#include "controls/grid/frozencolumns.h"
#include "controls/grid/gridlook.h"
#include "controls/grid/gridmodel.h"
#include "controls/grid/gridpos.h"
#include "controls/grid/gridtimer.h"
#include "interfaces/host.h"
#include "platform/base/error.h"
#include "platform/com/currency.h"
#include "platform/ui/windowbase.h"

#include <QtWidgets/QTableView>

#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QPainter;

namespace qx::controls {

class CBaseCnt;
class CBaseGrid;
class CVelTextCellTipWnd;
class CScrollTipFollower;
class CBaseSumGrid;

using ROWCOL = unsigned long;
inline constexpr ROWCOL kNoRowCol = 0xFFFFFFFFul;

// A block of cells counted as the grid counts them; a range reaching into the headings or past the
// last row or column covers the data cells within it.
struct GridRange {
    ROWCOL top = 0;
    ROWCOL left = 0;
    ROWCOL bottom = 0;
    ROWCOL right = 0;
};
using GridRangeList = std::vector<GridRange>;

// A key of SortRows: a grid column and its order (0 ascending, 1 descending).
struct GridSortInfo {
    ROWCOL column = 0;
    int order = 0;
};
using GridSortInfoArray = std::vector<GridSortInfo>;

// How a column move comes: made by the user or a caller, made by a rollback to take one back, or
// made by an undo or a redo.
enum class GridCmdType { Do = 0, Rollback = 1, Undo = 2, Redo = 3 };

// The base style of a column, chosen by its field's type.
enum GridBaseStyle : std::uint16_t {
    gbsNone = 0,
    gbsNumeric,
    gbsCurrency,
    gbsDate,
    gbsBoolean,
    gbsGuid,
    gbsBinary,
    gbsText,
    gbsChapter,
};

// A field of a type that no base style fits: the grid cannot show it.
class QV_EXPORT CGridNotSupported : public base::Error {
public:
    explicit CGridNotSupported(const std::string& why) : base::Error(E_NOTIMPL, why) {}
};

// Clearing cells stopped: a cell refused to be emptied, or the user pressed Esc. The cells emptied
// before stay empty.
class QV_EXPORT CGridUserAbort : public base::Error {
public:
    explicit CGridUserAbort(const std::string& why) : base::Error(E_ABORT, why) {}
};

// Decides row by row whether a row is shown marked, and how (the type-ahead find marks its hits).
class QV_EXPORT CBaseGridMarker {
public:
    CBaseGridMarker() = default;
    CBaseGridMarker(const CBaseGridMarker&) = default;
    CBaseGridMarker& operator=(const CBaseGridMarker&) = default;

    virtual void OnOpenRecordset(CBaseGrid*) {}
    virtual void Done() {}

    void Clear() { lastRow_ = kNoRowCol; }
    // Asked for every cell the grid styles; checks each row once until Clear.
    bool Mark(CBaseGrid* grid, CellStyle& style, ROWCOL row, ROWCOL column);

protected:
    virtual bool CheckRecord(ado::Recordset&) { return false; }
    // The record of the last row, its place in the recordset given back afterwards.
    virtual bool CheckRow(CBaseGrid* grid);
    virtual bool ModifyStyleAppendRow(CellStyle&, long) { return false; }
    virtual bool ModifyStyleRow(CBaseGrid*, CellStyle&, ROWCOL, ROWCOL) { return false; }

private:
    ROWCOL lastRow_ = kNoRowCol;
    bool lastResult_ = false;
};

// Sums of a column accumulated by a plug-in in place of the built-in ones.
using CanSumRowFn = bool (*)(CBaseGrid* grid, const std::string& field, ado::Recordset& rs);
using UserCalcColumnFn = void (*)(const CVelColInfoCustImpl* column, ado::Fields& fields, const com::Currency& value,
                                  com::Currency& minimum, com::Currency& maximum, com::Currency& sum);

class QV_EXPORT CBaseGrid : public ui::WindowT<QTableView>, public GridRecordSource, public GridCellSource {
public:
    explicit CBaseGrid(QWidget* parent = nullptr);
    ~CBaseGrid() override;

    // The grid's own operations, in the order derived grids rely on.
    virtual void RequeryDisconnected();
    virtual void DoSortDisconnected();
    virtual long OnSetReadOnly(int readOnly);
    virtual void DoSortVelImpl(ROWCOL column, int ascending);
    virtual int CalculateColumn(ROWCOL column, com::Variant& result);
    virtual void UpdateWindowCfg();
    virtual void Customize();
    virtual void SyncToRs();
    virtual int TrackGridPopupMenu(QMenu* menu, QPoint point);
    virtual void OnRecordContextMenuUpdate(QMenu& menu);
    virtual int GetStyleRowColForSummary(CBaseSumGrid* sum, ROWCOL row, ROWCOL column, CellStyle& style);
    virtual int FindTextInGrid(const char* text, int forward, int continueSearch, com::Variant& id, long& position,
                               ROWCOL& column);
    virtual HRESULT CustomizeColumn(ROWCOL column, CellStyle& columnStyle, CellStyle& headerStyle, ado::Field* field);
    virtual void RegisterUserControls();
    virtual void DoSortVel(ROWCOL column);
    virtual void OnRowChanged(ROWCOL previousRow, ROWCOL row);
    // Stores the current cell's pending edit and the record being edited; false, with the cause in
    // `message` when given, when either is refused.
    virtual BOOL UpdateIfNeeded(std::string* message);

    // What the view does where a grid kit calls its overridables.
    virtual void Requery();
    // Once, when the container has made the grid and given it its recordset: the recordset opened
    // with its columns, the look, the columns fitted to the window and, for a recordset handed in
    // by a caller, the configured sort. Derived grids run this first, then their own settings.
    virtual void OnGridInitialUpdate();
    virtual void OpenRecordset();
    // Describes the column of a field: its name, the characters its values take and the base style
    // of its type; raises CGridNotSupported for a type without one. The base grid then builds the
    // column itself (CustomizeColumn) and sets the handled flag; a column left unhandled gets the
    // field's name as caption, its characters as width and longest input, and the base style.
    virtual void OnInitColInfo(ROWCOL column, ado::Field& field, std::string& name, long& displaySize,
                               std::uint16_t& baseStyle, int* handled);
    // The look of cell (row, column), heading rows included: column look, row colours, marker.
    virtual void GetStyleRowCol(ROWCOL row, ROWCOL column, CellStyle& style);
    // Lays a data cell's column colours on its style while the grid is enabled: the column's text
    // colour, and its background unless the list is shaded. The row's colours fill what it leaves.
    virtual void ComposeStyleRowCol(ROWCOL row, ROWCOL column, CellStyle& style);
    // The text of a field of the current record in a column: the container's conversion.
    virtual std::string CellText(ado::Recordset& rs, long field, const CellStyle& style);

    // Set-up by the container.
    void SetContainer(CBaseCnt* container) { m_pCnt = container; }
    CBaseCnt* Container() const { return m_pCnt; }
    // The recordset the grid shows once it is (re)built.
    void SetRecordset(RecordsetPtr rs) { pendingRs_ = std::move(rs); }
    RecordsetPtr GetRecordset() const { return model_->recordset(); }
    // Replaces the timer of the row-change notice (tests fire it themselves).
    void SetRowChangedTimer(std::unique_ptr<GridTimer> timer);
    void SetRowChangedNotifyTime(int milliseconds) { m_nRowChangedNotifyTime = milliseconds; }

    void SetCanSumRowFn(CanSumRowFn fn) { m_pfnCanSumRow = fn; }
    void SetUserCalcColumnt(UserCalcColumnFn fn) { m_pfnUserCalcColumn = fn; }
    int DisplayWarnings(int on);
    int LockRequery(int lock);
    int IsRequeryLocked() const { return m_bRequeryLocked; }
    void SetMarker(CBaseGridMarker* marker) { m_pMarker = marker; }
    CBaseGridMarker* Marker() const { return m_pMarker; }

    // The update lock: while set, nothing repaints. Returns the previous state.
    int LockUpdate(int lock);
    int IsLockUpdate() const { return lockUpdate_; }

    // Counts.
    ROWCOL GetRowCount() const;    // data rows, the rows that fill the window included
    ROWCOL GetColCount() const;    // data columns
    long OnGetRecordCount() const;
    int GetRecordCountFromRecordset(long& count) const;
    // The current cell; false when there is none.
    bool GetCurrentCell(ROWCOL& row, ROWCOL& column) const;
    bool SetCurrentCell(ROWCOL row, ROWCOL column);

    // Records by identifier.
    BOOL GetID(com::Variant& id);
    HRESULT GetIdFromRow(ROWCOL row, com::Variant& id);
    BOOL GetRowFromID(const com::Variant& id, ROWCOL& row);
    BOOL MoveToID(const com::Variant& id, ROWCOL row, ROWCOL column);
    void SelFirstRow();
    void SelectRowCol(ROWCOL row, ROWCOL column);
    // Whether the grid's selection settings let whole rows be selected.
    bool RowsSelectable() const;
    // Repaints one row without touching the selection.
    void RedrawRow(ROWCOL row);
    HRESULT GetValueFromRow(ROWCOL row, const com::Variant& field, com::Variant& value);
    HRESULT SetValueToRow(ROWCOL row, const com::Variant& field, const com::Variant& value);
    BOOL GetCurrentRowValue(const com::Variant& field, com::Variant& value);
    BOOL PostAdd(const com::Variant& id);
    BOOL PostEdit(const com::Variant& id);
    BOOL PostDel();
    BOOL PostRequery(const com::Variant& id);
    void ClearBrowseParams();
    void UpdateSum();

    // Selection and clipboard.
    int GetSelectedRowCount() const;
    // Identifiers of the selected rows in selection order; a key that is no 32-bit integer ends the
    // list there.
    void GetSelectedRowIDs(std::vector<long>& ids);
    BOOL SelectAllRows();
    void CopyToClipboard(BOOL selectedOnly);
    // The clipboard text of the list or of its selected rows: rows by line feeds, cells by tabs.
    QString ClipboardText(bool selectedOnly);
    // The kit's clipboard flags: bit 0 adds the heading row with the column captions to a copy of
    // the whole list, bit 1 the row-heading column to every copied row.
    void SetClipboardFlags(unsigned flags) { clipboardFlags_ = flags; }
    unsigned GetClipboardFlags() const { return clipboardFlags_; }

    // Clearing cells. Clear empties the selected cells (the current one when nothing is selected);
    // CutRange copies the ranges to the clipboard first and empties nothing when that fails.
    // ClearCells empties the data cells of the ranges as the user erasing their texts would, with
    // styleOrValue FALSE only the cells that show a text; it raises CGridUserAbort when a cell
    // refuses or the user presses Esc meanwhile.
    virtual BOOL Clear(BOOL styleOrValue);
    virtual BOOL CutRange(const GridRangeList& ranges, BOOL styleOrValue);
    virtual BOOL ClearCells(const GridRangeList& ranges, BOOL styleOrValue);
    // The data cells of the ranges on the clipboard: rows by line feeds, cells by tabs.
    virtual BOOL CopyRange(const GridRangeList& ranges);
    // The selected blocks of cells; the current cell when nothing is selected.
    GridRangeList SelectedRanges() const;

    // Moves the columns from..to so that the first of them stands at dest, as dragging a heading
    // does; the configuration keeps the new order. False, nothing moved, when the current cell's
    // edit is refused or the columns are not there.
    virtual BOOL MoveCols(ROWCOL from, ROWCOL to, ROWCOL dest, GridCmdType type = GridCmdType::Do);
    // Undo grouping: the column moves made after BeginTrans are taken back by Rollback, or kept by
    // CommitTrans (within an outer group, they become that group's). Nothing touches the database.
    virtual void BeginTrans(const char* description);
    virtual void CommitTrans();
    virtual void Rollback();
    // Sorts the whole recordset by the keys (the range is not used): a server-side cursor reopens
    // with its source's first " order by " replaced, a client-side one takes the keys as its Sort.
    // The first key's column becomes current and the grid's sort (ParamSort); the configuration's
    // sort stays. Failures end quietly.
    virtual void SortRows(const GridRange& range, const GridSortInfoArray& keys);

    // Columns by field, configuration id and position.
    ROWCOL GetColFromField(long field) const;
    ROWCOL GetColFromColumnIdWoH(long id) const;
    ROWCOL GetColumnFromColumnId(long id) const;
    int GetCfgIndexForColumn(ROWCOL column) const;
    CVelColInfoCustImpl* ColumnRecord(ROWCOL column) const;

    // Sorting.
    BOOL GetSortInfo(long& id, BOOL& ascending) const;
    BOOL SetSortInfo(ROWCOL id, BOOL ascending);
    void AppendSortOrderPopupMenu(QMenu& menu);
    SortState HeaderSortState(ROWCOL column) const;

    // Widths.
    // Columns fitted to the window share it in their configured proportions; a column with a sum
    // keeps the width its sum needs where the others can spare it.
    void StretchCols();
    void StretchLeftCols(ROWCOL column);
    // After the sums changed: a column too narrow for its sum makes room for it.
    void KeepSumsWhole();
    int GetColWidthFixed(ROWCOL column) const;
    void SetMinStretchWidth(int width) { m_nMinStretchWidth = width; }

    // The record context menu as the user would get it: trimmed by the container's settings and the
    // user's rights, with the container's additions, its commands' states set.
    std::unique_ptr<QMenu> BuildContextMenu();

    // The tip of a cell (row 0: the heading); nothing when it has none.
    std::optional<std::string> CellTip(ROWCOL row, ROWCOL column);
    // A data cell's text in a copy (0-based row and column): an image cell gives its code's
    // description from its column's own codes, as its tip does, whether or not the column got its
    // pictures; the code itself when it has none.
    QString CopiedCellText(int row, int column) const;
    void showCellTip(ROWCOL row, ROWCOL column, QPoint place);

    // The balloon at the current cell; nothing without one.
    void TipMsgBox(const char* text, const char* title, unsigned short flags);
    // The grid's background as the window around gives it for a static control (asked at every
    // paint; the window colour until then): the background of disabled rows.
    COLORREF GridBackColour() const { return m_clrBack; }
    // The grid window's own enabled state, apart from the windows around it.
    bool IsGridWindowEnabled() const;
    // The sort of the grid's rows the last SortRows made: its first key's column and direction.
    struct ParamSortState {
        ROWCOL column = kNoRowCol;
        BOOL ascending = TRUE;
        long thirdField = -1;
    };
    const ParamSortState& ParamSort() const { return paramSort_; }
    // Why the recordset could not be opened, shown in the grid until the next opening; empty: none.
    void SetErrorText(std::string text);
    const std::string& ErrorText() const { return errorText_; }

    // GridRecordSource.
    RecordsetPtr GridRecordset() const override { return GetRecordset(); }
    long FieldOfColumn(unsigned long column) const override;
    const std::vector<long>* RowRecordMap() const override { return nullptr; }
    // GridCellSource.
    CellStyle CellStyleAt(int row, int column) const override;
    const std::vector<QPixmap>* ImageListAt(int list) const override;

    CGridModel& Model() const { return *model_; }
    // The tip beside the scroll bars while their box is dragged.
    const CScrollTipFollower& ScrollTips() const { return *scrollTips_; }
    CBaseCustGridCfg* Configuration() const;
    // The leading columns that stay while the rest scroll sideways (the configuration's count).
    const CFrozenColumns& FrozenColumns() const { return frozen_; }
    // The left edge of a column in the cells' area, a frozen one at its own place.
    int ColumnLeft(int column) const { return frozen_.ColumnLeft(column); }

    QModelIndex indexAt(const QPoint& point) const override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    // Sets a data cell's text as the user typing it would; false with the cause when the cell
    // refuses it. The base grid's cells take no text.
    virtual bool SetCellText(ROWCOL row, ROWCOL column, const std::string& text, std::string& why);

    BOOL GetAllowSort(ROWCOL column, long& id) const;
    // The first steps of a sort by a column: the column allows it and what is being edited is
    // stored; then the new column and direction are set. False leaves everything as it was.
    bool BeginSort(ROWCOL column);
    BOOL GetSortExpressionFromColInfo(BOOL ascending, const CVelColInfoCustImpl* column, std::string& expression);
    BOOL FindInColumn(ado::Recordset& rs, const std::string& field, const std::string& text, com::Variant& id,
                      BOOL forward, BOOL fromCurrent);
    void OnMovedCurrentCell(ROWCOL row, ROWCOL column);
    void OnRowChangedTimer();
    // Sends WM_NOTIFY with the code to the container's parent.
    void SendNotification(int code);
    QWidget* GetParentWnd() const;

    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool preTranslateMessage(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

    CanSumRowFn m_pfnCanSumRow = nullptr;
    UserCalcColumnFn m_pfnUserCalcColumn = nullptr;
    int m_bRequeryLocked = 0;
    ROWCOL m_nLastNotifiedRow = kNoRowCol;
    ROWCOL m_nLastNotifiedCol = kNoRowCol;
    std::vector<std::vector<QPixmap>> m_aImageLists;
    int m_nImageListsUsed = 0;
    int m_bRegisterControls = 1;
    int m_bDisplayWarnings = 1;
    CBaseCnt* m_pCnt = nullptr;
    CBaseGridMarker* m_pMarker = nullptr;
    com::Variant m_vtKeyField{std::int32_t{0}};
    int m_nMinStretchWidth = 100;
    int m_nRowChangedNotifyTime = 300;

private:
    friend class CGridLockUpdater;
    void buildColumns(const RecordsetPtr& rs);
    // CustomizeColumn for a built column; the plain look when it fails.
    void customizeColumn(ROWCOL column, ado::Field* field);
    // A list just read or put in a new order starts at its first row, so that the keys and the
    // commands of a selected row have one to act on.
    void currentOnFirstRow();
    void applyWidths();
    // A column of width 0 (a key, a hidden one) shows nothing: the current cell never rests there but
    // on the nearest column that shows in the same row, looked for by step first, then the other way.
    QModelIndex shownCell(const QModelIndex& index, int step) const;
    void keepCurrentShown(int step);
    void sectionResized(int logical, int oldSize, int newSize);
    // A data row's border dragged: the height becomes every data row's.
    void rowResized(int row, int oldSize, int newSize);
    void trackHeadingEdges();
    CScrollTipFollower* scrollTips_ = nullptr; // a child of the grid
    std::vector<int> currentWidths() const;
    // Shows the `shown` widths; the configuration keeps the `kept` ones.
    void setWidthsFromConfiguration(const std::vector<int>& shown, const std::vector<int>& kept);
    // The sum row's WholeWidths; none without a sum row.
    std::vector<int> sumWidths() const;
    int rowHeight() const;
    ado::Field* keyField();
    void selectRow(ROWCOL row);
    void rememberedCell(ROWCOL& row, ROWCOL& column) const;
    // Reads the rows again: the list's query, or the caller's recordset.
    void refreshRows();
    // ClearBrowseParams; a recordset that cannot go to its first record is logged only when asked.
    void readRowsFromFirst(bool logFailedMove);
    BOOL postChange(const com::Variant& id, bool added);
    bool requireRecordset() const;

    // Once scrolled sideways, the heading's offset puts the first scrolled column after the frozen ones.
    void applyFrozenOffset();
    // A heading dragged to another place: the view's columns keep the configuration's order, so the
    // heading goes back and the move is made there.
    void headingMoved(int from, int to);
    // The columns built again in the configuration's order over the same records, the current
    // record and column kept.
    void rebuildColumnsInPlace();
    // The data cells of the ranges that the grid shows, row by row.
    std::vector<std::pair<ROWCOL, ROWCOL>> dataCells(const GridRangeList& ranges) const;

    // Sorts by the column of a heading the user clicked, when the column allows it.
    void sortFromHeading(int section);
    // A double click on cell (row, column), headings counted, (kNoRowCol, kNoRowCol) off the cells:
    // the corner, a heading and a row act as the grid's own, then the windows around are told.
    void doubleClicked(ROWCOL row, ROWCOL column);
    // A double click on the corner: columns fitted to the grid are stretched again; otherwise the
    // list's default action, as on any cell.
    void cornerDoubleClicked();
    // The kinds of grid line the configuration switches on.
    GridLineKinds shownLines() const;
    // With one kind of grid line switched on, the view draws none and these are drawn here.
    void paintOneKindOfLines(QPainter& painter, GridLineKinds lines) const;
    // The frame of the current row of a focused list; a focus rectangle where the first row of an
    // empty list would be.
    void paintCurrentRowFrame(QPainter& painter) const;
    void paintCurrentCellFrame(QPainter& painter) const;
    void updateRowFrame(const QModelIndex& index);

    CFrozenColumns frozen_{*this};
    CFrozenHeaderView* header_ = nullptr;
    QWidget* corner_ = nullptr; // the table's corner button, a child of the grid
    std::unique_ptr<CGridModel> model_;
    std::unique_ptr<CGridCellDelegate> delegate_;
    std::unique_ptr<GridTimer> rowTimer_;
    CVelTextCellTipWnd* tip_ = nullptr;
    RecordsetPtr pendingRs_;
    std::string errorText_;
    int lockUpdate_ = 0;
    COLORREF m_clrBack = 0;
    ParamSortState paramSort_;
    bool paintingRowHeader_ = false;
    // The part of the current row's frame over the row headings.
    void paintRowHeaderFrame();
    // The current row's frame: the row from its heading to the last column, in the viewport's terms;
    // none when no row is framed.
    std::optional<QRect> currentRowFrame() const;
    unsigned clipboardFlags_ = 0;
    bool applyingWidths_ = false;
    bool applyingHeights_ = false;
    bool movingHeading_ = false;
    // The open undo groups, innermost last: the moves that take each group's column moves back.
    struct ColumnMove {
        ROWCOL from, to, dest;
    };
    std::vector<std::vector<ColumnMove>> undoGroups_;
};

// Holds a grid's update lock for its own life; nests.
class QV_EXPORT CGridLockUpdater {
public:
    explicit CGridLockUpdater(CBaseGrid* grid);
    ~CGridLockUpdater();
    CGridLockUpdater(const CGridLockUpdater&) = delete;
    CGridLockUpdater& operator=(const CGridLockUpdater&) = delete;
    // Unlocks at once; the destructor then leaves the grid unlocked. Returns the state saved.
    int ForceUnlock();

private:
    CBaseGrid* grid_;
    int saved_ = 0;
};

// Makes the record current again by its key at the end of a scope (column 1).
class QV_EXPORT CRestoreCurrentPositionHelper {
public:
    explicit CRestoreCurrentPositionHelper(CBaseGrid* grid);
    ~CRestoreCurrentPositionHelper();
    CRestoreCurrentPositionHelper(const CRestoreCurrentPositionHelper&) = default;
    CRestoreCurrentPositionHelper& operator=(const CRestoreCurrentPositionHelper&) = default;

    // The key of the grid's current record, kept when there is one.
    void StoreCurrentPosition();
    // Back to the kept record, first column.
    void RestorePosition();

private:
    BOOL valid_ = FALSE;
    com::Variant id_;
    CBaseGrid* grid_;
};

// Puts the current cell back on an existing row at the end of a scope.
class QV_EXPORT CMoveToNearestPos {
public:
    explicit CMoveToNearestPos(CBaseGrid* grid) : grid_(grid) {}
    ~CMoveToNearestPos() { MoveToNearestPos(grid_); }
    static void MoveToNearestPos(CBaseGrid* grid);

private:
    CBaseGrid* grid_;
};

// Whether the grid holds more rows than its window shows (the row for a new record counted).
QV_EXPORT BOOL Scroller(CBaseGrid* grid);

// Removes a separator that follows another on the menu's own level, walking from the last item; a
// leading or trailing separator stays.
QV_EXPORT QMenu* CollapseMenuSeparators(QMenu* menu);

// The first window from `from` up that stands on its own (a dialog, a view's frame); without one,
// the program's main window (or none).
QWidget* PopupAncestorOrMainWindow(QWidget* from);

} // namespace qx::controls
