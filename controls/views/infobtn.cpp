/*
 * Shows a piece of information about a control through a small icon window and a balloon. Messages
 * reach CInfoBtnImpl, which stores text, kind and flags; ShowIcon then creates the icon window,
 * hooks a CInfoFrameImpl onto it and hands it the text. While that window exists, balloon requests
 * are forwarded to it and the balloon hangs on the icon; without it the control opens a balloon of
 * its own. Both objects hold their windows in QPointers, which turn null when a window is
 * destroyed, so each use tests the pointer first.
 */
#include "controls/views/infobtn.h"

#include "controls/core/drawing.h"
#include "controls/views/balloonhelp.h"
#include "controls/views/stock.h"
#include "controls/views/subclassfind.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/behaviour.h"
#include "platform/ui/window.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <array>

namespace qx::controls {

namespace {

constexpr UINT infoBalloonOptions = unCLOSE_ON_KEYPRESS | unDISABLE_FADE;
constexpr int infoBalloonTimeoutMs = 10000;
constexpr int kIconSize = 10;

// Indexed by the IFK_ kind, so the order must follow that enum; Paint checks the kind against the
// size of this array.
constexpr std::array<const char*, 3> kindBitmaps{":/qvpallido/IDB_INFO_BTN_ERROR", ":/qvpallido/IDB_INFO_BTN_WARNING",
                                                 ":/qvpallido/IDB_INFO_BTN_INFORMATION"};

QWidget* launch(const std::string& caption, const std::string& message, QPoint anchor, QWidget* control, int icon,
                QWidget* parent)
{
    return CBalloonHelp::LaunchBalloon(caption, message, anchor, control, static_cast<UINT>(icon), infoBalloonOptions,
                                       parent, "", infoBalloonTimeoutMs, 1, BQ_BOTTOMLEFT);
}

// Opens a balloon at the anchor, or moves the one still open there.
void openOrMove(QPointer<QWidget>& balloon, const std::string& caption, const std::string& message, QPoint anchor,
                QWidget* control, int icon, QWidget* parent)
{
    // The pointer is also null after a balloon was destroyed by itself, for example once its time
    // ran out, and a new one is then launched. Caption, message and icon are used at launch alone:
    // a balloon that is still open is moved and keeps its old text.
    if (!balloon) {
        balloon = launch(caption, message, anchor, control, icon, parent);
        return;
    }
    // A handle that is no longer a balloon is left alone until it goes.
    if (CBalloonHelp* open = CBalloonHelp::FromWindow(balloon); open && !open->IsClosing())
        open->SetAnchorPoint(anchor);
}

// The pointer is cleared at once, even if the window takes longer to go, so the next openOrMove
// launches a new balloon instead of meeting the closing one.
void closeBalloon(QPointer<QWidget>& balloon)
{
    if (balloon)
        balloon->close();
    balloon = nullptr;
}

// Copies the texts, so the sender's buffers need to live no longer than the message. A null
// pointer becomes an empty string, because std::string cannot be assigned from null.
void storeText(const INFOICONTEXT* text, std::string& caption, std::string& message, int& icon)
{
    message = text->pszMessage ? text->pszMessage : "";
    caption = text->pszCaption ? text->pszCaption : "";
    icon = text->nIcon;
}

} // namespace

// ---- CInfoBtnImpl

CInfoBtnImpl::~CInfoBtnImpl()
{
    CloseOwnBalloon();
    // The icon goes with its control rather than staying until the dialog goes.
    delete m_hFrame.data();
}

// Messages go to OnMessage first and reach the base class if it declines them. For focus, geometry
// and hide events the base class runs first, so the control has finished its own handling before
// the icon or balloon reacts.
bool CInfoBtnImpl::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event)) {
        if (OnMessage(*m)) {
            m->handled = true;
            return true;
        }
        return CSubclassWnd::windowProc(event);
    }
    switch (event->type()) {
    case QEvent::FocusIn: {
        const bool handled = CSubclassWnd::windowProc(event);
        if (m_bBalloonOnFocus && m_bShown)
            ShowBalloon(true);
        return handled;
    }
    case QEvent::FocusOut: {
        const bool handled = CSubclassWnd::windowProc(event);
        // Focus that stays in the control or moves to one of its children, such as the edit of a
        // combo box, does not count as leaving it.
        QWidget* now = QApplication::focusWidget();
        if (m_bHideOnKillFocus && now != window() && !(now && window()->isAncestorOf(now)))
            ShowBalloon(false);
        return handled;
    }
    case QEvent::Move:
    case QEvent::Resize: {
        const bool handled = CSubclassWnd::windowProc(event);
        // The icon window is a sibling of the control, not a child, so it does not move along by
        // itself.
        Reposition();
        return handled;
    }
    case QEvent::Hide: {
        const bool handled = CSubclassWnd::windowProc(event);
        // True when the control itself was hidden. If an ancestor was hidden instead, the control
        // still counts as visible to its parent, and the icon, having the same parent, disappears
        // and returns with it. m_bShown stays set here, so a later focus opens the control's own
        // balloon.
        if (!window()->isVisibleTo(window()->parentWidget())) {
            delete m_hFrame.data();
            ShowBalloon(false);
        }
        return handled;
    }
    default:
        if (event->type() == qx::ui::WindowDestroyEvent::eventType()) {
            CloseOwnBalloon();
            delete m_hFrame.data();
        }
        return CSubclassWnd::windowProc(event);
    }
}

