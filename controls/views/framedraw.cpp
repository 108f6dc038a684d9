/*
 * Paints the frames, edges, focus rectangle and check mark of owner-drawn controls in system
 * colours. The two-tone frames come from one helper that draws a one-pixel edge, called again on
 * the rectangle shrunk by a pixel for the inner ring. The functions keep no state of their own and
 * expect an active painter. A lighter colour at the top left makes a frame look raised, a darker
 * one sunken.
 */
#include "controls/views/framedraw.h"

#include "controls/views/sysinfo.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFocusRect>
#include <QtWidgets/QWidget>

namespace qx::controls {

namespace {

// The last pixel inside is worked out by hand: x 0 with width 10 gives right 9. The bottom and
// right strips are filled last, so they own the top right and bottom left corners.
void edge(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    const int right = r.x() + r.width() - 1;
    const int bottom = r.y() + r.height() - 1;
    p.fillRect(QRect(r.x(), r.y(), r.width(), 1), topLeft);
    p.fillRect(QRect(r.x(), r.y(), 1, r.height()), topLeft);
    p.fillRect(QRect(r.x(), bottom, r.width(), 1), bottomRight);
    p.fillRect(QRect(right, r.y(), 1, r.height()), bottomRight);
}

} // namespace

void DrawRectangle(QPainter& painter, const QRect& rect)
{
    if (rect.width() < 1 || rect.height() < 1)
        return;
    // With a one-pixel pen drawRect covers one pixel more than the width it is given, so a 10-wide
    // rectangle is passed as 9 to stay within pixels 0 to 9.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void DrawPushFrame(QPainter& painter, const QRect& r, bool pushed, bool flat, bool inactive)
{
    if (r.width() < 2 || r.height() < 2)
        return;
    painter.fillRect(r, GetSysColor(COLOR_BTNFACE));
    if (flat) {
        edge(painter, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        return;
    }
    if (pushed) {
        edge(painter, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        edge(painter, r.adjusted(1, 1, -1, -1), GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE));
        return;
    }
    edge(painter, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    // An inactive button loses its inner shadow, since the face colour is used on both sides.
    edge(painter, r.adjusted(1, 1, -1, -1), GetSysColor(COLOR_BTNFACE),
         inactive ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_BTNSHADOW));
}

void DrawEdge(QPainter& painter, const QRect& rect, EdgeKind kind)
{
    const QColor light = GetSysColor(kind == BDR_RAISEDOUTER ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT);
    const QColor dark = GetSysColor(kind == BDR_RAISEDOUTER ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW);
    const bool raised = kind == BDR_RAISEDINNER || kind == BDR_RAISEDOUTER;
    edge(painter, rect, raised ? light : dark, raised ? dark : light);
}

void DrawFocusRect(QPainter& painter, const QRect& rect, const QWidget* widget)
{
    QStyleOptionFocusRect option;
    if (widget)
        option.initFrom(widget);
    option.rect = rect;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, widget);
}

void DrawCheckFrame(QPainter& painter, const QRect& r, bool checked, bool flat, bool inactive)
{
    painter.fillRect(r, inactive ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW));
    if (flat)
        edge(painter, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    else {
        edge(painter, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        edge(painter, r.adjusted(1, 1, -1, -1), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
    if (!checked)
        return;
    const QColor ink = inactive ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    // A 13-pixel box loses 2.86 pixels per side, which leaves 7.28 for the mark, and its pen is
    // 1.625 wide; below 12 pixels the pen stays at 1.5.
    const QRectF box = QRectF(r).adjusted(r.width() * 0.22, r.height() * 0.22, -r.width() * 0.22, -r.height() * 0.22);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, std::max(1.5, r.width() / 8.0)));
    painter.drawPolyline(QPolygonF({QPointF(box.left(), box.center().y()),
                                    QPointF(box.left() + box.width() * 0.4, box.bottom()),
                                    QPointF(box.right(), box.top())}));
    painter.restore();
}

} // namespace qx::controls
