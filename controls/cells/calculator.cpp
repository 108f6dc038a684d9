/*
 * Draws and drives a calculator keypad that works as a drop-down of a field, as a stand-alone tool
 * window or as a control in a dialog. The window's extended style picks the form in HookWindow,
 * and that form decides what Tab, Esc, Enter and "=" do. Mouse and keyboard both turn into a
 * keypad code that Execute passes to m_engine, which holds the value. The owner hears of changes,
 * closing and cancelling through Notify. Layout follows the font: OnSetFont measures it, then
 * rebuilds the key rectangles and the window size.
 */
#include "controls/cells/calculator.h"

#include "controls/core/localeinfo.h"
#include "controls/core/themedsubclass.h"
#include "controls/core/windowhelpers.h"
#include "controls/views/infobtn.h"
#include "controls/views/stock.h"
#include "platform/ui/standardprocedure.h"
#include "platform/ui/window.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOptionFocusRect>
#include <QtWidgets/QWidget>

#include <utility>

namespace qx::controls {

namespace {

// Layout units: a quarter of the horizontal and an eighth of the vertical base unit.
int unitsX(int units, int baseX) { return units * baseX / 4; }
// Multiplying first keeps the precision: 12 units at a base of 15 pixels give 180 / 8 = 22, where
// dividing first would give 12.
int unitsY(int units, int baseY) { return units * baseY / 8; }

QColor colour(int index) { return CVelStock::GetColor(index); }

} // namespace

bool CVelCalculator::HookWindow(QWidget* window)
{
    const bool result = CSubclassWnd::HookWindow(window);
    if (!window)
        return result;
    const DWORD exStyle = qx::ui::windowExStyle(window);
    // A tool window that is topmost is a drop-down, one that is not is stand-alone, and without
    // the tool style it is a control in a dialog.
    const bool tool = exStyle & WS_EX_TOOLWINDOW;
    m_bDropDown = tool && (exStyle & WS_EX_TOPMOST);
    m_bStandAlone = tool && !m_bDropDown;
    // The title carries the starting value and is read before the stand-alone form overwrites it
    // with its own.
    const std::string initial = window->windowTitle().toStdString();
    if (m_bDropDown) {
        MakeDropDownWindow(window);
    } else if (m_bStandAlone) {
        window->setWindowFlags(Qt::Tool);
        // Showing the window does not activate it, so the field the user works in can keep the
        // focus and later receive the value.
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setWindowTitle(QStringLiteral("Kalkulator"));
    }
    window->setFocusPolicy(Qt::StrongFocus);
    window->setAutoFillBackground(false);
    OnSetFont();
    m_engine.SetText(initial);
    // A drop-down is cancelled and a stand-alone calculator hidden while the application is not
    // active; the stand-alone one comes back with it.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, window, [this](Qt::ApplicationState state) {
        QWidget* w = GetHwnd();
        if (!w)
            return;
        // A drop-down that is already hidden is left alone, so its owner gets no stray cancel
        // notice.
        if (m_bDropDown && state != Qt::ApplicationActive && w->isVisible())
            Cancel();
        else if (m_bStandAlone)
            w->setVisible(state == Qt::ApplicationActive);
    });
    return result;
}

// Two margins and four key columns across, and the display, two margins and six key rows down. The
// extra pixel makes room for the last keys' right and bottom lines, which are drawn just outside
// their rectangles.
QSize CVelCalculator::ContentSize() const
{
    return QSize(unitsX(2 * m_nMarginX + 4 * m_nButtonWidth, m_nBaseX) + 1,
                 unitsY(m_nDisplayHeight + 2 * m_nMarginY + 6 * m_nButtonHeight, m_nBaseY) + 1);
}

// The frame lies inside the widget's own rectangle, so key positions start after it. Painting adds
// this offset, hit tests subtract it and ResizeToContent adds it on both sides; all must agree or
// clicks miss their keys. With both styles set the border wins.
QPoint CVelCalculator::ClientOrigin() const
{
    const QWidget* w = GetHwnd();
    if (qx::ui::windowStyle(w) & WS_BORDER)
        return QPoint(1, 1);
    if (qx::ui::windowExStyle(w) & WS_EX_CLIENTEDGE)
        return QPoint(2, 2);
    return QPoint(0, 0);
}

