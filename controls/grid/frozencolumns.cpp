/*
 * Keeps the leading columns and their headings in place while the others scroll sideways by whole
 * columns. CFrozenColumns stores only their number and works out positions from the view's
 * heading, scroll bar and viewport at each call, so nothing has to be refreshed after a resize or
 * a scroll. Part of it supplies the heading offset and scroll limits, the rest finds, places and
 * paints frozen cells over the table's own. CFrozenHeaderView asks the same object where the
 * frozen strip lies, draws those headings last and handles mouse events there itself.
 */
#include "controls/grid/frozencolumns.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <utility>

namespace qx::controls {

bool CFrozenColumns::Active() const
{
    // Frozen columns that fill the window would leave the others out of reach: the list then
    // scrolls as a whole.
    const QAbstractItemModel* model = view_.model();
    // The position of the first scrolling column is the summed width of the frozen ones, which
    // holds only while the headings stay in logical order. Three frozen columns of 100 in a window
    // 300 wide give 300 < 300, so freezing is off.
    return count_ > 0 && model && count_ < model->columnCount() &&
           view_.horizontalHeader()->sectionPosition(count_) < view_.viewport()->width();
}

bool CFrozenColumns::StandOver() const
{
    return Active() && view_.horizontalScrollBar()->value() > 0;
}

int CFrozenColumns::Width() const
{
    return Active() ? view_.horizontalHeader()->sectionPosition(count_) : 0;
}

int CFrozenColumns::WantedOffset() const
{
    if (!StandOver())
        return view_.horizontalHeader()->offset();
    // With two frozen columns of 50, the others 100 wide and scroll value 1, the first column
    // shown is 3, at position 200. The offset is 200 - 100 = 100, which puts it at x = 100, right
    // beside the frozen ones. The minimum keeps the index on an existing column.
    const int first = std::min(count_ + view_.horizontalScrollBar()->value(), view_.model()->columnCount() - 1);
    return std::max(0, view_.horizontalHeader()->sectionPosition(first) - Width());
}

// Counts back from the last column while whole columns still fit beside the frozen ones. With a
// window of 400, two frozen columns of 50 and five others of 100, the room is 300, columns 4 to 6
// fit and the result is 4 - 2 = 2. The view must have a model.
int CFrozenColumns::LastScrollValue() const
{
    const QHeaderView& header = *view_.horizontalHeader();
    const int room = view_.viewport()->width() - Width();
    int used = 0;
    int first = view_.model()->columnCount();
    while (first > count_ && used + header.sectionSize(first - 1) <= room) {
        used += header.sectionSize(first - 1);
        --first;
    }
    // A last column wider than the room still gets a value of its own.
    if (first == view_.model()->columnCount())
        --first;
    return std::max(0, first - count_);
}

// Scrolls as little as possible: a column left of the first one shown becomes the first, one too
// far right raises the value step by step, and a frozen one changes nothing. In the layout above
// at value 0, column 5 ends at 500; 500 - 100 exceeds the room of 300, 500 - 200 does not, so the
// value becomes 1.
int CFrozenColumns::ScrollValueShowing(int column) const
{
    int value = view_.horizontalScrollBar()->value();
    if (!Active() || column < count_)
        return value;
    if (column < count_ + value)
        return column - count_;
    const QHeaderView& header = *view_.horizontalHeader();
    const int room = view_.viewport()->width() - Width();
    const int right = header.sectionPosition(column) + header.sectionSize(column);
    // A column wider than the room shows its start beside the frozen ones, never under them.
    while (value < LastScrollValue() && count_ + value < column && right - header.sectionPosition(count_ + value) > room)
        ++value;
    return value;
}

int CFrozenColumns::ColumnAt(int x) const
{
    if (!StandOver() || x < 0 || x >= Width())
        return -1;
    const QHeaderView& header = *view_.horizontalHeader();
    // Section positions do not include the scroll offset, so they are exactly where the frozen
    // columns are drawn.
    for (int c = 0; c < count_; ++c)
        if (!header.isSectionHidden(c) && x >= header.sectionPosition(c) && x < header.sectionPosition(c) + header.sectionSize(c))
            return c;
    return -1;
}

int CFrozenColumns::ColumnLeft(int column) const
{
    if (StandOver() && column < count_)
        return view_.horizontalHeader()->sectionPosition(column);
    // This position has the scroll offset taken off, which is right for scrolling columns but
    // would put a frozen one out of place.
    return view_.columnViewportPosition(column);
}

QRect CFrozenColumns::CellRect(const QModelIndex& index) const
{
    if (!index.isValid() || !StandOver() || index.column() >= count_)
        return {};
    // Only the horizontal place is special; frozen cells still scroll up and down with their rows.
    return {ColumnLeft(index.column()), view_.rowViewportPosition(index.row()), view_.columnWidth(index.column()),
            view_.rowHeight(index.row())};
}

void CFrozenColumns::Paint(QPainter& painter, GridLineKinds lines) const
{
    if (!StandOver())
        return;
    const QAbstractItemModel& model = *view_.model();
    QAbstractItemDelegate* delegate = view_.itemDelegate();
    // rowAt() gives -1 where there is no row. At the bottom that means the rows end above the
    // window's edge, so painting runs to the last row; with no rows at all, last becomes -1 and
    // the loop does not run.
    const int first = std::max(0, view_.rowAt(0));
    int last = view_.rowAt(view_.viewport()->height() - 1);
    if (last < 0)
        last = model.rowCount() - 1;
    QStyleOptionViewItem option;
    option.initFrom(view_.viewport());
    option.widget = &view_;
    option.font = view_.font();
    const int grid = view_.showGrid() ? 1 : 0;
    QStyleOptionViewItem style;
    const QColor lineColour =
        QColor::fromRgba(static_cast<QRgb>(view_.style()->styleHint(QStyle::SH_Table_GridLineColor, &style, &view_)));
    painter.save();
    for (int r = first; r <= last; ++r) {
        if (view_.isRowHidden(r))
            continue;
        for (int c = 0; c < count_; ++c) {
            if (view_.isColumnHidden(c))
                continue;
            const QModelIndex index = model.index(r, c);
            const QRect cell = CellRect(index);
            // Leaves the right and bottom pixel of the cell to the grid lines when the view shows
            // a grid.
            option.rect = cell.adjusted(0, 0, -grid, -grid);
            // Set afresh for each cell, or the selected flag of one cell would carry over to the
            // next.
            option.state = QStyle::State_Enabled;
            if (view_.selectionModel() && view_.selectionModel()->isSelected(index))
                option.state |= QStyle::State_Selected;
            delegate->paint(&painter, option, index);
            painter.setPen(lineColour);
            if (lines.vertical)
                painter.drawLine(cell.topRight(), cell.bottomRight());
            if (lines.horizontal)
                painter.drawLine(cell.bottomLeft(), cell.bottomRight());
        }
    }
    // The edge the other columns pass under.
    painter.setPen(view_.palette().color(QPalette::Dark));
    painter.drawLine(Width() - 1, 0, Width() - 1, view_.viewport()->height());
    painter.restore();
}

// The heading keeps a reference to the frozen columns, which must outlive it.
CFrozenHeaderView::CFrozenHeaderView(const CFrozenColumns& frozen, SortOf sortOf, StyleOf styleOf, QWidget* parent)
    : CVelHeaderView(std::move(sortOf), std::move(styleOf), parent), frozen_(frozen)
{
}

int CFrozenHeaderView::SectionAt(int x) const
{
    // The frozen column wins, since logicalIndexAt() would name the scrolled heading hidden
    // beneath it.
    const int frozen = frozen_.ColumnAt(x);
    return frozen >= 0 ? frozen : logicalIndexAt(x);
}

bool CFrozenHeaderView::overFrozen(const QPoint& point) const
{
    return frozen_.StandOver() && point.x() < frozen_.Width();
}

void CFrozenHeaderView::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so that the frozen headings cover the scrolled ones drawn in
    // the same strip.
    CVelHeaderView::paintEvent(event);
    if (!frozen_.StandOver())
        return;
    QPainter painter(viewport());
    for (int c = 0; c < frozen_.Count(); ++c)
        if (!isSectionHidden(c))
            paintSection(&painter, QRect(sectionPosition(c), 0, sectionSize(c), viewport()->height()), c);
}

