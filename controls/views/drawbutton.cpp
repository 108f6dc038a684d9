/*
 * Paints small glyph buttons straight onto a host widget and handles their mouse input without
 * making them widgets. Draw turns a set of state bits into frame, fill and glyph, falling back on
 * the stored style when given 0. Click runs a nested event loop until the press ends and shows the
 * pressed look through a temporary overlay, so the stored style is unchanged by the press.
 * CheckForMouseOver does store its result, the Hot bit, and relies on the host passing on its
 * mouse moves.
 */
#include "controls/views/drawbutton.h"

#include "controls/views/drawhelpers.h"
#include "controls/views/framedraw.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdlib>

namespace qx::controls {

namespace {

struct Edges {
    int l, t, r, b;
};

// Right and bottom are exclusive here, unlike QRect::right() and bottom(): x = 10 with width 20
// gives r = 30, where right() is 29.
Edges edgesOf(const QRect& rect)
{
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

// An arrow of n rows with its apex at (cx, cy), widening downwards for an up arrow.
void arrow(QPainter& p, const QColor& colour, int cx, int cy, int rows, bool up)
{
    for (int i = 0; i < rows; ++i)
        p.fillRect(QRect(cx - i, up ? cy + i : cy - i, 2 * i + 1, 1), colour);
}

// A line of any slope, its end point excluded, as Windows draws lines.
void line(QPainter& p, int x1, int y1, int x2, int y2)
{
    // Integer error stepping: each pass moves along x, y or both until the end point is met. From
    // (0, 0) to (3, 0) it draws x = 0, 1 and 2; equal end points draw nothing.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (int x = x1, y = y1; x != x2 || y != y2;) {
        p.drawPoint(x, y);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

// Draws the button over its host in a state while a press lasts, as a window's device context
// would: the host's own painting, with the stored style, stays underneath, and a part the state
// does not draw (the other half of a spin) shows it.
class PressOverlay : public QWidget {
public:
    PressOverlay(QWidget* host, const CDrawButton& button) : QWidget(host), m_button(button)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a system background, pixels that Draw leaves alone keep showing the host.
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(button.Rect());
        show();
        raise();
    }
    void SetState(unsigned long state)
    {
        m_state = state;
        repaint();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Draw works in host coordinates, while the overlay's origin is the button's corner.
        p.translate(-m_button.Rect().topLeft());
        m_button.Draw(p, m_state);
    }

private:
    const CDrawButton& m_button;
    unsigned long m_state = 0;
};

} // namespace

// The hover timer is left out on purpose of the copy's meaning: its callback holds the address of
// the button that created it, so each button needs its own.
CDrawButton& CDrawButton::operator=(const CDrawButton& other)
{
    m_style = other.m_style;
    m_rect = other.m_rect;
    return *this;
}

CDrawButton::~CDrawButton()
{
    // The timer is a child of the host and its callback uses this button, so it must not outlive
    // the button.
    delete m_hoverTimer.data();
}

// For flat buttons the pressed test comes before the disabled one, so a pressed state gets the
// light glyph even with Disabled set.
QColor CDrawButton::GlyphColor(unsigned long state) const
{
    const bool disabled = state & Disabled;
    if (!(state & Flat))
        return disabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT);
    if (state & PressedAny)
        return QColor(240, 240, 240);
    if (disabled)
        return GetSysColor(COLOR_GRAYTEXT);
    // On the hot fill the glyph is black; elsewhere the button text.
    return (state & Hot) ? QColor(0, 0, 0) : GetSysColor(COLOR_BTNTEXT);
}

// The given state replaces the stored style for everything except Embedded, which is read from
// m_style. Painter changes are bracketed by save and restore, so both exits must restore.
void CDrawButton::Draw(QPainter& p, unsigned long state) const
{
    if (state == 0)
        state = m_style;
    auto [l, t, r, b] = edgesOf(m_rect);
    p.save();
    const QColor face = GetSysColor(COLOR_BTNFACE);
    CPenDC pen(p, face);
    CBrushDC brush(p, face);
    const bool flat = state & Flat;
    if ((m_style & Embedded) && !flat) {
        // The first line stops short of the corner at l, which the second one draws. The edges
        // then move in by one pixel to keep the frame off this border.
        line(p, r - 1, t, l, t);
        line(p, l, t, l, b);
        p.fillRect(QRect(r - 1, t, 1, 1), GetSysColor(COLOR_3DDKSHADOW));
        ++l;
        ++t;
    }
    const QColor hot = GetSysColor(COLOR_HIGHLIGHT);
    const QColor pressedFill = HLS_TRANSFORM(hot, 50, -50);
    const QColor hotFill = HLS_TRANSFORM(hot, 70, -57);
    const bool disabled = state & Disabled;
    // A disabled flat button never gets the hot fill; it falls through to the plain outline,
    // unless NoFrameUnlessHot suppresses that as well.
    const auto frame = [&](int fl, int ft, int fr, int fb, bool pushed) {
        if (!flat) {
            DrawPushFrame(p, QRect(fl, ft, fr - fl, fb - ft), pushed);
            return;
        }
        if (!disabled && (state & Hot)) {
            pen.Color(hot);
            brush.Color(ToColorRef((state & PressedAny) ? pressedFill : hotFill));
            DrawRectangle(p, QRect(fl, ft, fr - fl, fb - ft));
        } else if (!(state & NoFrameUnlessHot)) {
            pen.Color((m_style & Embedded) ? GetSysColor(COLOR_3DSHADOW) : GetSysColor(COLOR_WINDOW));
            DrawRectangle(p, QRect(fl, ft, fr - fl, fb - ft));
        }
    };
    const QColor glyph = GlyphColor(state);
    const int kind = static_cast<int>(state & KindMask);
    if (kind == KindSpin) {
        const bool upper = state & Pressed;
        const bool lower = state & PressedLower;
        const int mid = (t + b) / 2;
        // While one half is pressed the other is not drawn, so the overlay leaves the host's
        // picture of it visible. Flat halves share the row at mid as a common border.
        if (!lower)
            frame(l, t, r, flat ? mid + 1 : mid, upper);
        // With t = 0 and b = 17, mid is 8: the halves take rows 0 to 7 and 9 to 16, and this line
        // fills row 8. For an even height the lower frame starts at mid and covers the line, so it
        // must be drawn later.
        if (!flat && !upper && !lower) {
            pen.Color(face);
            line(p, l, mid, r, mid);
        }
        if (!upper)
            frame(l, flat ? mid : mid + (b - t) % 2, r, b, lower);
        if (!lower)
            arrow(p, glyph, (l + r) / 2 + (upper && !flat ? 1 : 0), (3 * t + b) / 4 - 2 + (upper || flat ? 1 : 0), 3, true);
        if (!upper)
            arrow(p, glyph, (l + r) / 2 + (lower && !flat ? 1 : 0), (t + 3 * b) / 4 + 1 + (lower && !flat ? 1 : 0), 3, false);
        p.restore();
        return;
    }
    const bool pushed = state & PressedAny;
    frame(l, t, r, b, pushed);
    const int shift = (pushed || flat) ? 2 : 1;
    switch (kind) {
    case KindUp:
    case KindDown: {
        const int cx = (l + r) / 2 + (pushed && !flat ? 1 : 0);
        // An up arrow starts at its apex and a down arrow ends there, hence the difference of 3.
        // With t = 0 and b = 16, both fill rows 6 to 9 when not pressed, and pressing moves them
        // one row down.
        const int cy = (kind == KindUp ? (t + b) / 2 - 3 : (t + b) / 2) + shift;
        arrow(p, glyph, cx, cy, 4, kind == KindUp);
        break;
    }
    case KindEllipsis:
        p.setPen(glyph);
        p.drawText(QRect(QPoint(flat || pushed ? l + 2 : l + 1, t), QPoint(r - 1, (pushed && !flat ? b + 1 : b) - 1)),
                   Qt::AlignBottom | Qt::AlignLeft | Qt::TextSingleLine, QStringLiteral("..."));
        break;
    case KindCross: {
        int x1 = (2 * l + r) / 3 - 1, x2 = (l + 2 * r) / 3, y1 = (2 * t + b) / 3 - 1, y2 = (t + 2 * b) / 3 - 1;
        if (flat) {
            ++x2;
            ++y2;
        } else if (pushed) {
            ++x1, ++x2, ++y1, ++y2;
        }
        pen.Color(glyph);
        // Each diagonal is drawn twice, one pixel apart, for a stroke two pixels wide. The end row
        // is y2 + 1 because line leaves out its end point.
        line(p, x1, y1, x2, y2 + 1);
        line(p, x1 + 1, y1, x2 + 1, y2 + 1);
        line(p, x2 - 1, y1, x1 - 1, y2 + 1);
        line(p, x2, y1, x1, y2 + 1);
        break;
    }
    default:
        break;
    }
    p.restore();
}

void CDrawButton::Redraw(QWidget* host, unsigned long) const
{
    if (host)
        host->repaint(m_rect);
}

// Returns 0 for a refused or cancelled press, otherwise the kind combined with the half that was
// pressed. It does not return until the press ends, and other events are still processed
// meanwhile, so the host and this button must stay alive throughout.
unsigned long CDrawButton::Click(QWidget* host, QPoint point, UINT repeat)
{
    if (!host || QWidget::mouseGrabber() || (m_style & Disabled))
        return 0;
    QRect hit = m_rect;
    unsigned long half = Pressed;
    const unsigned long stored = m_style;
    QTimer repeater;
    if ((m_style & KindMask) == KindSpin) {
        // Same midpoint formula as in Draw. With top 0 and height 17 the upper half takes rows 0
        // to 7 and the lower half 8 to 16.
        const int mid = (m_rect.top() + m_rect.top() + m_rect.height()) / 2;
        if (point.y() >= mid) {
            half = PressedLower;
            hit.setTop(mid);
        } else {
            hit.setBottom(mid - 1);
        }
        if (repeat != 0) {
            // The low word of repeat is the command code for the upper half, the high word the one
            // for the lower; 0 turns repeating off.
            const unsigned code = half == Pressed ? LOWORD(repeat) : HIWORD(repeat);
            repeater.setInterval(RepeatMs);
            QObject::connect(&repeater, &QTimer::timeout, host, [host, code, &hit] {
                // A still mouse sends no move events, so the cursor position is read at each tick.
                // Commands pause while it is off the pressed half.
                if (!hit.contains(host->mapFromGlobal(QCursor::pos())))
                    return;
                qx::ui::guarded(host, [&] {
                    qx::ui::sendMessage(host->parentWidget(), WM_COMMAND, MAKEWPARAM(qx::ui::controlId(host), code),
                                        qx::ui::toLParam(host));
                });
            });
            repeater.start();
        }
    }
    bool inside = false;
    bool clicked = false;
    // The pressed look lives only in the drawing of the press: the stored style never holds it.
    PressOverlay overlay(host, *this);
    const auto show = [&](bool now) {
        inside = now;
        overlay.SetState(now ? stored | half : stored);
    };
    show(hit.contains(point));
    QEventLoop loop;
    // Watches the program's input while the button is held; other events go on as usual.
    class Capture : public QObject {
    public:
        std::function<bool(QObject*, QEvent*)> handler;
        bool eventFilter(QObject* watched, QEvent* event) override { return handler(watched, event); }
    } capture;
    capture.handler = [&](QObject*, QEvent* event) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            // The filter sees events meant for other objects too, so the position is taken from
            // global coordinates. The overlay is repainted only when the cursor crosses the edge.
            const QPoint at = host->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            if (hit.contains(at) != inside)
                show(!inside);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
            // Letting go outside the pressed part counts as no click, even if the press began
            // inside.
            clicked = inside;
            loop.quit();
            return true;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton)
                return false;
            loop.quit();
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                loop.quit();
            return true;
        // Losing the mouse or the active application cancels the press, but the event still goes
        // on to its receiver.
        case QEvent::UngrabMouse:
        case QEvent::ApplicationDeactivate:
            loop.quit();
            return false;
        default:
            return false;
        }
    };
    QCoreApplication::instance()->installEventFilter(&capture);
    host->grabMouse();
    loop.exec();
    host->releaseMouse();
    // The filter must be removed before this function returns, since its handler refers to local
    // variables.
    QCoreApplication::instance()->removeEventFilter(&capture);
    repeater.stop();
    overlay.hide();
    if (inside)
        Redraw(host, 0);
    return clicked ? ((stored & KindMask) | half) : 0;
}

