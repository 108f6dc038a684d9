#pragma once
// The docking layout of a view's bands: each band child takes its strip of the rectangle that is
// still free when asked with WM_SIZEPARENT (its own answer decides the strip), in z-order, and the
// child left over takes what remains.

#include "platform/ui/message.h"

#include <QtCore/QRect>

class QWidget;

namespace qx::flg {

// The block WM_SIZEPARENT points to (LPARAM): the rectangle still free, the size the bands took so
// far, and whether the bands are to be moved (false: only measured).
struct SizeParentParams {
    QRect rect;
    QSize total{0, 0};
    bool reposition = true;
};

// Runs WM_SIZEPARENT over the children whose ids lie in [firstId, lastId], except `leftOverId`, and
// gives the rest of `client` to the child `leftOverId` unless only measuring. Answers the rest.
QRect repositionBars(QWidget* parent, int firstId, int lastId, int leftOverId, const QRect& client, bool queryOnly);

// Lifts the fixed size a dialog takes from its template, so that the layout may give the band the
// view's width.
void freeBandSize(QWidget* band);

// The usual answer of a band: a strip of `height` at the top of the free rectangle.
LRESULT dockAtTop(QWidget* band, int height, LPARAM params);

} // namespace qx::flg