bool CInfoBtnImpl::OnMessage(qx::ui::MessageEvent& m)
{
    switch (m.message) {
    case IFM_SHOW:
        // A refused switch-off leaves the icon, the flag and the balloon as they are, since lParam
        // is not looked at either. A sticky value of 2 would not refuse.
        if (m.wParam == 0 && m_bSticky == 1)
            return true;
        m_bShown = m.wParam != 0;
        // The icon comes before the balloon, so that ShowBalloon finds the icon window and anchors
        // the balloon there. A zero lParam closes a balloon that is open.
        ShowIcon(m_bShown);
        ShowBalloon(m.lParam != 0);
        return true;
    case IFM_SHOWBALLOON:
        ShowBalloon(m.wParam != 0);
        return true;
    case IFM_SETTEXT:
        if (const auto* text = qx::ui::fromLParam<const INFOICONTEXT>(m.lParam)) {
            // Stored here even when an icon window exists, because ShowIcon fills each new icon
            // window from these members.
            storeText(text, m_strCaption, m_strMessage, m_nIcon);
            if (m_hFrame)
                qx::ui::sendMessage(m_hFrame, IFM_SETTEXT, 0, m.lParam);
        }
        return true;
    case IFM_SETKIND:
        m_nKind = static_cast<int>(m.wParam);
        if (m_hFrame)
            qx::ui::sendMessage(m_hFrame, IFM_SETKIND, m.wParam);
        return true;
    case IFM_SWAPFLAGS:
        // Exchanging instead of setting lets a sender restore the flag by sending the same
        // variable twice: with the flag at 1 and the variable at 0, the first message leaves 0 and
        // 1, the second 1 and 0. A null pointer leaves its flag untouched.
        if (auto* first = reinterpret_cast<int*>(m.wParam))
            std::swap(*first, m_bBalloonOnFocus);
        if (auto* second = qx::ui::fromLParam<int>(m.lParam))
            std::swap(*second, m_bHideOnKillFocus);
        return true;
    case IFM_SETSTICKY:
        m_bSticky = m.wParam;
        return true;
    case PLDM_PARENTMOVED:
        // Opening again moves the balloon to the new screen position; without an open one, nothing
        // appears.
        if (m_hBalloon)
            ShowBalloon(true);
        m.result = 0;
        return true;
    case WM_COMMAND:
        // The edit inside a combo box or an edit with buttons tells of its focus.
        if (m.lParam && window()->isAncestorOf(qx::ui::fromLParam<QWidget>(m.lParam)) && m_bShown) {
            const bool handled = CSubclassWnd::windowProc(&m);
            if (HIWORD(m.wParam) == EN_SETFOCUS && m_bBalloonOnFocus)
                ShowBalloon(true);
            else if (HIWORD(m.wParam) == EN_KILLFOCUS && m_bHideOnKillFocus)
                ShowBalloon(false);
            m.handled = m.handled || handled;
            return m.handled;
        }
        return false;
    default:
        return false;
    }
}