void CFrozenHeaderView::mousePressEvent(QMouseEvent* event)
{
    // Under the frozen headings lie scrolled ones, which a drag there would resize.
    pressedFrozen_ = -1;
    if (overFrozen(event->position().toPoint())) {
        pressedFrozen_ = SectionAt(event->position().toPoint().x());
        // The base class does not see this press, so the signal is emitted here.
        if (pressedFrozen_ >= 0)
            emit sectionPressed(pressedFrozen_);
        return;
    }
    CVelHeaderView::mousePressEvent(event);
}

void CFrozenHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    // Resets a cursor left over from a section edge. With a button down the move goes on to the
    // base class, so a resize begun outside the strip can continue across it.
    if (event->buttons() == Qt::NoButton && overFrozen(event->position().toPoint())) {
        viewport()->unsetCursor();
        return;
    }
    CVelHeaderView::mouseMoveEvent(event);
}

void CFrozenHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a press and a release on the same heading; the release that ends a double click
    // follows no press and clicks nothing.
    const QPoint point = event->position().toPoint();
    // Cleared on every release, wherever it happens, so an old press cannot pair with a later
    // release.
    const int pressed = std::exchange(pressedFrozen_, -1);
    if (overFrozen(point)) {
        if (pressed >= 0 && SectionAt(point.x()) == pressed && event->button() == Qt::LeftButton)
            emit sectionClicked(pressed);
        return;
    }
    CVelHeaderView::mouseReleaseEvent(event);
}

void CFrozenHeaderView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    pressedFrozen_ = -1;
    if (overFrozen(point)) {
        if (const int section = SectionAt(point.x()); section >= 0)
            emit sectionDoubleClicked(section);
        return;
    }
    CVelHeaderView::mouseDoubleClickEvent(event);
}

} // namespace qx::controls
