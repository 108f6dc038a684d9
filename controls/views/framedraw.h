#pragma once
// The frames the library's owner-drawn controls paint, in the Windows way of counting edges: a
// rectangle (l, t, r, b) runs from l to r − 1. Push-button frames raised or pushed, thin edges
// raised or sunken, outlines with the pen and the brush, and the focus rectangle.

#include "controls/core/export.h"

#include <QtCore/QRect>

class QPainter;
class QWidget;

namespace qx::controls {

enum EdgeKind { BDR_RAISEDINNER, BDR_SUNKENINNER, BDR_SUNKENOUTER, BDR_RAISEDOUTER };

// Windows' Rectangle: the outline with the painter's pen, the inside with its brush.
QV_EXPORT void DrawRectangle(QPainter& painter, const QRect& rect);
// A push button's face and frame, raised or pushed; a flat one is a one-pixel shadow frame.
QV_EXPORT void DrawPushFrame(QPainter& painter, const QRect& rect, bool pushed, bool flat = false, bool inactive = false);
// A one-pixel edge all round.
QV_EXPORT void DrawEdge(QPainter& painter, const QRect& rect, EdgeKind kind);
QV_EXPORT void DrawFocusRect(QPainter& painter, const QRect& rect, const QWidget* widget);
// A check box's square: empty, checked, or (for the indeterminate state) empty for a mark drawn over.
QV_EXPORT void DrawCheckFrame(QPainter& painter, const QRect& rect, bool checked, bool flat, bool inactive);

} // namespace qx::controls