void CInfoBtnImpl::ShowIcon(bool show)
{
    if (!show) {
        delete m_hFrame.data();
        return;
    }
    QWidget* control = window();
    QWidget* parent = control->parentWidget();
    // An existing icon is kept. A control without a parent gets none, and its balloon opens on the
    // control itself.
    if (m_hFrame || !parent)
        return;
    QWidget* frame = qx::ui::createWindow("vel_infoframe", "", WS_CHILD | WS_VISIBLE, 0, control->geometry(), parent,
                                          INFO_FRAME_ID);
    if (!frame)
        return;
    // Directly above its control: a sibling stacked over the control stays over the icon too.
    const QObjectList& siblings = parent->children();
    // Qt keeps child widgets in stacking order from bottom to top, with the new frame last. With
    // control, A, B, frame the loop stops at A and the order becomes control, frame, A, B. If no
    // sibling lies above the control, the frame is already in the right place.
    for (auto i = siblings.indexOf(control) + 1; i < siblings.size(); ++i) {
        auto* above = qobject_cast<QWidget*>(siblings[i]);
        if (above && above != frame && !above->isWindow()) {
            frame->stackUnder(above);
            break;
        }
    }
    (new CInfoFrameImpl(control, GetVisualStyle(), m_nKind))->HookWindow(frame);
    m_hFrame = frame;
    // Points into the member strings, which is enough because the message is handled before
    // sendMessage returns and storeText copies them.
    INFOICONTEXT text{m_strCaption.c_str(), m_strMessage.c_str(), m_nIcon};
    qx::ui::sendMessage(frame, IFM_SETTEXT, 0, qx::ui::toLParam(&text));
    frame->show();
    frame->update();
}

void CInfoBtnImpl::ShowBalloon(bool open)
{
    if (!open) {
        // Closed here as well as in the icon, since the control may have opened its own balloon
        // before the icon was created.
        CloseOwnBalloon();
        if (m_hFrame)
            qx::ui::sendMessage(m_hFrame, IFM_SHOWBALLOON, 0);
        return;
    }
    if (m_hFrame) {
        qx::ui::sendMessage(m_hFrame, IFM_SHOWBALLOON, 1);
        return;
    }
    QWidget* control = window();
    openOrMove(m_hBalloon, m_strCaption, m_strMessage, control->mapToGlobal(QPoint(0, 0)), control, m_nIcon, control);
}

void CInfoBtnImpl::CloseOwnBalloon()
{
    closeBalloon(m_hBalloon);
}

// The icon window places itself from the control's geometry; a balloon without an icon is anchored
// again at the control's top-left corner.
void CInfoBtnImpl::Reposition()
{
    if (m_hFrame) {
        if (CInfoFrameImpl* frame = FindSubclass<CInfoFrameImpl>(m_hFrame))
            frame->Place();
    } else if (m_hBalloon) {
        ShowBalloon(true);
    }
}

// ---- CInfoFrameImpl

CInfoFrameImpl::CInfoFrameImpl(QWidget* control, VEL_VISUAL_STYLE style, int kind)
    : CSubclassWnd(true), m_hCtrl(control), m_nKind(kind), m_initialStyle(style)
{
}

CInfoFrameImpl::~CInfoFrameImpl()
{
    closeBalloon(m_hBalloon);
}

bool CInfoFrameImpl::HookWindow(QWidget* window)
{
    const bool hooked = CSubclassWnd::HookWindow(window);
    // The style and position wait until the base class has hooked the window, because
    // SetVisualStyle and Place do nothing while window() is null.
    if (window) {
        window->setCursor(CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN));
        SetVisualStyle(m_initialStyle);
        Place();
    }
    return hooked;
}

void CInfoFrameImpl::SetVisualStyle(VEL_VISUAL_STYLE style)
{
    if (!window())
        return;
    qx::ui::setVisualStyle(window(), style);
    window()->setMask(QRegion(0, 0, kIconSize, kIconSize));
    window()->update();
}

void CInfoFrameImpl::Place()
{
    QWidget* frame = window();
    // setGeometry causes Move and Resize events that windowProc answers with another Place;
    // m_bPlacing ends that recursion.
    if (!frame || !m_hCtrl || m_bPlacing)
        return;
    const QRect control = m_hCtrl->geometry();
    m_bPlacing = true;
    // Both geometries are in the coordinates of the common parent. A control at (100, 40) gets its
    // icon at (90, 40), covering columns 90 to 99.
    frame->setGeometry(control.left() - kIconSize, control.top(), kIconSize, kIconSize);
    m_bPlacing = false;
    m_rcIcon = QRect(0, 0, kIconSize, kIconSize);
}

