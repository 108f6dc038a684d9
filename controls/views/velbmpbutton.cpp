/*
 * Runs a flat image button on top of a hooked window. windowProc splits the traffic: button
 * messages go to OnMessage, while input and paint events are handled in place, and what is left
 * goes to CSubclassWnd. Input only changes the pressed, hover and check state and asks for an
 * update; Paint later draws from that state. A mouse click and the Space key both end in
 * OnClicked, which changes the check and then notifies the parent.
 */
#include "controls/views/velbmpbutton.h"

#include "controls/core/ctlcolor.h"
#include "controls/core/drawing.h"
#include "controls/core/windowhelpers.h"
#include "controls/views/framedraw.h"
#include "controls/views/ownerbuttons.h"
#include "controls/views/resources.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/timer.h"
#include "platform/ui/window.h"

#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

namespace qx::controls {

bool CVelBmpButton::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event)) {
        if (OnMessage(*m)) {
            m->handled = true;
            return true;
        }
        // A message OnMessage declines, such as another timer's WM_TIMER, still gets the base
        // handling.
        return CSubclassWnd::windowProc(event);
    }
    QWidget* w = window();
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // The base goes first; the repaint is needed because Paint draws the focus rectangle from
        // hasFocus().
        CSubclassWnd::windowProc(event);
        w->update();
        return true;
    }
    case QEvent::Paint:
        Paint();
        return true;
    case QEvent::KeyPress:
        // Only Space is the button's; Tab, Esc, Enter and the rest go on to the dialog.
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space)
            return CSubclassWnd::windowProc(event);
        // A held key repeats its press events, so only the first one changes the state and
        // repaints.
        if (!m_bSpacePressed) {
            m_bSpacePressed = true;
            w->update();
        }
        return true;
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space)
            return CSubclassWnd::windowProc(event);
        // Auto-repeat also sends releases while the key is still down; only the real one clicks.
        // No click comes from Space while this button holds the mouse grab, so a mouse press in
        // progress yields its own click alone.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            m_bSpacePressed = false;
            if (QWidget::mouseGrabber() != w)
                OnClicked();
        }
        return true;
    case QEvent::MouseMove: {
        w->setCursor(CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN));
        // Only the step into hover starts the timer, not every move. Leaving is found by the
        // WM_TIMER branch of OnMessage, which compares the cursor with the window every HoverMs.
        if (w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()) && !m_bHover) {
            m_bHover = true;
            qx::ui::setTimer(w, HoverTimerId, HoverMs);
            w->update();
        }
        CSubclassWnd::windowProc(event);
        return true;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return CSubclassWnd::windowProc(event);
        CSubclassWnd::windowProc(event);
        w->setFocus(Qt::MouseFocusReason);
        // With the grab, the release arrives here even when the pointer has left the button. Focus
        // is set by hand because the focus policy leaves out clicks.
        w->grabMouse();
        m_bMousePressed = true;
        w->update();
        return true;
    case QEvent::MouseButtonRelease:
        CSubclassWnd::windowProc(event);
        // The grab shows that the press began on this button. Letting go outside the rectangle
        // ends the press without a click.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && QWidget::mouseGrabber() == w) {
            m_bMousePressed = false;
            w->releaseMouse();
            if (w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                OnClicked();
        }
        return true;
    default:
        return CSubclassWnd::windowProc(event);
    }
}

bool CVelBmpButton::OnMessage(qx::ui::MessageEvent& m)
{
    QWidget* w = window();
    switch (m.message) {
    case WM_SETTEXT:
        CSubclassWnd::windowProc(&m);
        w->update();
        return true;
    case WM_SETFONT:
        // The font is copied, so the caller keeps its own; a zero wParam goes back to the widget's
        // font. WM_GETFONT answers with the address of this copy, which stays the control's.
        m_font = m.wParam ? *reinterpret_cast<const QFont*>(m.wParam) : QFont();
        m_bFontSet = m.wParam != 0;
        if (m.lParam)
            w->repaint();
        m.result = 0;
        return true;
    case WM_GETFONT:
        m.result = m_bFontSet ? qx::ui::toLParam(&m_font) : 0;
        return true;
    case BM_GETCHECK:
        m.result = m_nCheck;
        return true;
    case BM_SETCHECK:
        m_nCheck = static_cast<int>(m.wParam);
        w->update();
        m.result = 0;
        return true;
    case BM_CLICK:
        m.result = 0;
        return true;
    case BM_GETIMAGE:
        // The pointer is lent, not given: it holds until the next BM_SETIMAGE or LoadBitmapVel.
        m.result = m.wParam == IMAGE_BITMAP ? qx::ui::toLParam(m_image.get()) : 0;
        return true;
    case BM_SETIMAGE: {
        if (m.wParam != IMAGE_BITMAP) {
            m.result = 0;
            return true;
        }
        // The old image is the caller's now.
        QPixmap* old = m_image.release();
        // The control will delete this pixmap, so it must come from new and have no other owner.
        // Zero leaves the button without an image.
        m_image.reset(qx::ui::fromLParam<QPixmap>(m.lParam));
        m.result = qx::ui::toLParam(old);
        return true;
    }
    case WM_TIMER:
        if (m.wParam != HoverTimerId)
            return false;
        // If the button is still held when the pointer leaves, m_bMousePressed stays set, so
        // coming back shows the sunken edge again.
        if (m_bHover && !w->rect().contains(w->mapFromGlobal(QCursor::pos()))) {
            m_bHover = false;
            qx::ui::killTimer(w, HoverTimerId);
            w->update();
        }
        m.result = 0;
        return true;
    default:
        return false;
    }
}

