/*
 * Runs a text link on a hooked widget: windowProc takes both Qt events and window messages,
 * paints, tracks the mouse and the keys, and hands messages to the most derived OnMessage first.
 * Painting, hover and clicks all go by one rectangle, m_rcLink, which LayoutLink places again
 * after a change of text, size or font. A click or an accepted key ends in Activate, which asks
 * the parent, then opens the menu or the target. A menu choice comes back to the link as
 * WM_COMMAND and ends in OnMenuCommand. Text and layout work on window(), so hooking comes first.
 */
#include "controls/views/hyperlink.h"

#include "controls/core/ctlcolor.h"
#include "controls/core/windowhelpers.h"
#include "controls/views/framedraw.h"
#include "controls/views/infobtn.h"
#include "controls/views/shellopen.h"
#include "controls/views/stock.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/application.h"
#include "platform/ui/menu.h"
#include "platform/ui/standardprocedure.h"
#include "platform/ui/timer.h"
#include "platform/ui/window.h"

#include <QtGui/QActionGroup>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

namespace qx::controls {

// The mnemonic is a byte offset into the returned text, not into the input: "Sa&ve" gives "Save"
// and 2. It is -1 without an "&", and equals the length of the result when the only "&" is the
// last character, so callers must check the range.
std::string LinkDisplayText(const std::string& text, int* mnemonic)
{
    std::string shown;
    int first = -1;
    for (char c : text) {
        if (c == '&') {
            if (first < 0)
                first = static_cast<int>(shown.size());
            continue;
        }
        shown += c;
    }
    if (mnemonic)
        *mnemonic = first;
    return shown;
}

// A pair is consumed as one unit, so "A&&B&C" gives "A&BC". A lone "&" at the end is dropped as
// well.
std::string StripMnemonicAmpersands(const std::string& text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                result += '&';
                ++i;
            }
            continue;
        }
        result += text[i];
    }
    return result;
}

// Works in two passes: first the count of characters that fit alone, then fewer until the dots fit
// too. With every character 10 wide, "abcdefghij" in 65 gives fit 6; 5 and 4 characters with dots
// need 80 and 70, so the result is "abc..." at 60.
QString ShortenToWidth(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    int fit = 0;
    while (fit < text.size() && metrics.horizontalAdvance(text.left(fit + 1)) <= width)
        ++fit;
    // Starting below fit is enough, because fit characters plus three dots are longer still. The
    // loop ends before 0, so dots are not returned alone.
    for (int n = fit - 1; n > 0; --n) {
        const QString candidate = text.left(n) + QStringLiteral("...");
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    return QString();
}

// ---- CVelLinkBase

bool CVelLinkBase::HookWindow(QWidget* window)
{
    const bool hooked = CSubclassWnd::HookWindow(window);
    if (window) {
        // Without tracking, Qt reports moves only while a button is down, and hover would not
        // start. The focus policy leaves out clicks; OnMouse gives the focus on a press when
        // HLS_CLICKFOCUS is set.
        window->setMouseTracking(true);
        window->setFocusPolicy((qx::ui::windowStyle(window) & WS_TABSTOP) ? Qt::TabFocus : Qt::NoFocus);
        // Opaque only where the link fills its client itself.
        window->setAttribute(Qt::WA_OpaquePaintEvent, Options().fillWithBrush);
    }
    return hooked;
}

// Does nothing before a window is hooked; Font() would otherwise read the font of a null window.
void CVelLinkBase::Relayout()
{
    if (window())
        LayoutLink(QFontMetrics(Font()), window()->rect(), Options());
}

QFont CVelLinkBase::Font() const
{
    return m_font ? *m_font : window()->font();
}

// setWindowTitle raises WindowTitleChange at once, and windowProc turns that event into
// WM_SETTEXT. The flag marks the change as the link's own; without it the composite text would be
// split again as if it were new input.
void CVelLinkBase::SetTitle(const std::string& composite)
{
    // The title keeps what GetWindowText gives, for code that reads it directly.
    m_bSettingTitle = true;
    window()->setWindowTitle(QString::fromStdString(composite));
    m_bSettingTitle = false;
}

// Plain Enter stays with the link and Ctrl+Enter goes to the dialog. Any key with Alt goes to the
// dialog too, so menu and mnemonic shortcuts keep working while a link has the focus.
bool CVelLinkBase::IsDialogKey(int key, Qt::KeyboardModifiers modifiers)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape || key == Qt::Key_Alt ||
           key == Qt::Key_F10 ||
           ((key == Qt::Key_Return || key == Qt::Key_Enter) && (modifiers & Qt::ControlModifier)) ||
           (modifiers & Qt::AltModifier);
}