// Acts only when the mouse enters or leaves the rectangle, and only for flat buttons. The timer is
// created on the first entry with that host as parent and reused later, so the same host must be
// passed each time.
void CDrawButton::CheckForMouseOver(QWidget* host, QPoint point)
{
    if (!host || !(m_style & Flat))
        return;
    const bool hot = m_style & Hot;
    const bool in = m_rect.contains(point);
    if (!hot && in) {
        if (!m_hoverTimer) {
            m_hoverTimer = new QTimer(host);
            m_hoverTimer->setInterval(HoverMs);
            QObject::connect(m_hoverTimer, &QTimer::timeout, host, [this, host] {
                // The mouse may leave over another window, which tells the host nothing: a move of
                // our own lets the host's mouse handling (and so this check) run again.
                if (QApplication::widgetAt(QCursor::pos()) != host) {
                    const QPoint at = host->mapFromGlobal(QCursor::pos());
                    // The event is allocated with new because postEvent takes ownership of it.
                    QCoreApplication::postEvent(host, new QMouseEvent(QEvent::MouseMove, QPointF(at), QPointF(QCursor::pos()),
                                                                      Qt::NoButton, Qt::NoButton, Qt::NoModifier));
                }
            });
        }
        m_hoverTimer->start();
        m_style |= Hot;
        Redraw(host, 0);
    } else if (hot && !in) {
        if (m_hoverTimer)
            m_hoverTimer->stop();
        m_style &= ~static_cast<unsigned long>(Hot);
        host->update(m_rect);
    }
}

} // namespace qx::controls
