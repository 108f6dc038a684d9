/*
 * Turns a line edit into a date field that is edited part by part. The date, its format and the
 * active part live in m_model; key presses, clipboard actions, messages and the calendar change
 * the model, and RefreshText then rewrites the edit and selects the active part. windowProc sends
 * system messages to OnMessage and keys to OnKeyDown, and keeps other text input away from the
 * edit. While a date is shown the caret can be hidden through a private style, and while the date
 * is empty the format is painted as a prompt. The drop-down calendar is created on first use and
 * queried when it closes.
 */
#include "controls/cells/dateedit.h"

#include "controls/cells/cellicons.h"
#include "controls/cells/dateprotocol.h"
#include "controls/core/controlsubclass.h"
#include "controls/core/ctlcolor.h"
#include "controls/core/themedsubclass.h"
#include "controls/views/infobtn.h"
#include "platform/ui/keyhook.h"
#include "platform/ui/standardprocedure.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyle>

#include <algorithm>

namespace qx::controls {

namespace {

constexpr UINT kCalendarButton = 1;
// The same number as the button's id does no harm: this one is compared with the sender's id in
// WM_NOTIFY, the other with the high word of WM_COMMAND.
constexpr int calendarPopupId = 1;

// The field's own meaning of a key; `other` when the edit handles it.
DateKey dateKeyOf(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods = key->modifiers();
    // Ctrl and Alt combinations are never date keys, so Ctrl+D, for example, does not jump to
    // today. Shift is let through, and a letter works in either case because the key code is
    // compared, not the text.
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        return DateKey::other;
    // Plus, minus and the separators have a special meaning on the numeric keypad alone; from the
    // main keyboard they are reported as `other`.
    const bool keypad = mods & Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Home: return DateKey::home;
    case Qt::Key_D: return DateKey::today;
    case Qt::Key_J: return DateKey::tomorrow;
    case Qt::Key_W: return DateKey::yesterday;
    case Qt::Key_M: return DateKey::monthPrefix;
    case Qt::Key_R: return DateKey::yearPrefix;
    case Qt::Key_Up: return DateKey::up;
    case Qt::Key_Down: return DateKey::down;
    case Qt::Key_Left: return DateKey::left;
    case Qt::Key_Right: return DateKey::right;
    case Qt::Key_Plus: return keypad ? DateKey::up : DateKey::other;
    case Qt::Key_Minus: return keypad ? DateKey::down : DateKey::other;
    case Qt::Key_Period:
    case Qt::Key_Comma:
    case Qt::Key_Slash: return keypad ? DateKey::right : DateKey::other;
    case Qt::Key_Delete: return mods & Qt::ShiftModifier ? DateKey::other : DateKey::clear;
    default: return DateKey::other;
    }
}

// Takes the calendar day and drops the time. The record's flags are not looked at here; SetRange
// receives them separately.
com::OleDateTime boundOf(const SYSTEMTIME& time) { return com::OleDateTime(time.wYear, time.wMonth, time.wDay); }

// The property sits on the style object: ShowCaret writes it and pixelMetric reads it. While unset
// it reads as false, which means a visible caret.
constexpr const char* caretHiddenProperty = "qxCaretHidden";

// A line edit draws its caret as wide as its style says: the field's own style says no width while
// the field hides its caret, and otherwise answers as the application's style does.
class CaretStyle : public QProxyStyle {
public:
    // Building the base style from its name gives the proxy an instance of its own. Handing over
    // the application's style object would make the proxy its owner.
    explicit CaretStyle(const QString& key) : QProxyStyle(key) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TextCursorWidth && property(caretHiddenProperty).toBool())
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

CVelDateEdit::~CVelDateEdit() = default;

QLineEdit* CVelDateEdit::Edit() const { return qobject_cast<QLineEdit*>(GetHwnd()); }

bool CVelDateEdit::HasCalendarBtn() const { return !(qx::ui::windowStyle(GetHwnd()) & ES_VELNOBUTTON); }

bool CVelDateEdit::HookWindow(QWidget* window)
{
    const bool result = CSubclassWnd::HookWindow(window);
    QLineEdit* edit = qobject_cast<QLineEdit*>(window);
    if (!edit)
        return result;
    edit->setAcceptDrops(false);
    if (!m_caretStyle) {
        m_caretStyle = new CaretStyle(QApplication::style()->name());
        // setStyle does not take ownership, so the edit is made the parent and the style is
        // destroyed with it.
        m_caretStyle->setParent(edit);
        edit->setStyle(m_caretStyle);
    }
    // Starting text that the model refuses is replaced by an empty date.
    if (!m_model.SetText(edit->text().toStdString()))
        m_model.SetText("");
    if (HasCalendarBtn()) {
        m_button.SetDisabledBitmap(CellIconPixmap(CellIcon::calendar, true));
        m_button.StdInstall(edit, CellIconPixmap(CellIcon::calendar), kCalendarButton, "Pokaż kalendarz", 0, false, false,
                            false);
    }
    RefreshText();
    return result;
}

void CVelDateEdit::ShowCaret(bool shown)
{
    // The property says hidden while the argument says shown, hence the negation. ShowCaret(false)
    // on an already hidden caret compares true with true and returns without a repaint.
    if (!m_caretStyle || m_caretStyle->property(caretHiddenProperty).toBool() == !shown)
        return;
    m_caretStyle->setProperty(caretHiddenProperty, !shown);
    // Changing a dynamic property repaints nothing by itself, so the field is asked to redraw.
    GetHwnd()->update();
}

bool CVelDateEdit::IsCaretShown() const { return !m_caretStyle || !m_caretStyle->property(caretHiddenProperty).toBool(); }

// Brings the edit into line with the model and has to follow each change of the date, the format
// or the active part.
void CVelDateEdit::RefreshText()
{
    QLineEdit* edit = Edit();
    const QString text = QString::fromStdString(m_model.DisplayText());
    if (edit->text() != text)
        edit->setText(text);
    // The refreshed text is the field's text set anew; an empty date writes none.
    m_model.TakeShownAsSet();
    // The selection is made last, because setText clears it.
    SelectActive();
    edit->update();
}

void CVelDateEdit::SelectActive()
{
    if (m_model.IsEmpty())
        return;
    // The end position is exclusive, so the difference is the length: a part from 3 to 5 selects
    // two characters starting at 3.
    Edit()->setSelection(m_model.ActiveStart(), m_model.ActiveEnd() - m_model.ActiveStart());
}

void CVelDateEdit::PasteText(const std::string& text)
{
    // Pasted text is sent as a window message, so it takes the same route as text set by a caller
    // and ends in the WM_SETTEXT branch of OnMessage.
    qx::ui::sendMessage(GetHwnd(), WM_SETTEXT, 0, qx::ui::toLParam(text.c_str()));
}

void CVelDateEdit::OnClear()
{
    m_model.ClearDate();
    RefreshText();
}

void CVelDateEdit::DropDownCalendar(bool show)
{
    QWidget* edit = GetHwnd();
    if (!show) {
        if (m_hCalendar)
            m_hCalendar->hide();
        return;
    }
    // The calendar is hidden, not destroyed, on closing and serves again. If its window is
    // destroyed, the QPointer becomes null and a new one is created.
    if (!m_hCalendar) {
        m_hCalendar = qx::ui::createWindow("vel_calendar", m_model.WindowText(), WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER,
                                           WS_EX_TOOLWINDOW | WS_EX_TOPMOST, QRect(0, 0, 220, 175), edit,
                                           calendarPopupId);
        if (!m_hCalendar)
            return;
        m_hCalendar->ensurePolished();
    }
    m_hCalendar->setFont(edit->font());
    qx::ui::sendMessage(m_hCalendar, WM_VEL_SETOWNER, reinterpret_cast<WPARAM>(edit));
    // The limits are sent afresh on each opening, since WM_VEL_SETRANGE may have changed them, and
    // they precede the selected day.
    DTSETRANGE range;
    if (DateToSystemTime(m_model.Minimum(), range.stMin))
        range.dwFlags |= 1;
    if (DateToSystemTime(m_model.Maximum(), range.stMax))
        range.dwFlags |= 2;
    qx::ui::sendMessage(m_hCalendar, WM_VEL_SETRANGE, 0, qx::ui::toLParam(&range));
    SYSTEMTIME selected;
    // With no valid date nothing is sent, and the calendar keeps whatever day it has selected.
    if (DateToSystemTime(m_model.Date(), selected))
        qx::ui::sendMessage(m_hCalendar, MCM_SETCURSEL, 0, qx::ui::toLParam(&selected));
    PlaceDropDown(m_hCalendar, edit);
    m_hCalendar->show();
}

bool CVelDateEdit::windowProc(QEvent* event)
{
    if (auto* message = qx::ui::asMessage(event)) {
        if (OnMessage(*message))
            return true;
        return CSubclassWnd::windowProc(event);
    }
    switch (event->type()) {
    case QEvent::Paint: {
        // The edit paints itself first; the prompt then goes over its empty text area.
        const bool handled = CSubclassWnd::windowProc(event);
        if (m_model.IsEmpty())
            PaintPrompt();
        return handled;
    }
    case QEvent::FocusIn: {
        const bool handled = CSubclassWnd::windowProc(event);
        // Focus that moves because of a pop-up is not an entry into the field, so the parts, text
        // and caret stay as they are.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            // On entry the parts are built and the first is activated; a part that is still active
            // is kept.
            if (!m_model.Active()) {
                m_model.BuildParts();
                m_model.ActivateFirst();
            }
            RefreshText();
            // The field comes with a caret of its own; a date hides it behind the selected part.
            ShowCaret(m_model.IsEmpty());
        }
        return handled;
    }
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            // Typed digits still waiting are applied before the base handler runs, so that
            // whatever it triggers already finds the finished date in the model.
            m_model.ApplyTyped();
            const bool handled = CSubclassWnd::windowProc(event);
            RefreshText();
            return handled;
        }
        break;
    case QEvent::KeyPress:
        if (OnKeyDown(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    // Composed or dropped text would change the edit without the model, so these events are
    // consumed.
    case QEvent::InputMethod:
    case QEvent::Drop:
        return true;
    case QEvent::MouseButtonRelease: {
        // The base handler goes first and leaves the cursor where the user clicked. ActivateAt
        // turns that position into a part, and RefreshText selects it.
        const bool handled = CSubclassWnd::windowProc(event);
        if (!m_model.IsEmpty())
            ShowCaret(false);
        m_model.ActivateAt(Edit()->cursorPosition());
        RefreshText();
        return handled;
    }
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        TrackClipboardMenu(GetHwnd(), menu->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : menu->globalPos());
        return true;
    }
    default:
        break;
    }
    return CSubclassWnd::windowProc(event);
}

