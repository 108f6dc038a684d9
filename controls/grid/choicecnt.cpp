/*
 * Draws a check box in each row heading and keeps the ticks in m_ticked as inclusive runs of
 * identifiers, each tagged with a subset. A click, the space bar or a double click turns rows into
 * identifiers through ROW2ID, edits the runs, repaints the headings and tells the parent. The
 * container only forwards calls to its grid. A walk over the ticks must begin with
 * GetFirstCheckedID, which builds the merged spans that GetNextCheckedID then steps through. Those
 * spans and their position belong to the grid, so only one walk can run at a time.
 */
#include "controls/grid/choicecnt.h"

#include "controls/grid/gridcommands.h"
#include "platform/ado/recordset.h"
#include "platform/ui/guard.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>

#include <algorithm>
#include <functional>

namespace qx::controls {

namespace {

constexpr int kCheckColumnWidth = 20;

// The 32-bit identifier a key value carries: a key of another integer width gives its low 32
// bits, as the value itself holds them; a value of no integer type names no record.
long identifierPart(const com::Variant& id)
{
    switch (id.vt()) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
        // Reading as 64 bits first and then narrowing keeps the low half whatever the source
        // width, and the signed step restores the sign: a VT_UI4 of 4294967295 becomes -1, the
        // same as a VT_I4 of -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(id.converted(VT_I8).get<VT_I8>()));
    default:
        return 0;
    }
}

// The row headings as check boxes.
class CheckHeaderView : public QHeaderView {
public:
    // The callback gets the zero-based section and runs on each paint of that section, so it must
    // be quick and must not throw.
    CheckHeaderView(std::function<bool(int)> checked, QWidget* parent)
        : QHeaderView(Qt::Vertical, parent), checked_(std::move(checked))
    {
        // Without this the header emits no sectionClicked, and clicks on the boxes would do
        // nothing.
        setSectionsClickable(true);
        setHighlightSections(false);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        painter->save();
        painter->fillRect(rect, palette().window());
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled | (checked_(logicalIndex) ? QStyle::State_On : QStyle::State_Off);
        // The box is at most 13 pixels a side and shrinks with a smaller heading. In a heading 20
        // by 17 at the origin the centre is (9, 8), so the box starts at (3, 2).
        const int side = std::min({rect.width(), rect.height(), 13});
        box.rect = QRect(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
        painter->restore();
    }

private:
    std::function<bool(int)> checked_;
};

} // namespace

// The container.

CBaseGrid* CChoiceCnt::CreateGridWnd()
{
    auto* grid = new CChoiceGrid(0, this);
    m_bOwnGrid = 1;
    return grid;
}

CChoiceGrid* CChoiceCnt::choiceGrid() const
{
    // Null when there is no grid yet or it is of another class; the forwarding methods then do
    // nothing, and the count is 0.
    return dynamic_cast<CChoiceGrid*>(m_pGrid);
}

long CChoiceCnt::GetCheckedCount() const
{
    return choiceGrid() ? choiceGrid()->GetCheckedCount() : 0;
}

void CChoiceCnt::SelectAll()
{
    if (CChoiceGrid* grid = choiceGrid())
        grid->SelectAll();
}

void CChoiceCnt::RemoveAll()
{
    if (CChoiceGrid* grid = choiceGrid())
        grid->RemoveAll();
}

void CChoiceCnt::AddId(long id, BYTE subset)
{
    if (CChoiceGrid* grid = choiceGrid())
        grid->AddId(id, subset);
}

void CChoiceCnt::RemoveId(long id, BYTE subset)
{
    if (CChoiceGrid* grid = choiceGrid())
        grid->RemoveId(id, subset);
}

// The grid.

CChoiceGrid::CChoiceGrid(int singleChoice, QWidget* parent) : CListGrid(parent), m_bSingleChoice(singleChoice)
{
    auto* header = new CheckHeaderView(
        [this](int section) {
            // A box drawn while its record cannot be read shows no tick: an error thrown out of
            // painting would end the program, so its cause goes to the log.
            try {
                return ticked(ROW2ID(static_cast<DWORD>(section) + 1), m_nSubSet);
            } catch (const base::Error& error) {
                qWarning("Nie można odczytać identyfikatora wiersza %d: %s", section + 1, error.what());
                return false;
            }
        },
        this);
    // The base grid's headings go with their replacement: their last events must not reach this
    // grid's filter while they are being destroyed.
    verticalHeader()->viewport()->removeEventFilter(this);
    setVerticalHeader(header);
    // The current row's frame goes on over these headings as over the base grid's.
    header->viewport()->installEventFilter(this);
    header->setSectionResizeMode(QHeaderView::Fixed);
    // The header counts sections from 0 and the grid counts rows from 1. ROW2ID can throw during
    // the click, hence the guarded call.
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int section) { ui::guarded(this, [&] { OnCheckClicked(static_cast<ROWCOL>(section) + 1); }); });
}

