/*
 * Draws two eyes that look at the mouse cursor. HookWindow starts a timer, each tick asks for a
 * repaint, and Paint reads the cursor's position anew and gets the pupils from EyePupil, so no
 * position is kept between ticks. Painting goes from the front shape to the back one, each fill
 * leaving out what is already covered.
 */
#include "controls/views/eyes.h"

#include "controls/core/ctlcolor.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/timer.h"

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

#include <cmath>

namespace qx::controls {

namespace {

int mulDiv(int a, int b, int c)
{
    return c == 0 ? -1 : static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

} // namespace

// The pupil's centre lies on an ellipse with half-axes a and b, however near the cursor is, and
// its own half-size is what the eye has left over. For a 100 by 60 eye at the origin, shrinkY is
// 5, a is 42 and b is 25; a cursor far to the right at mid-height puts the centre at (92, 30) and
// gives the rectangle (84, 25, 16, 10), which touches the eye's right edge.
QRect EyePupil(const QRect& eye, QPoint cursor)
{
    const int cx = (eye.left() + eye.left() + eye.width()) / 2;
    const int cy = (eye.top() + eye.top() + eye.height()) / 2;
    const int rx = eye.width() / 2;
    const int ry = eye.height() / 2;
    const int shrinkY = mulDiv(8, ry, rx);
    const int a = (eye.width() - 16) / 2;
    const int b = (eye.height() - 2 * shrinkY) / 2;
    const long long dx = cursor.x() - cx;
    const long long dy = cursor.y() - cy;
    const double s = std::sqrt(static_cast<double>(dx * dx * b * b + dy * dy * a * a));
    int px = cx;
    int py = cy;
    if (s > 0) {
        px = cx + static_cast<int>(static_cast<double>(dx * a * b) / s);
        py = cy + static_cast<int>(static_cast<double>(dy * a * b) / s);
    }
    const int hx = rx - a;
    const int hy = ry - b;
    return QRect(px - hx, py - hy, 2 * hx, 2 * hy);
}

bool CVelEyesWnd::HookWindow(QWidget* window)
{
    const bool hooked = CSubclassWnd::HookWindow(window);
    if (window)
        qx::ui::setTimer(window, TimerId, RefreshMs);
    return hooked;
}

bool CVelEyesWnd::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event); m && m->message == WM_TIMER && m->wParam == TimerId) {
        window()->update();
        return CSubclassWnd::windowProc(event);
    }
    if (event->type() == QEvent::Paint) {
        Paint();
        // The event stops here, so the window's own painting does not run over the eyes.
        return true;
    }
    return CSubclassWnd::windowProc(event);
}

void CVelEyesWnd::Paint()
{
    QWidget* w = window();
    QPainter p(w);
    const CtlColors colours = QueryCtlColors(w, WM_CTLCOLORSTATIC);
    const QRect client = w->rect();
    const QRect left(client.left(), client.top(), client.width() / 2, client.height());
    const QRect right = left.translated(left.width(), 0);
    const QPoint cursor = w->mapFromGlobal(QCursor::pos());
    // Each shape is painted and then kept from what follows, so the eye is drawn from the pupil out.
    QPainterPath painted;
    const auto fill = [&](const QRect& r, const QColor& colour) {
        QPainterPath shape;
        shape.addEllipse(QRectF(r));
        p.fillPath(shape.subtracted(painted), colour);
        painted = painted.united(shape);
    };
    // Pupil first, then the eyeball two pixels in from the edge, then the full ellipse, of which
    // only the rim is still unpainted.
    for (const QRect& eye : {left, right}) {
        fill(EyePupil(eye, cursor), GetSysColor(COLOR_BTNSHADOW));
        fill(eye.adjusted(2, 2, -2, -2), GetSysColor(COLOR_WINDOW));
        fill(eye, GetSysColor(COLOR_BTNSHADOW));
    }
    QPainterPath background;
    background.addRect(QRectF(client));
    p.fillPath(background.subtracted(painted), colours.brush);
}

void EyesSubclassProc(QWidget* window, void*)
{
    (new CVelEyesWnd)->HookWindow(window);
}

} // namespace qx::controls