bool CInfoFrameImpl::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event)) {
        if (OnMessage(*m)) {
            m->handled = true;
            return true;
        }
        return CSubclassWnd::windowProc(event);
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize: {
        // Whatever moves the icon, it goes back beside its control.
        const bool handled = CSubclassWnd::windowProc(event);
        Place();
        return handled;
    }
    case QEvent::Paint:
        Paint();
        return true;
    // Presses of other buttons are consumed too, so they do not travel on to the parent.
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            OnClick(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    default:
        if (event->type() == qx::ui::WindowDestroyEvent::eventType())
            closeBalloon(m_hBalloon);
        return CSubclassWnd::windowProc(event);
    }
}

bool CInfoFrameImpl::OnMessage(qx::ui::MessageEvent& m)
{
    switch (m.message) {
    case IFM_SHOWBALLOON:
        ShowBalloon(m.wParam != 0);
        return true;
    case PLDM_PARENTMOVED:
        if (m_hBalloon)
            ShowBalloon(true);
        return true;
    case IFM_SETTEXT:
        if (const auto* text = qx::ui::fromLParam<const INFOICONTEXT>(m.lParam))
            storeText(text, m_strCaption, m_strMessage, m_nIcon);
        return true;
    case IFM_SETKIND:
        m_nKind = static_cast<int>(m.wParam);
        window()->update();
        return true;
    default:
        return false;
    }
}

void CInfoFrameImpl::ShowBalloon(bool open)
{
    if (!open) {
        closeBalloon(m_hBalloon);
        return;
    }
    // Adding left, left and width avoids QRect::right(), which is one less than left plus width.
    // For the 10 by 10 square this gives (0 + 0 + 10) / 2 = 5 in each direction.
    const QPoint centre((m_rcIcon.left() + m_rcIcon.left() + m_rcIcon.width()) / 2,
                        (m_rcIcon.top() + m_rcIcon.top() + m_rcIcon.height()) / 2);
    openOrMove(m_hBalloon, m_strCaption, m_strMessage, window()->mapToGlobal(centre), m_hCtrl, m_nIcon, window());
}

void CInfoFrameImpl::OnClick(QPoint pos)
{
    if (!m_rcIcon.contains(pos))
        return;
    if (m_hCtrl && !m_hCtrl->hasFocus()) {
        // The control takes the focus without its own focus balloon; the icon's opens instead.
        int off = 0;
        // setFocus runs the control's FocusIn handling before it returns, so the flag has to be
        // zero around that call; the second swap puts the former value back.
        qx::ui::sendMessage(m_hCtrl, IFM_SWAPFLAGS, reinterpret_cast<WPARAM>(&off));
        m_hCtrl->setFocus(Qt::MouseFocusReason);
        qx::ui::sendMessage(m_hCtrl, IFM_SWAPFLAGS, reinterpret_cast<WPARAM>(&off));
    }
    ShowBalloon(true);
}

void CInfoFrameImpl::Paint()
{
    QWidget* frame = window();
    QPainter p(frame);
    p.fillRect(frame->rect(), GetSysColor(COLOR_INFOBK));
    p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
    const QRect r = m_rcIcon;
    // The last pixel inside the square: 0 + 10 - 1 = 9, so that the outline is not drawn outside
    // the window.
    const int right = r.left() + r.width() - 1;
    const int bottom = r.top() + r.height() - 1;
    p.drawPolyline(QPolygon({QPoint(r.left(), r.top()), QPoint(right, r.top()), QPoint(right, bottom),
                             QPoint(r.left(), bottom), QPoint(r.left(), r.top())}));
    // An unknown kind leaves the background and outline without a symbol.
    if (m_nKind < 0 || m_nKind >= static_cast<int>(kindBitmaps.size()))
        return;
    const QPixmap bitmap(QString::fromLatin1(kindBitmaps[m_nKind]));
    const QColor white(255, 255, 255);
    // White pixels count as transparent and the bitmap is centred: one 8 pixels wide starts at (10
    // - 8) / 2 = 1.
    DrawTransparent(p, bitmap, r.left() + (r.width() - bitmap.width()) / 2, r.top() + (r.height() - bitmap.height()) / 2,
                    bitmap.width(), bitmap.height(), 0, 0, &white);
}

// A window that already has its object is left alone. An object made here has no control, so Place
// does not move the window and a click opens the balloon without shifting the focus.
void InfoframeSubclassProc(QWidget* window, void*)
{
    if (!FindSubclass<CInfoFrameImpl>(window))
        (new CInfoFrameImpl)->HookWindow(window);
}

} // namespace qx::controls