bool CVelLinkBase::OnGetDlgCode(qx::ui::MessageEvent& m, QEvent* event)
{
    if (!window()->hasFocus())
        return CSubclassWnd::windowProc(event);
    // A focused link takes every key but those the dialog handles; no key at all counts as one of its own.
    const int key = m.wParam ? qx::ui::qtKeyFromVirtual(static_cast<int>(m.wParam)) : 0;
    if (!key || !IsDialogKey(key, QGuiApplication::keyboardModifiers())) {
        m.result = DLGC_WANTALLKEYS;
        m.handled = true;
        return true;
    }
    // The default answer is fetched first and the link's own bits are added to it; the other order
    // could lose them.
    CSubclassWnd::windowProc(event);
    m.result |= DialogKeyCode();
    m.handled = true;
    return true;
}

bool CVelLinkBase::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event)) {
        // Taken before OnMessage because the answer may need the default handling of this same
        // event, which OnMessage has no part in.
        if (m->message == WM_GETDLGCODE)
            return OnGetDlgCode(*m, event);
        if (OnMessage(*m)) {
            m->handled = true;
            return true;
        }
        return CSubclassWnd::windowProc(event);
    }
    QWidget* w = window();
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(w);
        Paint(painter);
        return true;
    }
    // The base handles the change first, so the repaint asked for afterwards shows the new state.
    // The focus ring and the grey text depend on it.
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange: {
        const bool handled = CSubclassWnd::windowProc(event);
        w->update();
        return handled;
    }
    case QEvent::Resize:
    case QEvent::FontChange: {
        const bool handled = CSubclassWnd::windowProc(event);
        Relayout();
        return handled;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        CSubclassWnd::windowProc(event);
        OnMouse(event);
        return true;
    // Keys split three ways: dialog keys go on to the base, wanted keys activate the link, and the
    // rest are swallowed here, in line with the DLGC_WANTALLKEYS answer.
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsDialogKey(key->key(), key->modifiers()))
            return CSubclassWnd::windowProc(event);
        if (WantsKey(key->key()))
            Activate();
        return true;
    }
    // A title set from outside through Qt is sent on as WM_SETTEXT, so "link\ntarget" is split
    // just as when the message itself is used.
    case QEvent::WindowTitleChange:
        if (!m_bSettingTitle) {
            const std::string title = w->windowTitle().toStdString();
            qx::ui::sendMessage(w, WM_SETTEXT, 0, qx::ui::toLParam(title.c_str()));
        }
        return CSubclassWnd::windowProc(event);
    default:
        return CSubclassWnd::windowProc(event);
    }
}