void CVelCalculator::OnSetFont()
{
    const QFontMetrics metrics(GetHwnd()->font());
    // One and a half average characters, rounded up: a width of 7 gives 22 / 2 = 11.
    m_nBaseX = (metrics.averageCharWidth() * 3 + 1) / 2;
    m_nBaseY = metrics.height();
    // Both calls use the base units just set, so they have to follow the measuring.
    BuildKeypad();
    ResizeToContent();
}

// Rectangles are stored in the order of CalculatorKeypad(), so one index serves for the rectangle,
// the key's code, m_nTracked and m_nKeyPressed. They do not include the frame offset.
void CVelCalculator::BuildKeypad()
{
    m_rcButtons.clear();
    for (const CalcButton& b : CalculatorKeypad()) {
        const int left = m_nMarginX + b.column * m_nButtonWidth;
        const int top = m_nDisplayHeight + m_nMarginY + b.row * m_nButtonHeight;
        m_rcButtons.emplace_back(unitsX(left, m_nBaseX), unitsY(top, m_nBaseY), unitsX(b.columns * m_nButtonWidth, m_nBaseX),
                                 unitsY(b.rows * m_nButtonHeight, m_nBaseY));
    }
    m_nButtons = static_cast<int>(m_rcButtons.size());
}

void CVelCalculator::ResizeToContent()
{
    const QPoint origin = ClientOrigin();
    GetHwnd()->setFixedSize(ContentSize() + QSize(2 * origin.x(), 2 * origin.y()));
}

