/*
 * Puts small buttons inside the right end of an edit by hooking its events, so that several
 * buttons can share one edit. The chain of hooks on the edit is the shared state: the text margin
 * and each button's place are computed by walking it, so they must be computed again when a button
 * comes, goes, hides or shows. Events reach windowProc, which handles those that concern the
 * button and passes the rest down the chain. A click or the shortcut key ends in Notify, which
 * sends the button's code as a command. The drop-down variant reports on the press instead of the
 * release and draws itself differently.
 */
#include "controls/cells/editbtnsub.h"

#include "controls/cells/cellwindow.h"
#include "controls/core/ctlcolor.h"
#include "controls/core/drawing.h"
#include "controls/core/windowhelpers.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "controls/views/tooltip.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/window.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

namespace qx::controls {

namespace {

// A line edit without a frame gives 0; any other widget gets the style's default frame width, even
// if it draws none.
int frameWidth(const QWidget* edit)
{
    auto* line = qobject_cast<const QLineEdit*>(edit);
    if (line && !line->hasFrame())
        return 0;
    return edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
}

} // namespace

// Sets the right text margin to the summed strips of the visible buttons, so the text ends before
// them: strips of 17 and 20 give 37. The margin is replaced, not added to, so repeated calls do
// not pile up, but a right margin set elsewhere is lost. Widgets other than line edits are left
// alone.
void UpdateEditButtonMargins(QWidget* edit)
{
    auto* line = qobject_cast<QLineEdit*>(edit);
    if (!line)
        return;
    int width = 0;
    for (CSubclassWnd* s = CSubclassWndMap::Lookup(edit); s; s = s->GetNextHook())
        if (auto* button = dynamic_cast<CVelEditBtnSub*>(s); button && button->IsVisible())
            width += button->StripWidth();
    const QMargins margins = line->textMargins();
    line->setTextMargins(margins.left(), margins.top(), width, margins.bottom());
    line->update();
}

CVelEditBtnSub::~CVelEditBtnSub() = default;

// Only stores the values. A null tip becomes an empty one, and a key of 0 means no shortcut.
void CVelEditBtnSub::Setup(const QPixmap& bitmap, UINT code, const char* tip, UINT key, bool ctrl, bool shift, bool alt)
{
    m_hBitmap = bitmap;
    m_nCode = code;
    m_strTip = tip ? tip : "";
    m_nKey = key;
    m_bCtrl = ctrl;
    m_bShift = shift;
    m_bAlt = alt;
}

bool CVelEditBtnSub::StdInstall(QWidget* edit, const QPixmap& bitmap, UINT code, const char* tip, UINT key, bool ctrl,
                                bool shift, bool alt)
{
    // Setup comes first because hooking lays the button out and registers its tip under the code
    // stored here.
    Setup(bitmap, code, tip, key, ctrl, shift, alt);
    return HookWindow(edit);
}

bool CVelEditBtnSub::HookWindow(QWidget* window)
{
    if (!window) {
        // The tip is removed while the window is still known; after the base call there may be no
        // object left to ask.
        if (QWidget* old = GetHwnd())
            CVelTooltip::DelTool(old, m_nCode);
        return CSubclassWnd::HookWindow(nullptr); // may delete this object
    }
    const bool result = CSubclassWnd::HookWindow(window);
    // Without tracking, moves arrive only while a mouse button is held, and the hand cursor could
    // not follow the pointer.
    window->setMouseTracking(true);
    // Needs the button already in the chain, otherwise its own strip would be left out of the
    // margin.
    UpdateEditButtonMargins(window);
    Relayout();
    return result;
}

void CVelEditBtnSub::UnInstall()
{
    // Unhooking may delete this object, so the edit is kept in a local pointer and no member is
    // touched afterwards. The QPointer turns null should the edit itself be destroyed.
    const QPointer<QWidget> edit = GetHwnd();
    HookWindow(nullptr);
    if (edit) {
        UpdateEditButtonMargins(edit);
        // The buttons that stay move into the freed strip.
        for (CSubclassWnd* s = CSubclassWndMap::Lookup(edit); s; s = s->GetNextHook())
            if (auto* button = dynamic_cast<CVelEditBtnSub*>(s))
                button->Relayout();
    }
}

// A hidden button stays hooked but takes no room, so the margin and the places of all buttons on
// the edit are computed again. Before hooking only the flag changes.
void CVelEditBtnSub::SetVisible(bool visible)
{
    if (visible == m_bVisible)
        return;
    m_bVisible = visible;
    if (QWidget* edit = GetHwnd()) {
        UpdateEditButtonMargins(edit);
        for (CSubclassWnd* s = CSubclassWndMap::Lookup(edit); s; s = s->GetNextHook())
            if (auto* button = dynamic_cast<CVelEditBtnSub*>(s))
                button->Relayout();
    }
}

// Empty while hidden or unhooked; an empty rectangle contains no point, so hit tests then fail by
// themselves.
QRect CVelEditBtnSub::ButtonRect() const { return GetHwnd() && m_bVisible ? m_rcBtn : QRect(); }

bool CVelEditBtnSub::IsActive() const
{
    return !IsReadOnlyWindow(GetHwnd()) || m_bActiveWhenReadOnly;
}

// Places the strip from the right edge inward. In an edit 200 wide and 24 high with a frame of 2,
// after one visible 17-pixel button, right is 200 - 2 - 17 = 181, and a 17-pixel strip starts at
// 164, from y = 2, 20 high.
void CVelEditBtnSub::Relayout()
{
    QWidget* edit = GetHwnd();
    if (!edit)
        return;
    int offset = 0; // the strips of the buttons hooked before this one lie further right
    for (CSubclassWnd* s = GetNextHook(); s; s = s->GetNextHook())
        if (auto* button = dynamic_cast<CVelEditBtnSub*>(s); button && button->IsVisible())
            offset += button->StripWidth();
    const int fw = frameWidth(edit);
    const int right = edit->width() - fw - offset;
    const int strip = StripWidth();
    m_rcBtn = QRect(right - strip, fw, strip, edit->height() - 2 * fw);
    RenewTip();
}

// Renewed only with the strip: a state that gives no tip leaves the one there was.
void CVelEditBtnSub::RenewTip()
{
    QWidget* edit = GetHwnd();
    if (!edit->isEnabled() || !IsActive() || m_strTip.empty())
        return;
    CVelTooltip::DelTool(edit, m_nCode);
    CVelTooltip::AddTool(edit, ButtonRect(), m_nCode, m_strTip.c_str());
}

void CVelEditBtnSub::Notify()
{
    QWidget* edit = GetHwnd();
    // Only the low 16 bits of the code are sent, so codes must fit in them.
    CmdNotifyWnd(edit, edit, static_cast<std::uint16_t>(m_nCode));
}

bool CVelEditBtnSub::windowProc(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        // The edit paints first, so that the button lies on top of it.
        const bool handled = CSubclassWnd::windowProc(event);
        if (m_bVisible) {
            QPainter p(GetHwnd());
            DrawBtn(p, false);
        }
        return handled;
    }
    case QEvent::EnabledChange:
    case QEvent::ReadOnlyChange: return OnEnable(event);
    case QEvent::Resize: {
        const bool handled = CSubclassWnd::windowProc(event);
        Relayout();
        return handled;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (OnBtnPress(static_cast<QMouseEvent*>(event)))
            return true;
        break;
    case QEvent::MouseMove:
        if (m_bPressed)
            return true; // a held button keeps the moves until its release
        OnMouseMove(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        if (OnMouseRelease(static_cast<QMouseEvent*>(event)))
            return true;
        break;
    case QEvent::Leave:
        if (m_bHandCursor) {
            GetHwnd()->unsetCursor();
            m_bHandCursor = false;
        }
        break;
    case QEvent::KeyPress:
        if (OnKeyPress(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    default:
        break;
    }
    return CSubclassWnd::windowProc(event);
}

// Usability is worked out afresh at each painting, so a repaint is enough to show the new state.
bool CVelEditBtnSub::OnEnable(QEvent* event)
{
    const bool handled = CSubclassWnd::windowProc(event);
    GetHwnd()->update();
    return handled;
}

// Returning true keeps the press from the edit, so the caret stays put; for the same reason the
// focus has to be set here. Double clicks come here too, so the second of two quick clicks also
// counts.
bool CVelEditBtnSub::OnBtnPress(const QMouseEvent* mouse)
{
    QWidget* edit = GetHwnd();
    if (mouse->button() != Qt::LeftButton || !m_bVisible || !edit->isEnabled() || !IsActive())
        return false;
    if (!ButtonRect().contains(mouse->position().toPoint()))
        return false;
    if (!edit->hasFocus())
        edit->setFocus(Qt::MouseFocusReason);
    m_bPressed = true;
    return true;
}

void CVelEditBtnSub::OnMouseMove(const QMouseEvent* mouse)
{
    QWidget* edit = GetHwnd();
    const bool inside = ButtonRect().contains(mouse->position().toPoint());
    const bool hand = inside && m_bVisible && edit->isEnabled() && IsActive();
    // The cursor is touched only when the state flips, not at every move.
    if (hand != m_bHandCursor) {
        m_bHandCursor = hand;
        hand ? edit->setCursor(CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN)) : edit->unsetCursor();
    }
}

bool CVelEditBtnSub::OnMouseRelease(const QMouseEvent* mouse)
{
    if (!m_bPressed || mouse->button() != Qt::LeftButton)
        return false;
    // Cleared before Notify, so the command's handler finds the button already released. A release
    // outside the strip cancels the click but is still swallowed, as its press was.
    m_bPressed = false;
    if (ButtonRect().contains(mouse->position().toPoint()))
        Notify();
    return true;
}

// The modifiers must match exactly: a shortcut with Ctrl alone does not fire on Ctrl+Shift.
bool CVelEditBtnSub::OnKeyPress(const QKeyEvent* key)
{
    if (!m_nKey || !GetHwnd()->isEnabled())
        return false;
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (static_cast<UINT>(qx::ui::virtualKeyFromQt(key->key())) != m_nKey ||
        bool(mods & Qt::ControlModifier) != m_bCtrl || bool(mods & Qt::ShiftModifier) != m_bShift ||
        bool(mods & Qt::AltModifier) != m_bAlt)
        return false;
    Notify();
    return true;
}

// The background is the colour the edit itself gets for its state, so the strip blends in. A
// picture is centred: 16 pixels in a strip of 20 start 2 from the left.
void CVelEditBtnSub::DrawBtn(QPainter& p, bool pressed)
{
    QWidget* edit = GetHwnd();
    const QRect strip = ButtonRect();
    const bool usable = edit->isEnabled() && IsActive();
    const CtlColors colours = QueryCtlColors(edit, usable ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
    p.fillRect(strip, colours.brush);
    const int shift = pressed ? 1 : 0;
    if (!m_hBitmap.isNull()) {
        const QSize size = m_hBitmap.deviceIndependentSize().toSize();
        const QPoint at(strip.left() + (strip.width() - size.width()) / 2 + shift,
                        strip.top() + (strip.height() - size.height()) / 2 + shift);
        if (usable) {
            // The bitmap's top-left pixel names its transparent colour.
            DrawTransparent(p, m_hBitmap, at.x(), at.y(), m_hBitmap.width(), m_hBitmap.height(), 0, 0);
        } else {
            QStyleOption option;
            option.initFrom(edit);
            p.drawPixmap(at, edit->style()->generatedIconPixmap(QIcon::Disabled, m_hBitmap, &option));
        }
        return;
    }
    if (m_strTip.empty())
        return;
    // With no bitmap, the first letter of the tip stands in for the picture.
    p.setFont(edit->font());
    p.setPen(edit->palette().color(QPalette::Highlight));
    p.drawText(strip.translated(shift, shift), Qt::AlignCenter, QString::fromStdString(m_strTip).left(1));
}

// ---- The drop-down button of the amount and date fields

int CVelDropBtnSub::StripWidth() const { return GetSystemMetrics(SM_CXVSCROLL); }

// Reports at once on the press. While some widget has grabbed the mouse the press is passed on; on
// a read-only edit it is swallowed and only moves the focus.
bool CVelDropBtnSub::OnBtnPress(const QMouseEvent* mouse)
{
    QWidget* edit = GetHwnd();
    if (mouse->button() != Qt::LeftButton || !IsVisible() || !ButtonRect().contains(mouse->position().toPoint()) ||
        QWidget::mouseGrabber())
        return false;
    if (!edit->hasFocus())
        edit->setFocus(Qt::MouseFocusReason);
    if (IsReadOnlyWindow(edit))
        return true;
    // Marked as held before Notify, so a repaint during the command already shows the gadget
    // sunken.
    SetPressed(true);
    edit->update(ButtonRect());
    Notify();
    return true;
}

// Only lets the button up and repaints its strip; the command went out with the press.
bool CVelDropBtnSub::OnMouseRelease(const QMouseEvent* mouse)
{
    if (!IsPressed() || mouse->button() != Qt::LeftButton)
        return false;
    SetPressed(false);
    if (QWidget* edit = GetHwnd())
        edit->update(ButtonRect());
    return true;
}

// Enabling, disabling and making read-only recompute the frame: the strip, the tip and the picture.
bool CVelDropBtnSub::OnEnable(QEvent* event)
{
    const bool handled = CSubclassWnd::windowProc(event);
    Relayout();
    GetHwnd()->update();
    return handled;
}

void CVelDropBtnSub::RenewTip()
{
    QWidget* edit = GetHwnd();
    // Removed unconditionally, so unlike the base version a disabled or read-only edit loses its
    // tip.
    CVelTooltip::DelTool(edit, GetCode());
    if (edit->isEnabled() && !IsReadOnlyWindow(edit) && !Tip().empty())
        CVelTooltip::AddTool(edit, ButtonRect(), GetCode(), Tip().c_str());
}

void CVelDropBtnSub::DrawBtn(QPainter& p, bool pressed)
{
    if (m_bGadget) {
        DrawGadget(p, pressed || IsPressed());
        return;
    }
    QWidget* edit = GetHwnd();
    const QRect strip = ButtonRect();
    const bool usable = edit->isEnabled() && !IsReadOnlyWindow(edit);
    p.fillRect(strip, QueryCtlColors(edit, usable ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC).brush);
    if (qx::ui::windowExStyle(edit) & WS_EX_LEFTSCROLLBAR)
        return;
    // An unusable edit shows the disabled picture if there is one, otherwise the normal one.
    const QPixmap& picture = usable || m_hDisabled.isNull() ? Bitmap() : m_hDisabled;
    if (picture.isNull())
        return;
    const QSize size = picture.deviceIndependentSize().toSize();
    p.drawPixmap(strip.left() + (strip.width() - size.width()) / 2 + 1, strip.top() + frameWidth(edit), picture);
}

// A raised button in the face colour, sunken while held, its picture centred in what the borders
// leave and moved a pixel right and down while held.
void CVelDropBtnSub::DrawGadget(QPainter& p, bool pressed)
{
    const QRect strip = ButtonRect();
    // Two one-pixel borders on each side use up 4 pixels, so anything smaller cannot hold them.
    if (strip.width() < 4 || strip.height() < 4)
        return;
    // The bottom and right lines are drawn last and so own the two corners they share with the top
    // and left ones.
    const auto border = [&p](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    };
    const QRect inner = strip.adjusted(1, 1, -1, -1);
    if (pressed) {
        border(strip, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        border(inner, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
    } else {
        border(strip, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_3DDKSHADOW));
        border(inner, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    const QRect rest = inner.adjusted(1, 1, -1, -1);
    p.fillRect(rest, GetSysColor(COLOR_BTNFACE));
    QWidget* edit = GetHwnd();
    const bool usable = edit->isEnabled() && !IsReadOnlyWindow(edit);
    const QPixmap& picture = usable || m_hDisabled.isNull() ? Bitmap() : m_hDisabled;
    if (picture.isNull())
        return;
    const QSize size = picture.deviceIndependentSize().toSize();
    const int shift = pressed ? 1 : 0;
    // A strip of 17 by 20 leaves 13 by 16 inside the borders; a 9 by 9 picture then sits at offset
    // 2, 3, or at 3, 4 while held.
    p.drawPixmap(rest.left() + (rest.width() - size.width()) / 2 + shift, rest.top() + (rest.height() - size.height()) / 2 + shift,
                 picture);
}

} // namespace qx::controls