bool CVelLinkBase::OnMessage(qx::ui::MessageEvent& m)
{
    switch (m.message) {
    // The font is copied, so the sender's QFont need not outlive the message. A null wParam
    // returns the link to the widget's own font. The layout follows at once because hit tests
    // depend on the text width.
    case WM_SETFONT:
        if (const auto* font = reinterpret_cast<const QFont*>(m.wParam))
            m_font = *font;
        else
            m_font.reset();
        Relayout();
        if (m.lParam)
            window()->repaint();
        m.result = 0;
        return true;
    case WM_GETFONT:
        // The pointer leads to the link's own copy and stops being valid once a WM_SETFONT with
        // null drops that copy. The answer is 0 while the widget's own font is in use.
        m.result = m_font ? qx::ui::toLParam(&*m_font) : 0;
        return true;
    case HLM_SETCOLORS:
        m_clrNormal = ToQColor(static_cast<COLORREF>(m.wParam));
        m_clrHover = ToQColor(static_cast<COLORREF>(m.lParam));
        m_bCustomColors = true;
        window()->update();
        m.result = 0;
        return true;
    case WM_TIMER:
        if (m.wParam != HoverTimerId)
            return true;  // other timers are not this control's
        // This poll is what ends a hover: OnMouse only starts one, and no move arrives once the
        // pointer has left the widget. The colour therefore goes back at the first tick that finds
        // the pointer off the link, about 50 ms later at most in an idle program.
        if (m_bHover && !m_rcLink.contains(window()->mapFromGlobal(QCursor::pos())))
            EndHover();
        m.result = 0;
        return true;
    default:
        return false;
    }
}

void CVelLinkBase::EndHover()
{
    m_bHover = false;
    qx::ui::killTimer(window(), HoverTimerId);
    window()->update();
}

void CVelLinkBase::OnMouse(QEvent* event)
{
    QWidget* w = window();
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseMove:
        w->setCursor(m_rcLink.contains(at) ? CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN) : QCursor(Qt::ArrowCursor));
        // The m_bHover test keeps further moves from restarting the timer, which would put off the
        // check for leaving.
        if (!m_bHover && m_rcLink.contains(at)) {
            m_bHover = true;
            qx::ui::setTimer(w, HoverTimerId, HoverMs);
            w->update();
        }
        return;
    // The click is the link's alone, as a window's mouse messages are: left unaccepted, Qt offers it
    // to the parents, and an open list's watch takes the release there for a click elsewhere.
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton || !m_rcLink.contains(at))
            return;
        mouse->accept();
        if (GetStyle() & HLS_CLICKFOCUS)
            w->setFocus(Qt::MouseFocusReason);
        // The grab brings the release here even when the pointer has left the widget. It also
        // marks the press as the link's own: a release without it is ignored.
        w->grabMouse();
        m_bPressed = true;
        return;
    case QEvent::MouseButtonRelease:
        if (mouse->button() != Qt::LeftButton || QWidget::mouseGrabber() != w)
            return;
        mouse->accept();
        // The grab must end before Activate, which can run a menu with its own event loop. A
        // release off the link gives up the click, as with a button.
        w->releaseMouse();
        m_bPressed = false;
        if (m_rcLink.contains(at))
            Activate();
        return;
    default:
        return;
    }
}

// Places m_rcLink inside the client less its margins. For a client of 100 by 20 at 0,0, margin 1,
// and a centred text 40 wide with the triangle's 11, left is (99 - 51 + 1) >> 1 = 24 and the link
// spans 24 to 75, the end not included.
void CVelLinkBase::LayoutLink(const QFontMetrics& metrics, const QRect& client, const PaintOptions& options)
{
    const QRect limit = client.adjusted(options.margin, 0, -options.margin, 0);
    QRect r = limit.translated(0, 1);
    const QString shown = QString::fromStdString(options.mnemonic ? LinkDisplayText(DisplayText()) : DisplayText());
    int width = shown.isEmpty() && options.emptyAsQq ? 0 : metrics.horizontalAdvance(shown);
    const int height = metrics.height();
    if (options.triangle || options.reserveTriangle)
        width += TriangleWidth;
    const DWORD style = GetStyle();
    // right and bottom are one past the last pixel, unlike QRect::right() and QRect::bottom(), so
    // that the differences below are true widths and heights.
    const int right = r.left() + r.width();
    int left = r.left();
    // BS_CENTER holds the bits of both BS_LEFT and BS_RIGHT, so it is compared whole and before
    // BS_RIGHT; otherwise centred text would be set to the right. BS_VCENTER and BS_BOTTOM work
    // the same way.
    if ((style & BS_CENTER) == BS_CENTER)
        left = (right - width + r.left()) >> 1;
    else if (style & BS_RIGHT)
        left = right - width;
    const int bottom = r.top() + r.height();
    int top = r.top();
    if ((style & BS_VCENTER) == BS_VCENTER)
        top = (bottom - height + r.top()) >> 1;
    else if (style & BS_BOTTOM)
        top = bottom - height;
    int linkRight = left + width;
    const int limitRight = limit.left() + limit.width();
    // A link too wide is cut on each side it passes. In that client of 100, a centred width of 120
    // starts at -10 and ends at 110, and is cut to 2 and 98, leaving 96 for ShortenToWidth to fit
    // the text into.
    if (limitRight < linkRight)
        linkRight = limitRight - 1;
    if (limit.left() > left)
        left = limit.left() + 1;
    m_rcLink = QRect(left, top, std::max(0, linkRight - left), height);
}