bool CVelBmpButton::LoadBitmapVel(const QString& resource)
{
    m_image.reset();
    QPixmap loaded(resource);
    if (loaded.isNull())
        return false;
    m_image = std::make_unique<QPixmap>(loaded);
    return true;
}

bool CVelBmpButton::LoadBitmapVel(UINT id)
{
    // The library's own image of that number (its low word).
    return LoadBitmapVel(QStringLiteral(":/qvpallido/") + QString::fromStdString(ResourceName(id & 0xFFFF)));
}

void CVelBmpButton::OnClicked()
{
    // The check-box styles (bit 0x2) go 0 → 1 → 0, an indeterminate box to 1; push styles stay 0.
    if (GetStyle() & 0x2)
        m_nCheck = (m_nCheck == 0 || m_nCheck == 2) ? 1 : 0;
    else
        m_nCheck = 0;
    // The check is already changed when the parent is told, so a handler that sends BM_GETCHECK
    // reads the new state.
    window()->update();
    CmdNotifyWnd(window(), window()->parentWidget(), BN_CLICKED);
}

void CVelBmpButton::DrawBitmap(QPainter& p, const QRect& rc, QRect& textRect) const
{
    if (!m_image || m_image->isNull())
        return;
    const int w = m_image->width() / 4;
    const int h = m_image->height();
    // The disabled picture wins over any check state, and a check value other than 1 or 2 shows
    // the normal one.
    int index = 0;
    if (!window()->isEnabled())
        index = 3;
    else if (m_nCheck == 1 || m_nCheck == 2)
        index = m_nCheck;
    // Centres the image, but an image taller than the button starts at 0 at the least. With top 4,
    // height 16 and an image of 32, 4 - 8 gives -4, so y is 0.
    const int y = std::max(0, rc.top() + (rc.height() - h) / 2);
    // Multiplying before dividing spreads the rest of an uneven strip: at width 66 a picture is 16
    // wide and the fourth starts at 198 / 4 = 49, not 48.
    DrawTransparent(p, *m_image, rc.left(), y, w, h, index * m_image->width() / 4, 0);
    textRect.setLeft(rc.left() + w);
}

void CVelBmpButton::Paint()
{
    QWidget* w = window();
    QPainter p(w);
    const CtlColors colours = QueryCtlColors(w, WM_CTLCOLORBTN);
    QRect rc = w->rect();
    p.fillRect(rc, colours.brush);
    // Space shows as sunken with or without the mouse over the button, while a mouse press shows
    // only during hover.
    if (m_bSpacePressed)
        DrawEdge(p, rc, BDR_SUNKENINNER);
    else if (m_bHover)
        DrawEdge(p, rc, m_bMousePressed ? BDR_SUNKENINNER : BDR_RAISEDINNER);
    rc.adjust(3, 3, -3, -3);
    if (w->hasFocus())
        DrawFocusRect(p, rc, w);
    rc.adjust(1, 1, -1, -1);
    // Without an image DrawBitmap leaves this rectangle alone, so the caption starts at the left
    // edge.
    QRect text = rc;
    DrawBitmap(p, rc, text);
    text.adjust(2, 0, -2, 0);
    p.setPen(w->isEnabled() ? colours.text : GetSysColor(COLOR_GRAYTEXT));
    p.setFont(m_bFontSet ? m_font : w->font());
    // "&" marks the letter of the caption's key, as a button's text does.
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine | Qt::TextShowMnemonic,
               QString::fromStdString(qx::ui::windowText(w)));
}

void BmpbuttonSubclassProc(QWidget* window, void*)
{
    // Tab stops only where the template put a tab stop; the left button takes the focus itself.
    window->setFocusPolicy((qx::ui::windowStyle(window) & WS_TABSTOP) ? Qt::TabFocus : Qt::NoFocus);
    // Without tracking, Qt sends moves only while a button is down, and hover would never start.
    window->setMouseTracking(true);
    (new CVelBmpButton)->HookWindow(window);
}

} // namespace qx::controls