void CChoiceGrid::OnGridInitialUpdate()
{
    CListGrid::OnGridInitialUpdate();
    // Through the virtual: the check column's width is this grid's part of the look.
    Customize();
    SetIncrementalSearch(FALSE);
}

void CChoiceGrid::Customize()
{
    CListGrid::Customize();
    // The row headings carry the check boxes.
    if (m_pCnt && m_pCnt->RequireHeaderCol()) {
        // The width the base look gave is kept when it is larger; the constant is only the least
        // width that leaves room for a box.
        verticalHeader()->setFixedWidth(std::max(verticalHeader()->width(), kCheckColumnWidth));
        verticalHeader()->show();
    }
}

// Rows count from 1. In the row-number mode the row itself serves as the identifier and no record
// is read. Otherwise the key is read from the recordset, and a missing recordset or a failed read
// throws, so callers in paint or event code must catch it.
long CChoiceGrid::ROW2ID(DWORD row)
{
    if (!m_bIdMode)
        return static_cast<long>(row);
    const long records = Model().records();
    if (row == 0 || static_cast<long>(row) > records)
        return 0;
    if (!GetRecordset())
        com::throwComError(E_POINTER);
    com::Variant id;
    if (const HRESULT hr = GetIdFromRow(row, id); FAILED(hr))
        com::throwComError(hr);
    return identifierPart(id);
}

// Both ends of a run belong to it. The scan is linear over the runs and is repeated for each
// heading painted.
bool CChoiceGrid::ticked(long id, BYTE subset) const
{
    return std::any_of(m_ticked.begin(), m_ticked.end(),
                       [&](const Ticked& t) { return t.subset == subset && id >= t.first && id <= t.last; });
}

bool CChoiceGrid::IsSelected(long id, BYTE subset) const
{
    return ticked(id, subset);
}

// Adds a run of one identifier without looking for an existing one, and leaves the repainting to
// the caller.
void CChoiceGrid::AddId(long id, BYTE subset)
{
    m_ticked.push_back({id, id, subset});
}

// A run holding the identifier is split around it.
void CChoiceGrid::RemoveId(long id, BYTE subset)
{
    // The remainders are gathered apart because adding to m_ticked inside the loop would
    // invalidate the iterator. Removing 5 from the run 3 to 7 leaves 3 to 4 and 6 to 7; removing 3
    // leaves only 4 to 7; a run of one disappears. The loop goes on after a hit, so repeated
    // entries of the same identifier go too.
    std::vector<Ticked> split;
    for (auto it = m_ticked.begin(); it != m_ticked.end();) {
        if (it->subset != subset || id < it->first || id > it->last) {
            ++it;
            continue;
        }
        if (it->first <= id - 1)
            split.push_back({it->first, id - 1, subset});
        if (id + 1 <= it->last)
            split.push_back({id + 1, it->last, subset});
        it = m_ticked.erase(it);
    }
    m_ticked.insert(m_ticked.end(), split.begin(), split.end());
}

void CChoiceGrid::RemoveAll()
{
    m_ticked.clear();
    redrawChecks();
}

void CChoiceGrid::SelectAll()
{
    // When the record count cannot be had or is 0, the old ticks stay. Otherwise the ticks of all
    // subsets are dropped, not just those of subset 0.
    long count = 0;
    if (!GetRecordCountFromRecordset(count) || count <= 0)
        return;
    RemoveAll();
    // The clone has its own cursor, so walking it leaves the grid's current record where it was.
    const RecordsetPtr walk = GetRecordset()->clone(ado::adLockReadOnly);
    // The key field is given either by name or by index. The reference stays valid through the
    // loop and reads the clone's current record at each step.
    ado::Field& key = m_vtKeyField.vt() == VT_BSTR ? walk->fields().item(m_vtKeyField.get<VT_BSTR>().str())
                                                   : walk->fields().item(m_vtKeyField.get<VT_I4>());
    for (walk->moveFirst(); !walk->eof(); walk->moveNext())
        if (const com::Variant id = key.value(); id.vt() == VT_I4)
            AddId(id.get<VT_I4>(), 0);
    redrawChecks();
}