void CVelLinkBase::Paint(QPainter& p)
{
    QWidget* w = window();
    const PaintOptions o = Options();
    const CtlColors colours = QueryCtlColors(w, WM_CTLCOLORSTATIC);
    QColor background = colours.background;
    const QFont font = Font();
    p.setFont(font);
    const QFontMetrics metrics(font);
    QColor text;
    // The order is the precedence: disabled, forced by the options, set with HLM_SETCOLORS, then
    // the system and parent colours. A hover box replaces the text colour afterwards.
    if (!w->isEnabled())
        text = GetSysColor(COLOR_GRAYTEXT);
    else if (o.forcedText)
        text = *o.forcedText;
    else if (m_bCustomColors)
        text = m_bHover ? m_clrHover : m_clrNormal;
    else
        text = m_bHover ? GetSysColor(COLOR_HIGHLIGHT) : colours.text;
    // Laid out again with the very font and options used for drawing, so the area that reacts to
    // the mouse is the one on screen.
    LayoutLink(metrics, w->rect(), o);
    const bool hoverStyle = GetStyle() & HLS_HOVERBOX;
    const bool hoverBox = hoverStyle && m_bHover && o.hoverBox;
    if (hoverBox) {
        background = BlendColor(background, GetSysColor(COLOR_HIGHLIGHT), 20);
        text = GetSysColor(COLOR_WINDOWTEXT);
    }
    const QRect link = m_rcLink;
    // Painted from the back: the client, the focus or hover ring, then the link itself. A link
    // that takes its parent's colours leaves the parent's own painting under it (a group box
    // tints its inside, which the colour the parent names does not know of).
    if (o.fillWithBrush)
        p.fillRect(w->rect(), colours.brush);
    // One pixel larger than the link on each side. For a hover box this area is filled first and
    // the link painted over it, which leaves a border one pixel wide.
    const QRect focus = link.adjusted(-1, -1, 1, 1);
    if (w->hasFocus() && (o.alwaysFocus || !hoverBox)) {
        if (o.fillWithBrush)
            p.fillRect(focus, colours.brush);
        DrawFocusRect(p, focus, w);
    } else if (hoverBox) {
        p.fillRect(focus, GetSysColor(COLOR_HIGHLIGHT));
    }
    if (hoverBox || o.fillWithBrush)
        p.fillRect(link, background);
    QRect textRect = link;
    // The text gives up the triangle's width even when the triangle is only reserved, so showing
    // or hiding it does not move or reshorten the text.
    if (o.triangle || o.reserveTriangle)
        textRect.setWidth(std::max(0, textRect.width() - TriangleWidth));
    if (o.triangle) {
        const int right = link.left() + link.width();
        const int middle = (link.top() + link.top() + link.height()) / 2;
        const QPolygon triangle({QPoint(right - 9, middle - 2), QPoint(right - 1, middle - 2), QPoint(right - 5, middle + 2)});
        p.setPen(Qt::NoPen);
        p.setBrush(text);
        p.drawPolygon(triangle);
    }
    // Stays -1 when the options take "&" literally. The offset is in bytes: for "é&x" it is 2,
    // while the marked character has index 1.
    int mnemonicByte = -1;
    const std::string display = o.mnemonic ? LinkDisplayText(DisplayText(), &mnemonicByte) : DisplayText();
    const QString shown = QString::fromStdString(display);
    const QString fitted = ShortenToWidth(shown, metrics, textRect.width());
    // The clip is for the text and its mnemonic line. It is lifted before the underline, which
    // runs the full width of the link, under the triangle as well.
    p.save();
    p.setPen(text);
    p.setClipRect(textRect);
    p.drawText(textRect.left(), textRect.top() + metrics.ascent(), fitted);
    // The mnemonic counts characters, not the bytes of the UTF-8 text; one cut off with the end of a
    // shortened text is not marked.
    const int mnemonic = mnemonicByte < 0 ? -1 : static_cast<int>(QString::fromStdString(display.substr(0, mnemonicByte)).size());
    const int kept = fitted == shown ? static_cast<int>(fitted.size()) : std::max(0, static_cast<int>(fitted.size()) - 1);
    if (mnemonic >= 0 && mnemonic < kept) {
        const int x = textRect.left() + metrics.horizontalAdvance(shown.left(mnemonic));
        const int charWidth = metrics.horizontalAdvance(shown.at(mnemonic));
        p.fillRect(QRect(x, textRect.top() + metrics.height() - 1, charWidth, 1), text);
    }
    p.restore();
    if (o.underline && !hoverStyle)
        p.fillRect(QRect(link.left(), link.top() + link.height() - 1, link.width(), 1), text);
}