bool CVelDateEdit::OnMessage(qx::ui::MessageEvent& m)
{
    switch (m.message) {
    case WM_SETTEXT: {
        bool changed = false;
        // Acceptance and change are separate: accepted text refreshes the field, while the result
        // reports the `changed` flag.
        if (m_model.SetText(m.lParam ? qx::ui::fromLParam<const char>(m.lParam) : "", &changed))
            RefreshText();
        m.result = changed ? 1 : 0;
        break;
    }
    case WM_GETTEXT:
        // Callers get the model's window text, which need not equal the displayed text. The length
        // message below measures the same string.
        m.result = static_cast<LRESULT>(
            qx::ui::copyTextToBuffer(m_model.WindowText(), qx::ui::fromLParam<char>(m.lParam), m.wParam));
        break;
    case WM_GETTEXTLENGTH:
        m.result = static_cast<LRESULT>(m_model.WindowText().size());
        break;
    case WM_VEL_SETRANGE: {
        const auto* range = qx::ui::fromLParam<const DTSETRANGE>(m.lParam);
        // A null record or a range the model refuses answers 0 and leaves the display alone.
        m.result = range && m_model.SetRange(boundOf(range->stMin), boundOf(range->stMax), range->dwFlags) ? 1 : 0;
        if (m.result)
            RefreshText();
        break;
    }
    case WM_VEL_GETRANGE: {
        auto* range = qx::ui::fromLParam<DTSETRANGE>(m.lParam);
        if (range) {
            // Here the flags are input: the caller marks the limits it wants. With dwFlags of 1,
            // stMax is not written.
            if (range->dwFlags & 1)
                DateToSystemTime(m_model.Minimum(), range->stMin);
            if (range->dwFlags & 2)
                DateToSystemTime(m_model.Maximum(), range->stMax);
        }
        m.result = range ? 1 : 0;
        break;
    }
    case WM_VEL_SETPARTS: {
        if (const auto* parts = qx::ui::fromLParam<const VEL_DATEPARTS>(m.lParam)) {
            const std::string format = parts->pszFormat ? parts->pszFormat : "";
            // Without a format just the locks are passed on, and the display needs no refresh.
            m_model.SetParts(parts->dwLocks, parts->pszFormat ? &format : nullptr);
            if (parts->pszFormat)
                RefreshText();
        }
        m.result = 0;
        break;
    }
    case WM_NOTIFY: {
        const auto* header = qx::ui::fromLParam<NMHDR>(m.lParam);
        // The id and the window must both be those of the field's own calendar; other
        // notifications go to the base procedure.
        if (!header || header->idFrom != calendarPopupId || header->hwndFrom != m_hCalendar)
            return false;
        if (header->code == CALN_CLOSEUP) {
            SYSTEMTIME selected;
            // The chosen day is fetched from the calendar by a second message. The model is asked
            // only if that succeeds, and the field is refreshed only if the model accepts the day.
            if (qx::ui::sendMessage(m_hCalendar, MCM_GETCURSEL, 0, qx::ui::toLParam(&selected)) &&
                m_model.SetDateFromCalendar(DateFromSystemTime(selected)))
                RefreshText();
        }
        m.result = 0;
        break;
    }
    case WM_COMMAND:
        // A press of the button arrives with the field in lParam and the button id in the high
        // word. Menu commands have a zero lParam and go to OnClipboardCommand.
        if (qx::ui::fromLParam<QWidget>(m.lParam) == GetHwnd() && HIWORD(m.wParam) == kCalendarButton) {
            if (!IsReadOnlyWindow(GetHwnd()))
                DropDownCalendar(true);
        } else if (m.lParam != 0 || !OnClipboardCommand(LOWORD(m.wParam))) {
            return false;
        }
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

bool CVelDateEdit::OnKeyDown(QKeyEvent* key)
{
    QWidget* edit = GetHwnd();
    // Clipboard shortcuts come before the read-only test, because copying must work in a read-only
    // field; the other handlers check the state themselves.
    if (const UINT clip = ClipboardMessageOfKey(key, true)) {
        OnClipboardMessage(clip);
        return true;
    }
    const bool readOnly = IsReadOnlyWindow(edit);
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key->key() == Qt::Key_F4 && mods == Qt::NoModifier) {
        // Visibility decides the toggle, since a calendar that was closed still exists. The key is
        // consumed even when there is no button.
        if (HasCalendarBtn() && !readOnly)
            DropDownCalendar(!(m_hCalendar && m_hCalendar->isVisible()));
        return true;
    }
    if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && mods == Qt::AltModifier) {
        if (HasCalendarBtn() && !readOnly && edit->isEnabled())
            DropDownCalendar(key->key() == Qt::Key_Down);
        return true;
    }
    if (readOnly)
        return false;
    const DateKey action = dateKeyOf(key);
    // In this state Delete leaves the date alone but is still consumed.
    if (action == DateKey::clear && ui::KeyHeldDown(Qt::Key_NumLock)) {
        m_model.KeyDown(DateKey::other); // the prefix ends, as with every key but the steps
        return true;
    }
    // The model sees each remaining key here, even `other`, since that is what ends a pending
    // prefix. Keys it does not take go on as characters.
    if (m_model.KeyDown(action)) {
        RefreshText();
        return true;
    }
    const QString text = key->text();
    if (key->key() == Qt::Key_Backspace)
        return true; // the parts are not edited as text
    // Tab, Enter and similar keys have no printable text and pass on to the edit and the dialog.
    if (text.isEmpty() || !text[0].isPrint() || (mods & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // The test keeps the cast to char lossless. A printable character beyond ASCII is consumed
    // without reaching the model.
    if (text[0].unicode() < 0x80)
        m_model.Char(static_cast<char>(text[0].unicode()));
    RefreshText();
    return true;
}

void CVelDateEdit::PaintPrompt()
{
    QLineEdit* edit = Edit();
    const bool inactive = !edit->isEnabled() || edit->isReadOnly();
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    // The area leaves out the frame and the right text margin: 120 pixels wide with a frame of 2
    // and a margin of 20 leaves 120 − 2 − 22 = 96.
    QRect area = edit->rect().adjusted(frame, frame, -frame - edit->textMargins().right(), -frame);
    QPainter p(edit);
    // A disabled or read-only field asks for the colours of a static control, as the system's
    // edits do.
    const CtlColors colours = QueryCtlColors(edit, inactive ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    p.fillRect(area, colours.brush);
    const QString prompt = QString::fromStdString(m_model.Format());
    p.setFont(edit->font());
    QRect text = p.fontMetrics().boundingRect(prompt);
    // One pixel in from the left and centred in height: a 15-pixel text in a 20-pixel area starts
    // 2 pixels down.
    text.moveTopLeft(QPoint(area.left() + 1, area.top() + (area.height() - text.height()) / 2));
    // A prompt longer than the area is cut here, so it does not run over the frame or the right
    // margin.
    text = text.intersected(area);
    // Opaque on the field's own background; focused, in the highlight's text colour.
    p.fillRect(text, colours.background);
    // A read-only field keeps the disabled text colour even when it has the focus.
    p.setPen(edit->hasFocus() && !inactive ? edit->palette().color(QPalette::HighlightedText)
                                           : edit->palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, prompt);
}

// Hooks the date logic first, then the border, the general edit behaviour and the info button,
// each as a separate subclass object on the same window.
void DateeditSubclassProc(QWidget* window, void*)
{
    (new CVelDateEdit)->HookWindow(window);
    (new CDefBorderVSSubclass)->HookWindow(window);
    (new CEditSubclass)->HookWindow(window);
    (new CInfoBtnImpl)->HookWindow(window);
}

} // namespace qx::controls
