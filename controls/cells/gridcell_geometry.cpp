#include "controls/cells/gridcell_geometry.h"

#include <algorithm>

namespace qx::controls {

HeaderLayout LayOutHeader(const QRect& cell, SortState state, const CaptionExtent& caption)
{
    if (state == kSortNone)
        return {QRect(), cell};
    const int right = cell.left() + cell.width();
    const int middle = (cell.top() + cell.top() + cell.height()) / 2;
    QRect content = cell;
    content.setWidth(std::max(0, cell.width() - 14));
    if (caption.width <= content.width())
        return {QRect(QPoint(right - 12, middle - 5), QSize(10, 10)), content};
    // Squeezed beside the mark the caption would be cut to a sliver of a letter: it goes under it,
    // its capitals a pixel clear of the mark, which is drawn a pixel inside its rectangle as its
    // corners reach the far edge of the inset.
    const QRect mark(cell.left() + (cell.width() - 8) / 2, cell.top(), 8, 5);
    const int line = std::clamp(caption.lineHeight, 1, std::max(cell.height(), 1));
    const int centred = cell.top() + (cell.height() - line) / 2;
    const int clear = mark.bottom() + 2 - caption.capitalsTop;
    // The cell's last row is the heading's border.
    const int lowest = cell.top() + cell.height() - 1 - line;
    const int top = std::max(cell.top(), std::min(std::max(centred, clear), lowest));
    return {mark, QRect(cell.left(), top, cell.width(), line), 1};
}

Triangle SortTriangle(const QRect& mark, SortState state, int inset)
{
    const int l = mark.left() + inset;
    const int t = mark.top() + inset;
    const int r = mark.left() + mark.width() - inset;
    const int b = mark.top() + mark.height() - inset;
    const int c = (l + r) / 2;
    if (state == kSortDescending)
        return {QPoint(l, t), QPoint(r, t), QPoint(c, b)};
    return {QPoint(l, b), QPoint(r, b), QPoint(c, t)};
}

QPoint ImageOrigin(const QRect& cell, QSize size, VelAlign alignment, bool verticallyCentred)
{
    const int left = cell.left();
    const int right = cell.left() + cell.width();
    int x = left;
    if (alignment == vaCenter)
        x = (left + right - size.width()) / 2;
    else if (alignment == vaRight)
        x = right - size.width();
    const int top = cell.top();
    const int y = verticallyCentred ? (top + top + cell.height() - size.height()) / 2 : top;
    return {x, y};
}

QRect CellTipRect(QPoint place, QSize text, const QRect& screen)
{
    QRect tip(place, QSize(text.width() + 6, text.height() + 2));
    const int overRight = tip.left() + tip.width() - (screen.left() + screen.width());
    if (overRight > 0)
        tip.moveLeft(std::max(screen.left(), tip.left() - overRight));
    const int overBottom = tip.top() + tip.height() - (screen.top() + screen.height());
    if (overBottom > 0)
        tip.moveTop(std::max(screen.top(), tip.top() - overBottom));
    return tip;
}

} // namespace qx::controls