// ---- CVelHyperlink

CVelHyperlink::CVelHyperlink()
{
    m_clrNormal = GetSysColor(COLOR_BTNTEXT);
    m_clrHover = GetSysColor(COLOR_HIGHLIGHTTEXT);
}

bool CVelHyperlink::HookWindow(QWidget* window)
{
    // The base must hook first, because SetText writes the title and repaints through window().
    const bool hooked = CVelLinkBase::HookWindow(window);
    if (window) {
        // The creation text is split as a WM_SETTEXT would split it.
        const std::string text = window->windowTitle().toStdString();
        SetText(text.c_str());
    }
    return hooked;
}

// New text drops the menu text. Only the first line feed splits: "a\nb\nc" gives text "a" and
// target "b\nc". Text without a line feed keeps the earlier target, so a label can change alone;
// null clears both.
void CVelHyperlink::SetText(const char* text)
{
    m_strMenuText.clear();
    if (!text) {
        m_strText.clear();
        m_strTarget.clear();
    } else {
        const std::string value(text);
        const std::size_t feed = value.find('\n');
        m_strText = value.substr(0, feed);
        if (feed != std::string::npos)
            m_strTarget = value.substr(feed + 1);
    }
    SetTitle(GetText());
    Relayout();
    window()->update();
}

std::string CVelHyperlink::DisplayText() const
{
    if (m_strMenuText.empty())
        return m_strText;
    return m_strText.empty() ? m_strMenuText : m_strText + " - " + m_strMenuText;
}

// The composite for the title and WM_GETTEXT: text "View", menu text "List" and target "x" give
// "View - List\nx".
std::string CVelHyperlink::GetText() const
{
    std::string text = DisplayText();
    if (!m_strTarget.empty())
        text += "\n" + m_strTarget;
    return text;
}

// Measures the whole text, menu part included and target left out, without regard to the present
// window size. A text 80 wide gives 95.
int CVelHyperlink::PreferredWidth() const
{
    const QFontMetrics metrics(Font());
    return metrics.horizontalAdvance(QString::fromStdString(StripMnemonicAmpersands(DisplayText()))) + 15;
}

CVelLinkBase::PaintOptions CVelHyperlink::Options() const
{
    PaintOptions options;
    options.triangle = m_hMenu != nullptr;
    return options;
}

bool CVelHyperlink::WantsKey(int key) const
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || (key == Qt::Key_Down && m_hMenu);
}