// Ticks of the previous subset are kept; they are only no longer shown or changed by the user.
void CChoiceGrid::SetSubSetId(BYTE subset)
{
    m_nSubSet = subset;
    redrawChecks();
}

void CChoiceGrid::redrawChecks()
{
    verticalHeader()->viewport()->update();
}

// In the single-choice mode the answer is the identifier of the current row, and the ticks are not
// consulted. Otherwise the spans are rebuilt from the ticks and the first identifier of the asked
// subset is sought. With runs 1 to 3 and 9 in subset 0 and 3 to 5 in subset 1, the spans are 1 to
// 5 and 9, and a walk of subset 0 gives 1, 2, 3, 9.
BOOL CChoiceGrid::GetFirstCheckedID(long& id, BYTE subset)
{
    if (m_bSingleChoice) {
        ROWCOL row = 0;
        ROWCOL column = 0;
        id = GetCurrentCell(row, column) ? ROW2ID(static_cast<DWORD>(row)) : 0;
        return id != 0;
    }
    m_nRange = 0;
    m_nPos = 0;
    // The rows of the set, every subset together, as ascending disjoint spans.
    std::vector<std::pair<long, long>> spans;
    for (const Ticked& t : m_ticked)
        spans.emplace_back(t.first, t.last);
    // The merge below compares a run only with the last span, which is enough only when the runs
    // come in ascending order.
    std::sort(spans.begin(), spans.end());
    m_aFirst.clear();
    m_aLast.clear();
    for (const auto& [first, last] : spans) {
        // Touching runs join as well as overlapping ones: 1 to 3 and 4 to 6 give 1 to 6. The
        // maximum matters when a run lies inside the span: 1 to 9 followed by 2 to 4 must still
        // end at 9.
        if (!m_aLast.empty() && first <= m_aLast.back() + 1)
            m_aLast.back() = std::max(m_aLast.back(), last);
        else {
            m_aFirst.push_back(first);
            m_aLast.push_back(last);
        }
    }
    if (m_aFirst.empty()) {
        id = 0;
        m_nRange = -1;
        return FALSE;
    }
    id = m_aFirst.front();
    // The spans mix the subsets, so identifiers ticked only in another subset are passed over. At
    // the end of the spans the step sets the identifier to 0, which makes the result FALSE.
    while (id != 0 && !ticked(id, subset))
        if (!DoGetNextCheckedID(id, subset))
            break;
    return id != 0;
}

// The identifier passed in is not read: the place in the walk is held by m_nRange and m_nPos. The
// single choice has no second item.
BOOL CChoiceGrid::GetNextCheckedID(long& id, BYTE subset)
{
    if (m_bSingleChoice)
        return FALSE;
    do {
        if (!DoGetNextCheckedID(id, subset))
            return FALSE;
    } while (id != 0 && !ticked(id, subset));
    return id != 0;
}

// m_nRange is the current span, or -1 when the walk is over, and m_nPos the offset inside it. With
// spans 1 to 2 and 5, after the first 1 it gives 2, then 5 from the next span at offset 0, then
// FALSE with identifier 0.
BOOL CChoiceGrid::DoGetNextCheckedID(long& id, BYTE)
{
    if (m_nRange < 0 || m_nRange >= static_cast<long>(m_aFirst.size())) {
        id = 0;
        return FALSE;
    }
    ++m_nPos;
    if (m_aFirst[static_cast<std::size_t>(m_nRange)] + m_nPos > m_aLast[static_cast<std::size_t>(m_nRange)]) {
        ++m_nRange;
        m_nPos = 0;
        if (m_nRange >= static_cast<long>(m_aFirst.size())) {
            m_nRange = -1;
            id = 0;
            return FALSE;
        }
    }
    id = m_aFirst[static_cast<std::size_t>(m_nRange)] + m_nPos;
    return TRUE;
}

long CChoiceGrid::OnSetReadOnly(int readOnly)
{
    m_bReadOnly = readOnly ? TRUE : FALSE;
    return TRUE;
}

// Headings of rows past the records have no identifier to tick, so their clicks are ignored, as
// are all clicks in a read-only grid.
void CChoiceGrid::OnCheckClicked(ROWCOL row)
{
    if (m_bReadOnly || row < 1 || static_cast<long>(row) > Model().records())
        return;
    const long id = ROW2ID(static_cast<DWORD>(row));
    if (ticked(id, m_nSubSet))
        RemoveId(id, m_nSubSet);
    else
        AddId(id, m_nSubSet);
    redrawChecks();
    TellTicksChanged();
}