// Cases that return true keep the event from the base class; those that break still hand it on.
bool CVelCalculator::windowProc(QEvent* event)
{
    if (auto* message = qx::ui::asMessage(event)) {
        if (OnMessage(*message))
            return true;
        return CSubclassWnd::windowProc(event);
    }
    switch (event->type()) {
    case QEvent::Paint:
        OnPaint();
        return true;
    case QEvent::FocusIn:
        m_engine.StartNewNumber();
        RepaintDisplay();
        break;
    // The focus frame is part of the display strip, so a focus change needs no more than that
    // strip redrawn.
    case QEvent::FocusOut:
        RepaintDisplay();
        break;
    case QEvent::Show:
        if (m_bDropDown)
            m_engine.StartNewNumber();
        break;
    case QEvent::EnabledChange:
        GetHwnd()->update();
        break;
    case QEvent::FontChange: {
        // The base class goes first, then the layout is measured from the window's font again.
        const bool handled = CSubclassWnd::windowProc(event);
        OnSetFont();
        GetHwnd()->update();
        return handled;
    }
    // CloseUp and Cancel hide the window before they notify, so a close event that follows them
    // finds it hidden and sends no second notice.
    case QEvent::Close:
        // Qt closes a pop-up when the user turns to another application or window.
        if (m_bDropDown && GetHwnd()->isVisible())
            Notify(CLCN_CANCEL);
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (OnKey(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::MouseButtonPress:
    // Two quick clicks on the 5 arrive as a press and a double click; without this case the second
    // 5 would be lost.
    case QEvent::MouseButtonDblClick:
        return OnMousePress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return OnMouseMove(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return OnMouseRelease(static_cast<QMouseEvent*>(event));
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        // A menu opened from the keyboard has no pointer position, which (-1, -1) stands for.
        TrackClipboardMenu(GetHwnd(), menu->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : menu->globalPos());
        return true;
    }
    default:
        break;
    }
    return CSubclassWnd::windowProc(event);
}

// Returns false for a message it does not take and then leaves handled unset, so that the base
// class can deal with it.
bool CVelCalculator::OnMessage(qx::ui::MessageEvent& m)
{
    switch (m.message) {
    case WM_SETTEXT:
        m.result = m_engine.SetText(m.lParam ? qx::ui::fromLParam<const char>(m.lParam) : "") ? 1 : 0;
        RepaintDisplay();
        break;
    case WM_GETTEXT:
        // Callers get the engine's value, while the display draws FormatDisplay; the two texts
        // need not be the same.
        m.result = static_cast<LRESULT>(qx::ui::copyTextToBuffer(m_engine.Value(), qx::ui::fromLParam<char>(m.lParam), m.wParam));
        break;
    case WM_GETTEXTLENGTH:
        m.result = static_cast<LRESULT>(m_engine.Value().size());
        break;
    case WM_VEL_SETTINGS:
        m_engine.SetSettings(static_cast<int>(m.wParam), m.lParam ? qx::ui::fromLParam<const char>(m.lParam) : "");
        RepaintDisplay();
        m.result = 0;
        break;
    case WM_COMMAND:
        // The menu's "Usuń" clears without asking for the read-only state.
        if (LOWORD(m.wParam) == ID_EDIT_CLEAR)
            OnClear();
        else if (!OnClipboardCommand(LOWORD(m.wParam)))
            return false;
        m.result = 0;
        break;
    default:
        if (!OnClipboardMessage(m.message))
            return false;
        m.result = 0;
        break;
    }
    m.handled = true;
    return true;
}

void CVelCalculator::PasteText(const std::string& text)
{
    // Text the engine turns down leaves the display as it is.
    if (m_engine.PasteText(text))
        RepaintDisplay();
}

void CVelCalculator::OnClear()
{
    m_engine.ClearValue();
    RepaintDisplay();
}

void CVelCalculator::RepaintDisplay()
{
    if (QWidget* w = GetHwnd())
        w->update(QRect(ClientOrigin(), QSize(w->width(), unitsY(m_nDisplayHeight, m_nBaseY))));
}

void CVelCalculator::OnPaint()
{
    QWidget* w = GetHwnd();
    QPainter p(w);
    const bool enabled = w->isEnabled();
    p.fillRect(w->rect(), enabled ? colour(VEL_COLOR_WINDOW) : colour(VEL_COLOR_BTNFACE));
    if (qx::ui::windowStyle(w) & WS_BORDER) {
        p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
        p.setBrush(Qt::NoBrush);
        p.drawRect(w->rect().adjusted(0, 0, -1, -1));
    }
    // The border above is drawn in widget coordinates; from here on the origin lies inside the
    // frame, where the key rectangles are measured from.
    p.translate(ClientOrigin());
    const QColor face = enabled ? colour(VEL_COLOR_LIGHT) : colour(VEL_COLOR_BTNFACE);

    // The display strip, in a bold copy of the control's font.
    QFont bold = w->font();
    bold.setWeight(QFont::Bold);
    // The bold font must be set before DrawDisplay, which takes the height of its box from the
    // painter's font.
    p.setFont(bold);
    DrawDisplay(p, face);
    p.setFont(w->font());
    // A key looks pressed either while the mouse holds it with the pointer still over it, or while
    // its keyboard key is down.
    for (int i = 0; i < m_nButtons; ++i)
        DrawButton(p, i, (i == m_nTracked && m_bTrackedInside) || i == m_nKeyPressed);
}

void CVelCalculator::DrawDisplay(QPainter& p, const QColor& face)
{
    const QWidget* w = GetHwnd();
    const bool enabled = w->isEnabled();
    QRect strip(0, 0, ContentSize().width() - 1, unitsY(m_nDisplayHeight, m_nBaseY));
    p.fillRect(strip, face);
    if (w->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(w);
        focus.rect = strip.adjusted(1, 1, -1, -1);
        w->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, w);
    }
    QRect box = strip.adjusted(3, 3, -3, -3);
    const int textHeight = p.fontMetrics().height();
    // A box taller than the text needs is shrunk and centred: with text 14 high in a box of 24, it
    // becomes 18 high and moves down by (24 - 14 - 4) / 2 = 3.
    if (textHeight + 4 < box.height())
        box = QRect(box.left(), box.top() + (box.height() - textHeight - 4) / 2, box.width(), textHeight + 4);
    p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
    p.setBrush(colour(VEL_COLOR_WINDOW));
    p.drawRect(box);
    p.setPen(enabled ? w->palette().color(QPalette::ButtonText) : w->palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::fromStdString(m_engine.FormatDisplay()));
}

void CVelCalculator::DrawButton(QPainter& p, int index, bool pressed)
{
    const QWidget* w = GetHwnd();
    const bool enabled = w->isEnabled();
    const CalcButton& b = CalculatorKeypad()[index];
    const QRect r = m_rcButtons[index];
    QColor fill = colour(b.digit ? VEL_COLOR_WINDOW : VEL_COLOR_LIGHT);
    if (!enabled)
        fill = colour(VEL_COLOR_BTNFACE);
    p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
    p.setBrush(fill);
    // One pixel beyond the key to the right and below, so neighbours share a line.
    p.drawRect(r);
    const int shift = pressed ? 1 : 0;
    p.setPen(enabled ? w->palette().color(QPalette::ButtonText) : w->palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(r.translated(4 + shift, 2 + shift), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               QString::fromStdString(CalcButtonCaption(b)));
}

// Takes a point in widget coordinates. The display and the margins belong to no key and give -1.
int CVelCalculator::HitButton(QPoint point) const
{
    const QPoint client = point - ClientOrigin();
    for (int i = 0; i < m_nButtons; ++i)
        if (m_rcButtons[i].contains(client))
            return i;
    return -1;
}

bool CVelCalculator::OnMousePress(QMouseEvent* event)
{
    QWidget* w = GetHwnd();
    // A pop-up also receives presses made outside it; such a press closes it without taking a
    // value.
    if (m_bDropDown && !w->rect().contains(event->position().toPoint())) {
        Cancel();
        return true;
    }
    if (event->button() == Qt::RightButton && m_nTracked >= 0) {
        EndTracking(false);
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return false;
    w->setFocus(Qt::MouseFocusReason);
    // The press only notes the key, and its command waits until tracking ends. Outside the keys
    // m_nTracked stays -1, and the move and release that follow do nothing.
    m_nTracked = HitButton(event->position().toPoint());
    m_bTrackedInside = m_nTracked >= 0;
    w->update();
    return true;
}

bool CVelCalculator::OnMouseMove(QMouseEvent* event)
{
    if (m_nTracked < 0)
        return true;
    const bool inside = m_rcButtons[m_nTracked].contains(event->position().toPoint() - ClientOrigin());
    if (inside != m_bTrackedInside) {
        m_bTrackedInside = inside;
        GetHwnd()->update();
    }
    return true;
}

bool CVelCalculator::OnMouseRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_nTracked < 0)
        return true;
    // The position is tested again, because the release may come at a point no move event
    // reported.
    m_bTrackedInside = m_rcButtons[m_nTracked].contains(event->position().toPoint() - ClientOrigin());
    EndTracking(true);
    return true;
}

// A release over "=" with nothing pending is no "=": a drop-down closes with the value, a stand-alone
// calculator gives it to the focused window, and one placed in a dialog does nothing.
void CVelCalculator::EndTracking(bool released)
{
    // Tracking is cleared before anything else runs, since the notices sent below can lead back
    // into this window. The key is remembered in the local index.
    const int index = std::exchange(m_nTracked, -1);
    GetHwnd()->update();
    if (index < 0 || !m_bTrackedInside)
        return;
    const int code = CalculatorKeypad()[index].code;
    if (released && code == '=' && !m_engine.OperatorPending()) {
        if (m_bDropDown) {
            CloseUp();
        } else if (m_bStandAlone) {
            // Null when no widget of this application has the focus. The calculator itself is
            // excluded, as it would only receive its own value.
            QWidget* focus = QApplication::focusWidget();
            if (focus && focus != GetHwnd())
                qx::ui::sendMessage(focus, WM_SETTEXT, 0, qx::ui::toLParam(m_engine.Value().c_str()));
        }
        return;
    }
    Execute(code);
}

int CVelCalculator::FindButton(int code) const
{
    const CalcButton* button = code ? FindCalcButton(code) : nullptr;
    // The difference of the two pointers is the key's index, which holds as long as FindCalcButton
    // returns an element of the CalculatorKeypad() array.
    return button ? static_cast<int>(button - CalculatorKeypad().data()) : -1;
}

char CVelCalculator::KeyToChar(const QKeyEvent* event)
{
    const QString text = event->text();
    // Function keys give no text and letters such as "ł" lie beyond ASCII; both become 0, which
    // FindButton takes as no key.
    if (text.size() != 1 || text[0].unicode() > 0x7F)
        return 0;
    return static_cast<char>(text[0].unicode());
}

int CVelCalculator::KeyCommand(const QKeyEvent* event) const
{
    switch (event->key()) {
    case Qt::Key_Delete: return CALC_BACKSPACE;
    case Qt::Key_F5: return CALC_CLEARENTRY;
    case Qt::Key_F6: return CALC_CLEAR;
    case Qt::Key_Enter:
    case Qt::Key_Return: return '=';
    case Qt::Key_Comma:
    case Qt::Key_Period:
        // The decimal key of the number pad is a decimal point whatever character the keyboard
        // layout gives it.
        if (event->modifiers() & Qt::KeypadModifier)
            return '.';
        break;
    default:
        break;
    }
    const char c = KeyToChar(event);
    // The engine's code for the decimal point is '.'. In a locale with a decimal comma a typed ','
    // becomes '.', and a typed '.' passes unchanged, so either works.
    return c != 0 && c == CLocaleInfo::GetCharDec() ? '.' : c;
}

// The order of the tests matters: keys that close the drop-down and clipboard keys are sorted out
// before the rest reach the keypad. True means that the event stops here.
bool CVelCalculator::OnKey(QKeyEvent* event)
{
    const bool down = event->type() == QEvent::KeyPress;
    const int key = event->key();
    // Esc ends a press of a key with the mouse, in every form of the calculator, and goes no further.
    if (key == Qt::Key_Escape && m_nTracked >= 0) {
        if (down)
            EndTracking(false);
        return true;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape) {
        if (!m_bDropDown)
            return false; // Tab and Esc work in the dialog around a calculator control
        // After a press has hidden the drop-down, the release of the same key may still arrive. It
        // is swallowed without a second cancel notice.
        if (!GetHwnd()->isVisible())
            return true;
        Cancel();
        if (!down)
            return true;
        // Tab goes on to the field, which passes the focus on.
        if (key != Qt::Key_Escape)
            if (QWidget* owner = GetOwner()) {
                // The event is built anew with the same key and modifiers, so that Shift+Tab still
                // moves backwards.
                QKeyEvent tab(QEvent::KeyPress, key, event->modifiers());
                QCoreApplication::sendEvent(owner, &tab);
            }
        return true;
    }
    if (m_bDropDown && key == Qt::Key_F4 && down) {
        Cancel();
        return true;
    }
    if (down) {
        if (const UINT clip = ClipboardMessageOfKey(event, true)) {
            OnClipboardMessage(clip);
            return true;
        }
        // While an operator is pending Enter falls through to PressKey and acts as "="; with none
        // pending it accepts the value. After 2 + 3 the first Enter calculates and the next one
        // closes.
        if ((key == Qt::Key_Enter || key == Qt::Key_Return) && m_bDropDown && !m_engine.OperatorPending()) {
            CloseUp();
            return true;
        }
    }
    // Keys without a button are swallowed too, so they do not reach the dialog.
    PressKey(event, down);
    return true;
}

void CVelCalculator::PressKey(QKeyEvent* event, bool down)
{
    if (event->key() == Qt::Key_Shift) {
        // Shift's first press and its release draw the whole keypad anew at once.
        if (!(down && event->isAutoRepeat()))
            GetHwnd()->repaint();
        return;
    }
    const int code = KeyCommand(event);
    const int index = FindButton(code);
    // A command takes effect only if the keypad has a button for it, including those KeyCommand
    // maps from F5, F6 and Delete.
    if (index < 0)
        return;
    // The index is kept for drawing only. A held key repeats its command, because each repeated
    // press comes through here.
    m_nKeyPressed = down ? index : -1;
    GetHwnd()->update();
    if (down)
        Execute(code);
}

// The single way into the engine for mouse and keyboard. The owner is notified only when the value
// changed, but the display is redrawn after each command.
void CVelCalculator::Execute(int code)
{
    if (m_engine.ExecuteCommand(code) == CalculatorEngine::Effect::valueChanged)
        Notify(CLCN_VALUECHANGED);
    RepaintDisplay();
}

void CVelCalculator::CloseUp()
{
    // A hidden window may never see the key's release, so the pressed look is reset here;
    // otherwise the key would be drawn pressed at the next opening.
    m_nKeyPressed = -1;
    GetHwnd()->hide();
    Notify(CLCN_CLOSEUP);
}

// Hides first, like CloseUp, so the owner acts when the window is already gone. The notice carries
// no value, and the owner can keep what it had.
void CVelCalculator::Cancel()
{
    m_nKeyPressed = -1;
    GetHwnd()->hide();
    Notify(CLCN_CANCEL);
}

void CVelCalculator::Notify(UINT code)
{
    QWidget* owner = GetOwner();
    if (!owner)
        return;
    if (code == CLCN_CANCEL) {
        NotifyWnd(GetHwnd(), owner, code);
        return;
    }
    // The record points into this local string, so the owner has to copy the text if it needs it
    // after the notification.
    const std::string value = m_engine.Value();
    NMCLCVALUECHANGE record;
    record.pszValue = value.c_str();
    NotifyWnd(GetHwnd(), owner, code, &record.hdr);
}

void CalculatorSubclassProc(QWidget* window, void*)
{
    (new CVelCalculator)->HookWindow(window);
    // Only the drop-down and stand-alone forms get the info button and the themed border; a
    // calculator placed in a dialog goes without them.
    if (qx::ui::windowExStyle(window) & WS_EX_TOOLWINDOW) {
        (new CInfoBtnImpl)->HookWindow(window);
        (new CVelBorderVSSubclass)->HookWindow(window);
    }
}

} // namespace qx::controls