bool CVelHyperlink::OnMessage(qx::ui::MessageEvent& m)
{
    switch (m.message) {
    case WM_SETTEXT:
        SetText(qx::ui::fromLParam<const char>(m.lParam));
        m.result = 1;
        return true;
    case WM_GETTEXT:
        m.result = static_cast<LRESULT>(qx::ui::copyTextToBuffer(GetText(), qx::ui::fromLParam<char>(m.lParam), m.wParam));
        return true;
    case WM_GETTEXTLENGTH:
        m.result = static_cast<LRESULT>(m_strText.size() + (m_strMenuText.empty() ? 0 : m_strMenuText.size() + 3) +
                                        (m_strTarget.empty() ? 0 : m_strTarget.size() + 1));
        return true;
    case HLM_SETMENU:
        m_hMenu = reinterpret_cast<QMenu*>(m.wParam);
        // The menu is stored first because the lookups below read it. A command not in the menu
        // gives a negative position; -1 as unsigned equals NoMenuSel, so nothing is marked.
        m_nMenuSel = m_hMenu ? static_cast<unsigned>(GetMenuItemPos(m_hMenu, static_cast<UINT>(m.lParam))) : NoMenuSel;
        if (GetStyle() & HLS_MENUTEXT)
            m_strMenuText = MenuItemText(static_cast<UINT>(m.lParam));
        SetTitle(GetText());
        Relayout();
        window()->update();
        m.result = 0;
        return true;
    case HLM_GETWIDTH:
        m.result = PreferredWidth();
        return true;
    case HLM_GETMENU:
        m.result = qx::ui::toLParam(m_hMenu.data());
        return true;
    case WM_COMMAND:
        // A zero high word and a zero lParam mean a menu choice, the form OpenMenu sends. The base
        // is called here because returning true keeps windowProc from passing the message on;
        // other commands return false and take that normal way.
        if (HIWORD(m.wParam) == 0 && m.lParam == 0) {
            CSubclassWnd::windowProc(&m);
            OnMenuCommand(LOWORD(m.wParam));
            m.result = 0;
            return true;
        }
        return false;
    default:
        return CVelLinkBase::OnMessage(m);
    }
}

// Empty when there is no menu or the command is not in it, which removes the menu part from the
// link. Owner-drawn menus are asked through CMenuXP, others through the action itself.
std::string CVelHyperlink::MenuItemText(UINT command) const
{
    if (!m_hMenu)
        return {};
    const int position = GetMenuItemPos(m_hMenu, command);
    if (position < 0)
        return {};
    const std::string text = CMenuXP::IsOwnerDrawn(m_hMenu) ? CMenuXP::GetItemText(m_hMenu, position)
                                                            : m_hMenu->actions()[position]->text().toStdString();
    // Every "&" goes.
    return LinkDisplayText(text);
}

// The parent is asked first and any non-zero answer ends the activation. An attached menu comes
// next, and the target is opened only without one. The target pointer in the notification leads
// into m_strTarget and holds only while that string is unchanged.
void CVelHyperlink::Activate()
{
    NMHLACTIVATE activate;
    activate.pszTarget = m_strTarget.c_str();
    if (NotifyWnd(window(), window()->parentWidget(), HLN_ACTIVATE, &activate.hdr) != 0)
        return;
    if (m_hMenu) {
        OpenMenu();
        return;
    }
    // Results above 32 mean success, as with ShellExecute; lower ones go to the parent as the
    // error number.
    const int result = ShellOpen(m_strTarget);
    if (result > 32)
        return;
    NMHLERROR error;
    error.nError = result;
    NotifyWnd(window(), window()->parentWidget(), HLN_ERROR, &error.hdr);
}

