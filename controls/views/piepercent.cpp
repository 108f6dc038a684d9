/*
 * Keeps one fraction and shows it as a filled pie sector. Text messages set and read the fraction
 * through ParseFraction and FormatFraction, so the number is the sole state and no string is
 * stored. Paint builds the picture from the inside out, with SectorEnd supplying the point where
 * the sector stops. A left press is reported to the parent at once, without waiting for the
 * release.
 */
#include "controls/views/piepercent.h"

#include "controls/core/ctlcolor.h"
#include "controls/core/windowhelpers.h"
#include "controls/views/infobtn.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/standardprocedure.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace qx::controls {

namespace {

constexpr double kTwoPi = 6.283185307;

// The angle of a point around the centre in Qt's degrees (counter-clockwise from three o'clock).
double qtAngle(QPointF centre, QPointF point)
{
    // Screen y grows downwards, so it is subtracted in reverse to make up positive: a point
    // straight above the centre gives 90.
    return std::atan2(centre.y() - point.y(), point.x() - centre.x()) * 180.0 / M_PI;
}

} // namespace

std::string CPiePercentWnd::FormatFraction(double fraction)
{
    // Room for the largest double written out in full with six decimals.
    char buffer[std::numeric_limits<double>::max_exponent10 + 16];
    // to_chars ignores the locale and writes no terminating zero, so the string is built from the
    // end pointer it returns.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, fraction, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

double CPiePercentWnd::ParseFraction(const char* text)
{
    if (!text)
        return 0;
    // The C library's reading in the C locale: a comma of the user's locale is no decimal point here.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // The value is not limited to 0..1 here; Paint treats 0 or less as empty and 1 or more as
    // full.
    return strtod_l(text, nullptr, cLocale);
}

QPoint CPiePercentWnd::SectorEnd(const QRect& sq, double fraction)
{
    const int r = sq.width() / 2;
    const int cx = (sq.left() + sq.left() + sq.width()) / 2;
    const double angle = fraction * kTwoPi;
    QPoint end(static_cast<int>(sq.left() + r + r * std::sin(angle)), static_cast<int>(sq.top() + r - r * std::cos(angle)));
    // In a 100-pixel square at (2, 2), the fraction 0.001 truncates to (52, 2), which is twelve
    // o'clock itself. Moved to x 53, it leaves Paint a sector of about one degree; unmoved, the
    // span would become a full turn.
    if (end == QPoint(cx, sq.top()))
        end.rx() = cx + 1;
    return end;
}

bool CPiePercentWnd::HookWindow(QWidget* window)
{
    const bool hooked = CSubclassWnd::HookWindow(window);
    if (window)
        window->setCursor(CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN));
    return hooked;
}

bool CPiePercentWnd::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event)) {
        if (OnMessage(*m)) {
            m->handled = true;
            return true;
        }
        return CSubclassWnd::windowProc(event);
    }
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(window());
        Paint(painter);
        return true;
    }
    // Focus changes and key presses are consumed here without any effect.
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::KeyPress:
        return true;
    case QEvent::EnabledChange: {
        const bool handled = CSubclassWnd::windowProc(event);
        // The ring and sector colours depend on the enabled state, so the pie is redrawn once the
        // base class has handled the change.
        window()->update();
        return handled;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return CSubclassWnd::windowProc(event);
        CmdNotifyWnd(window(), window()->parentWidget(), BN_CLICKED);
        return true;
    default:
        return CSubclassWnd::windowProc(event);
    }
}

bool CPiePercentWnd::OnMessage(qx::ui::MessageEvent& m)
{
    switch (m.message) {
    case WM_SETTEXT:
        m_dFraction = ParseFraction(qx::ui::fromLParam<const char>(m.lParam));
        window()->update();
        m.result = 0;
        return true;
    case WM_GETTEXT:
        m.result = static_cast<LRESULT>(
            qx::ui::copyTextToBuffer(FormatFraction(m_dFraction), qx::ui::fromLParam<char>(m.lParam), m.wParam));
        return true;
    case WM_GETTEXTLENGTH:
        // The length is that of the formatted number, not of the text once set: "0.3" reads back
        // as "0.300000", length 8.
        m.result = static_cast<LRESULT>(FormatFraction(m_dFraction).size());
        return true;
    case WM_SETFONT:
    case WM_GETFONT:
        m.result = 0;
        return true;
    default:
        return false;
    }
}

void CPiePercentWnd::Paint(QPainter& p)
{
    QWidget* w = window();
    const CtlColors colours = QueryCtlColors(w, WM_CTLCOLORSTATIC);
    const QColor background = colours.background;
    const QColor sys = w->isEnabled() ? GetSysColor(COLOR_3DSHADOW) : GetSysColor(COLOR_BTNFACE);
    const QColor fill = BlendColor(background, sys, 50);
    const QColor halo = BlendColor(sys, background, 35);
    const int side = std::min(w->width(), w->height());
    // Two pixels are kept free on each side for the two rings: a 104-pixel side gives a circle of
    // 100, then rings of 102 and 104. A window that is not square has its pie at the top left.
    QRect sq = QRect(0, 0, side, side).adjusted(2, 2, -2, -2);
    QPainterPath painted;
    // Paints just the part of a shape that no earlier shape has covered, then adds the shape to
    // the covered area. Shapes must therefore come innermost first.
    const auto paint = [&](const QPainterPath& shape, const QBrush& brush) {
        p.fillPath(shape.subtracted(painted), brush);
        painted = painted.united(shape);
    };
    QPainterPath circle;
    circle.addEllipse(QRectF(sq));
    if (m_dFraction <= 0) {
        paint(circle, colours.brush);
    } else if (m_dFraction >= 1) {
        paint(circle, fill);
    } else {
        const QPointF centre = QRectF(sq).center();
        const double end = qtAngle(centre, SectorEnd(sq, m_dFraction));
        // Clockwise from twelve o'clock to the end point.
        double span = end - 90.0;
        // Qt takes a negative span as clockwise. An end at nine o'clock is 180 degrees: 180 - 90 =
        // 90 turns into -270, three quarters of the circle.
        if (span >= 0)
            span -= 360.0;
        QPainterPath sector;
        sector.moveTo(centre);
        sector.arcTo(QRectF(sq), 90.0, span);
        sector.closeSubpath();
        paint(sector, fill);
        // The sector is already covered, so this fills the remainder of the circle.
        paint(circle, colours.brush);
    }
    sq.adjust(-1, -1, 1, 1);
    QPainterPath ring;
    ring.addEllipse(QRectF(sq));
    paint(ring, sys);
    sq.adjust(-1, -1, 1, 1);
    QPainterPath outer;
    outer.addEllipse(QRectF(sq));
    paint(outer, halo);
    QPainterPath all;
    all.addRect(QRectF(w->rect()));
    paint(all, colours.brush);
}

void PiepercentSubclassProc(QWidget* window, void*)
{
    (new CPiePercentWnd)->HookWindow(window);
    (new CInfoBtnImpl)->HookWindow(window);
}

} // namespace qx::controls
