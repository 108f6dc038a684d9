#pragma once
// Frozen columns: the first columns of a list that stay in place while the rest scroll sideways.
//
// The grid scrolls by whole columns, as the list's kit did: scroll value v shows the frozen
// columns, then the columns from the (frozen + v)-th on. The table view itself scrolls by moving
// its heading's offset; once scrolled, the offset is moved on so that the first column shown lies
// right after the frozen ones, and the frozen columns are painted, hit and laid out at their own
// place over what scrolled under them. With v = 0 nothing differs from a plain table.

#include "controls/cells/gridcell_delegate.h"
#include "controls/core/export.h"

#include <QtCore/QModelIndex>
#include <QtCore/QRect>

class QPainter;
class QTableView;

namespace qx::controls {

// The grid lines a list shows, each kind under its own switch.
struct GridLineKinds {
    bool horizontal = false;
    bool vertical = false;
};

class QV_EXPORT CFrozenColumns {
public:
    explicit CFrozenColumns(const QTableView& view) : view_(view) {}

    // The number of leading columns that do not scroll; 0: none.
    void SetCount(int count) { count_ = count; }
    int Count() const { return count_; }
    // Frozen columns matter: some are set and some columns are left to scroll.
    bool Active() const;
    // The frozen columns stand over scrolled columns (the list is scrolled sideways).
    bool StandOver() const;
    // The width the frozen columns take, from the left edge of the cells.
    int Width() const;

    // The heading's offset for the scroll value: the first column shown right after the frozen ones.
    int WantedOffset() const;
    // The highest scroll value: the last column then ends within the window.
    int LastScrollValue() const;
    // The scroll value that shows `column` whole, from the current one.
    int ScrollValueShowing(int column) const;

    // The frozen column at x of the cells' area, while they stand over others; -1 elsewhere.
    int ColumnAt(int x) const;
    // The left edge of a column in the cells' area.
    int ColumnLeft(int column) const;
    // A frozen column's cell at its own place; an empty rectangle for any other.
    QRect CellRect(const QModelIndex& index) const;
    // Paints the frozen columns' cells of the rows in view, with the grid lines shown.
    void Paint(QPainter& painter, GridLineKinds lines) const;

private:
    const QTableView& view_;
    int count_ = 0;
};

// The grid's heading with the frozen columns' headings kept in place: painted there and answering
// clicks and double clicks (the sort) there; while they stand over others, they are not resized.
class QV_EXPORT CFrozenHeaderView : public CVelHeaderView {
public:
    CFrozenHeaderView(const CFrozenColumns& frozen, SortOf sortOf, StyleOf styleOf, QWidget* parent);

    // The section under x of the heading, the frozen ones at their own place.
    int SectionAt(int x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool overFrozen(const QPoint& point) const;

    const CFrozenColumns& frozen_;
    // The frozen heading the button went down on; -1: none.
    int pressedFrozen_ = -1;
};

} // namespace qx::controls
