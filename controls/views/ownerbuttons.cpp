/*
 * Draws two kinds of push button over widgets that a dialog already has. Events of a hooked widget
 * arrive at windowProc; a paint event stops in the base class, which collects the pressed,
 * disabled and focus bits and hands them to the subclass's DrawItem. Both kinds pass enter, move
 * and leave events to a mouse tracker, and its MouseOver answer picks the look at paint time. The
 * bitmap button also keeps a highlight flag and an image that can be set by a call or by a
 * message.
 */
#include "controls/views/ownerbuttons.h"

#include "controls/core/drawing.h"
#include "controls/views/framedraw.h"
#include "controls/views/stock.h"
#include "platform/ui/window.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <utility>

namespace qx::controls {

unsigned OwnerDrawState(const QWidget* button)
{
    unsigned state = 0;
    // A widget that is no QAbstractButton fails the cast and simply gets no pressed bit; the other
    // two bits need no cast. The pointer itself must not be null.
    if (const auto* b = qobject_cast<const QAbstractButton*>(button); b && b->isDown())
        state |= ODS_SELECTED;
    if (!button->isEnabled())
        state |= ODS_DISABLED;
    if (button->hasFocus())
        state |= ODS_FOCUS;
    return state;
}

bool COwnerDrawButton::SubclassDlgItem(int id, QWidget* dialog)
{
    QWidget* control = dialog ? qx::ui::dialogItem(dialog, id) : nullptr;
    if (!control)
        return false;
    return HookWindow(control);
}

bool COwnerDrawButton::windowProc(QEvent* event)
{
    if (event->type() != QEvent::Paint)
        return CSubclassWnd::windowProc(event);
    // The paint event is not passed to the base class, so DrawItem has to cover the whole
    // rectangle itself.
    QPainter painter(window());
    DrawItem(painter, window()->rect(), OwnerDrawState(window()));
    return true;
}

// ---- CBmpButton

CBmpButton::CBmpButton()
    : m_crFrame(GetSysColor(COLOR_HIGHLIGHT)), m_crFill(BlendColor(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOW), 70))
{
}

bool CBmpButton::HookWindow(QWidget* window)
{
    const bool hooked = COwnerDrawButton::HookWindow(window);
    // SetFlat may run before or after hooking: here the tracker is set up for a flag set earlier,
    // while SetFlat does it for a window already hooked.
    if (window && m_bFlat)
        m_mouse.Init(window, CMouseMgr::RepaintClient);
    return hooked;
}

void CBmpButton::SetFlat(bool flat)
{
    m_bFlat = flat;
    if (flat)
        m_mouse.Init(window(), CMouseMgr::RepaintClient);
    else if (window())
        window()->unsetCursor();  // the hand belongs to the flat look only
}

void CBmpButton::Highlight(bool highlight)
{
    if (highlight == m_bHighlight)
        return;
    m_bHighlight = highlight;
    if (window())
        window()->update();
}

void CBmpButton::SetColors(const QColor& frame, const QColor& fill)
{
    // No repaint is requested here; DrawItem reads both colours at its next run, and uses them
    // only while the button is highlighted.
    m_crFrame = frame;
    m_crFill = fill;
}

bool CBmpButton::windowProc(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove: {
        // The base class sees the event first and its answer is what the caller gets; the cursor
        // and the hover tracking do not change it.
        const bool handled = COwnerDrawButton::windowProc(event);
        if (m_bFlat) {
            window()->setCursor(CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN));
            m_mouse.OnMouseMove();
        }
        return handled;
    }
    case QEvent::Leave:
        if (m_bFlat)
            m_mouse.OnMouseOut();
        return COwnerDrawButton::windowProc(event);
    default:
        break;
    }
    if (auto* m = qx::ui::asMessage(event); m && m->wParam == IMAGE_BITMAP &&
                                            (m->message == BM_SETIMAGE || m->message == BM_GETIMAGE)) {
        // BM_GETIMAGE answers with the address of m_bitmap itself, so a later change of the image
        // shows through that pointer.
        const QPixmap* answer = &m_bitmap;
        if (m->message == BM_SETIMAGE) {
            // The answer is the image it replaces, as a button's image setter gives it back.
            m_replaced = std::exchange(m_bitmap, m->lParam ? *qx::ui::fromLParam<QPixmap>(m->lParam) : QPixmap());
            // The old image now lives in m_replaced, so the address handed back stays usable until
            // the next BM_SETIMAGE overwrites it. A zero lParam leaves the button without an
            // image.
            answer = &m_replaced;
        }
        m->result = answer->isNull() ? 0 : qx::ui::toLParam(answer);
        m->handled = true;
        return true;
    }
    return COwnerDrawButton::windowProc(event);
}

