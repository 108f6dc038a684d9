#pragma once
// Where the grid cells draw: the sort mark of a column heading, an image inside its cell, and a
// cell tip kept on the screen.

#include "controls/core/export.h"
#include "controls/grid/gridinfo.h"

#include <QtCore/QRect>
#include <QtCore/QSize>

namespace qx::controls {

// The sort mark of a heading: shown (bit 0), ascending (bit 1, points up) or descending (bit 2).
enum SortState : int { kSortNone = 0, kSortAscending = 3, kSortDescending = 5 };

struct HeaderLayout {
    QRect triangle; // empty when the column is not the sort column
    QRect content;  // where the caption goes
    int inset = 2;  // of the mark inside `triangle` (SortTriangle)
};

// What a heading's caption takes: its width with its margins, the height of its line, and how far
// below the line's top its capitals start.
struct CaptionExtent {
    int width = 0;
    int lineHeight = 0;
    int capitalsTop = 0;
};

// The heading of the sort column keeps 14 pixels at its right for a 10 × 10 mark ending 2 pixels
// before the edge, centred vertically; other headings keep their whole rectangle. A caption that
// would not fit beside the mark, as in the narrow columns of pictures, keeps the whole width under
// a 7 × 4 mark at the top centre: its line stays where the other headings have theirs unless its
// capitals would touch the mark, and moves down no further than its descenders allow above the
// heading's bottom border. The mark then shares only the room above the capitals.
QV_EXPORT HeaderLayout LayOutHeader(const QRect& cell, SortState state, const CaptionExtent& caption = {});

// The mark's corners inside its rectangle less the inset: (left, bottom), (right, bottom), (centre,
// top) pointing up; (left, top), (right, top), (centre, bottom) pointing down.
struct Triangle {
    QPoint a;
    QPoint b;
    QPoint c;
};
QV_EXPORT Triangle SortTriangle(const QRect& mark, SortState state, int inset = 2);

// The top-left corner of an image of `size` in `cell` by the cell's horizontal alignment (and
// vertically centred when asked).
QV_EXPORT QPoint ImageOrigin(const QRect& cell, QSize size, VelAlign alignment, bool verticallyCentred);

// A tip of a text of `text` size at `place`: 6 pixels wider and 2 higher than the text, moved left
// and up so far as it must to stay on `screen`, never beyond its top-left corner.
QV_EXPORT QRect CellTipRect(QPoint place, QSize text, const QRect& screen);

} // namespace qx::controls