// The message carries this grid's pointer as its last parameter. AddId, RemoveId, RemoveAll and
// SelectAll do not send it, so ticks set from code are not reported as the user's change.
void CChoiceGrid::TellTicksChanged()
{
    if (QWidget* parent = parentWidget())
        ui::sendMessage(parent, WM_VEL_SETMODIFIED, 1, ui::toLParam(static_cast<QWidget*>(this)));
}

// Turns Qt's zero-based rows into the grid's one-based ones, both ends included: top 0 and bottom
// 2 become 1 and 3.
std::vector<std::pair<ROWCOL, ROWCOL>> CChoiceGrid::selectedRanges() const
{
    std::vector<std::pair<ROWCOL, ROWCOL>> ranges;
    if (selectionModel())
        for (const QItemSelectionRange& range : selectionModel()->selection())
            ranges.emplace_back(static_cast<ROWCOL>(range.top()) + 1, static_cast<ROWCOL>(range.bottom()) + 1);
    return ranges;
}

void CChoiceGrid::ToggleRangeList()
{
    if (m_bReadOnly)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // ROW2ID may throw in the loops below; the guard takes the wait cursor away on that path too.
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // One unticked row is enough to tick the whole selection, so a mixed selection is first
    // completed and only the next toggle clears it. The reading stops at the first unticked row.
    bool allTicked = true;
    for (const auto& [top, bottom] : selectedRanges())
        for (ROWCOL row = top; row <= bottom && allTicked; ++row)
            allTicked = ticked(ROW2ID(static_cast<DWORD>(row)), m_nSubSet);
    if (allTicked)
        ExcludeRangeList();
    else
        IncludeRangeList();
    TellTicksChanged();
}

void CChoiceGrid::ExcludeRangeList()
{
    for (const auto& [top, bottom] : selectedRanges())
        for (ROWCOL row = top; row <= bottom; ++row)
            RemoveId(ROW2ID(static_cast<DWORD>(row)), m_nSubSet);
    redrawChecks();
}

void CChoiceGrid::IncludeRangeList()
{
    for (const auto& [top, bottom] : selectedRanges()) {
        if (!m_bIdMode) {
            // Row numbers are consecutive, so the whole range is stored as one entry. Identifiers
            // need not be, so in the other mode each row is looked up, and those already ticked
            // are skipped to keep the count from growing.
            m_ticked.push_back({static_cast<long>(top), static_cast<long>(bottom), m_nSubSet});
            continue;
        }
        for (ROWCOL row = top; row <= bottom; ++row)
            if (const long id = ROW2ID(static_cast<DWORD>(row)); id != 0 && !ticked(id, m_nSubSet))
                AddId(id, m_nSubSet);
    }
    redrawChecks();
}

bool CChoiceGrid::ProcessKeys(const QKeyEvent* key)
{
    // Alt+Space types no character: it is the window's menu.
    if (key->key() == Qt::Key_Space && !(key->modifiers() & Qt::AltModifier)) {
        ToggleRangeList();
        return true;
    }
    return CListGrid::ProcessKeys(key);
}

void CChoiceGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid() && index.row() < Model().records())
        ui::guarded(this, [this] { ToggleRangeList(); });
    CListGrid::mouseDoubleClickEvent(event);
}

BOOL CChoiceGrid::OnStartSelection(ROWCOL row, ROWCOL, Qt::KeyboardModifiers, QPoint) const
{
    const QItemSelectionModel* selection = selectionModel();
    return !(selection && row >= 1 && selection->isRowSelected(static_cast<int>(row) - 1, rootIndex()));
}

// The release is held back as well as the press, because Qt's extended selection can reduce the
// selection to the clicked row on release. Other events, such as keys, get the list's own command.
QItemSelectionModel::SelectionFlags CChoiceGrid::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    if (event && index.isValid() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (!OnStartSelection(static_cast<ROWCOL>(index.row()) + 1, static_cast<ROWCOL>(index.column()) + 1,
                              mouse->modifiers(), mouse->position().toPoint()))
            return QItemSelectionModel::NoUpdate;
    }
    return CListGrid::selectionCommand(index, event);
}

// In the row-number mode the ticks name rows, which a new order moves.
void CChoiceGrid::DoSortVel(ROWCOL column)
{
    if (!m_bIdMode)
        m_ticked.clear();
    CListGrid::DoSortVel(column);
}

} // namespace qx::controls