void CBmpButton::DrawItem(QPainter& p, const QRect& rc, unsigned state)
{
    const bool flatStyle = qx::ui::windowStyle(window()) & BS_FLAT;
    // Pressed wins over everything; a flat button that is neither highlighted nor under the mouse
    // gets a bare face; the rest get the raised frame.
    if (state & ODS_SELECTED)
        DrawPushFrame(p, rc, true, flatStyle);
    else if (m_bFlat && !m_bHighlight && !m_mouse.MouseOver())
        p.fillRect(rc, GetSysColor(COLOR_BTNFACE));
    else
        DrawPushFrame(p, rc, false, flatStyle, state & ODS_DISABLED);
    if (m_bHighlight) {
        p.setPen(m_crFrame);
        p.setBrush(Qt::NoBrush);
        DrawRectangle(p, rc);
        // The fill keeps one pixel clear on each side so that the coloured frame stays visible. It
        // covers the face painted above, so it must come before the bitmap and caption.
        p.fillRect(rc.adjusted(1, 1, -1, -1), m_crFill);
    }
    // Without a bitmap the paint ends here: no caption, no inversion and no focus rectangle.
    if (m_bitmap.isNull())
        return;
    // Centres the bitmap vertically: 16 pixels high in a button of 24 gives (24 - 16) / 2 = 4.
    const int y = rc.top() + (rc.height() - m_bitmap.height()) / 2;
    if (m_bDisplayCaption) {
        DrawTransparent(p, m_bitmap, rc.left() + 2, y, m_bitmap.width(), m_bitmap.height(), 0, 0);
        const QString caption = QString::fromStdString(qx::ui::windowText(window()));
        p.setFont(window()->font());
        p.setPen(GetSysColor(COLOR_BTNTEXT));
        const int textHeight = p.fontMetrics().height();
        p.setClipRect(rc);
        // Text drawn at a point sits with its baseline there, hence the added ascent. A 16-pixel
        // bitmap covers x 2 to 17 and the caption starts at 21, which leaves a gap of three
        // pixels.
        p.drawText(QPoint(rc.left() + m_bitmap.width() + 5, rc.top() + (rc.height() - textHeight) / 2 + p.fontMetrics().ascent()),
                   caption);
        p.setClipping(false);
    } else {
        DrawTransparent(p, m_bitmap, rc.left() + (rc.width() - m_bitmap.width()) / 2, y, m_bitmap.width(),
                        m_bitmap.height(), 0, 0);
    }
    if (state & ODS_SELECTED) {
        // XOR with white inverts what has been painted so far. The normal mode must be back before
        // the focus rectangle is drawn.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(rc, Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (state & ODS_FOCUS)
        DrawFocusRect(p, rc.adjusted(2, 2, -2, -2), window());
}

void CBmpButton::SizeToContent()
{
    if (m_bitmap.isNull() || !window())
        return;
    // A 16-pixel bitmap with a 40-pixel caption gives 16 + 40 + 5 = 61; without the caption the
    // width is the bitmap's own. The height is kept.
    int width = m_bitmap.width();
    if (m_bDisplayCaption)
        width += QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromStdString(qx::ui::windowText(window()))) + 5;
    window()->resize(width, window()->height());
    window()->show();
}

// ---- CShortcutButton

bool CShortcutButton::HookWindow(QWidget* window)
{
    const bool hooked = COwnerDrawButton::HookWindow(window);
    if (window) {
        m_mouse.Init(window, CMouseMgr::RepaintClient);
        window->setCursor(CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN));
    }
    return hooked;
}

bool CShortcutButton::windowProc(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove: {
        const bool handled = COwnerDrawButton::windowProc(event);
        m_mouse.OnMouseMove();
        return handled;
    }
    case QEvent::Leave:
        m_mouse.OnMouseOut();
        return COwnerDrawButton::windowProc(event);
    default:
        return COwnerDrawButton::windowProc(event);
    }
}

void CShortcutButton::DrawItem(QPainter& p, const QRect&, unsigned)
{
    // The rectangle and state are dropped: OnDraw reads the client rectangle from the window and
    // the hover state from the tracker.
    OnDraw(p);
}

void CShortcutButton::GradientFill(QPainter& p, const QRect& rc, const QColor& left, const QColor& right)
{
    QLinearGradient gradient(rc.topLeft(), rc.topRight());
    gradient.setColorAt(0, left);
    gradient.setColorAt(1, right);
    p.fillRect(rc, gradient);
}

void CShortcutButton::OnDraw(QPainter& p)
{
    const QRect rc = window()->rect();
    const QColor faceShadow = BlendColor(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_3DSHADOW), 30);
    if (m_mouse.MouseOver())
        GradientFill(p, rc, BlendColor(GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_ACTIVECAPTION), 80), faceShadow);
    else
        GradientFill(p, rc, faceShadow, GetSysColor(COLOR_BTNHIGHLIGHT));
    p.setPen(GetSysColor(COLOR_3DSHADOW));
    p.drawLine(rc.topLeft(), rc.topRight());
    p.drawLine(rc.topLeft(), rc.bottomLeft());
    int left = rc.left() + 2;
    if (!m_strip.isNull()) {
        // A strip 80 pixels wide gives images of 16; the first is drawn from x 2 and the text then
        // starts at 18.
        const int width = m_strip.width() / 5;
        DrawTransparent(p, m_strip, rc.left() + 2, rc.top() + (rc.height() - m_strip.height()) / 2, width,
                        m_strip.height(), 0, 0);
        left = rc.left() + width + 2;
    }
    // The device context's own text colour, black; "&" marks the letter of the caption's key.
    p.setFont(QApplication::font());
    p.setPen(QColor(0, 0, 0));
    // QRect's right() is the last pixel inside, so one is added to get the full width: 99 + 1 - 18
    // = 82 for a button 100 wide.
    const QRect text(left, rc.top(), rc.right() + 1 - left, rc.height());
    const QString caption = QString::fromStdString(qx::ui::windowText(window()));
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine | Qt::TextShowMnemonic,
               p.fontMetrics().elidedText(caption, Qt::ElideRight, text.width(), Qt::TextShowMnemonic));
}

} // namespace qx::controls