void CVelHyperlink::OpenMenu()
{
    QWidget* w = window();
    const QPoint at = w->mapToGlobal(QPoint(m_rcLink.left(), m_rcLink.top() + m_rcLink.height() + 2));
    NMHLMENU request;
    request.hMenuOld = request.hMenu = m_hMenu;
    const LRESULT answer = NotifyWnd(w, w->parentWidget(), HLN_MENU, &request.hdr);
    // The parent may put another menu in the request; it then stays attached for later openings,
    // together with its selection. An answer below 0 refuses the exchange but does not stop the
    // present menu from opening.
    if (answer > -1 && request.hMenu && request.hMenu != m_hMenu) {
        m_hMenu = request.hMenu;
        m_nMenuSel = request.nSel;
    }
    // m_hMenu is a QPointer, so it is null here if the menu was destroyed during the notification.
    if (!m_hMenu)
        return;
    if (!(GetStyle() & HLS_NOMENUCHECK) && m_nMenuSel != NoMenuSel) {
        // The radio mark on the current item, by position.
        auto* group = m_hMenu->findChild<QActionGroup*>(QStringLiteral("qxLinkChoice"));
        if (!group) {
            group = new QActionGroup(m_hMenu);
            group->setObjectName(QStringLiteral("qxLinkChoice"));
        }
        const QList<QAction*> actions = m_hMenu->actions();
        // Separators and submenus get no mark but still count, as m_nMenuSel is an index into the
        // same action list. With an item, a separator and an item, selection 2 marks the second
        // item. The named group is found again at the next opening instead of being added twice.
        for (int i = 0; i < actions.size(); ++i) {
            if (actions[i]->isSeparator() || actions[i]->menu())
                continue;
            actions[i]->setCheckable(true);
            group->addAction(actions[i]);
            actions[i]->setChecked(static_cast<unsigned>(i) == m_nMenuSel);
        }
    }
    QWidget* owner = w;
    if (GetStyle() & HLS_MAINWNDCMD)
        if (auto* app = qx::ui::Application::instance(); app && app->mainWindow())
            owner = app->mainWindow();
    m_menuXP.SetWinXPStyle(m_hMenu, owner);
    // exec runs an event loop in which the link's window can be destroyed. From here on only
    // locals are used, and the choice is dropped if the window is gone.
    QPointer<QWidget> alive(w);
    QAction* chosen = m_hMenu->exec(at);
    // Sent as a message rather than called directly, so the base sees the command too. MAKEWPARAM
    // keeps 16 bits, so menu commands must not exceed 65535; 0 counts as no command.
    if (alive && chosen && qx::ui::commandId(chosen) != 0)
        qx::ui::sendMessage(w, WM_COMMAND, MAKEWPARAM(qx::ui::commandId(chosen), 0), 0);
}

// The menu text is updated before anyone is told, so a parent that reads the link's text during
// HLN_COMMAND finds the new choice in it.
void CVelHyperlink::OnMenuCommand(UINT command)
{
    if (GetStyle() & HLS_MENUTEXT) {
        m_strMenuText = MenuItemText(command);
        SetTitle(GetText());
        Relayout();
        window()->update();
    }
    const int found = m_hMenu ? GetMenuItemPos(m_hMenu, command) : -1;
    const unsigned position = found < 0 ? NoMenuSel : static_cast<unsigned>(found);
    if (GetStyle() & HLS_MAINWNDCMD) {
        auto* app = qx::ui::Application::instance();
        // Posted, not sent: the main window acts after this call has returned. The parent is not
        // asked in this mode, so the mark moves at once.
        qx::ui::postMessage(app ? app->mainWindow() : nullptr, WM_COMMAND, command, 0);
        m_nMenuSel = position;
        return;
    }
    NMHLCOMMAND notice;
    notice.nCommand = command;
    // The mark moves only on a zero answer; a non-zero one leaves the earlier item marked for the
    // next opening.
    if (NotifyWnd(window(), window()->parentWidget(), HLN_COMMAND, &notice.hdr) == 0)
        m_nMenuSel = position;
}

// Two objects hook the same window, the link first and then CInfoBtnImpl; neither pointer is kept
// here.
void HyperlinkSubclassProc(QWidget* window, void*)
{
    (new CVelHyperlink)->HookWindow(window);
    (new CInfoBtnImpl)->HookWindow(window);
}

} // namespace qx::controls
