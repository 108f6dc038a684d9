/*
 * Turns a line edit into an amount field whose value lives in m_model, while the edit merely shows
 * the model's display form. System messages enter through windowProc and go to OnMessage, key
 * presses go to OnKeyDown and then OnChar. A key that edits the amount ends in Apply, and text
 * set, pasted or returned by the calculator ends in OnSetText; both rewrite the display from the
 * model. Caret and selection are exchanged in text-form positions and converted to display
 * positions at the edge, so grouping and the symbol stay out of the editing logic. The calculator
 * is created on first use, fed on each opening, and answers with a close-up notification.
 */
#include "controls/cells/currencyedit.h"

#include "controls/cells/calculator.h"
#include "controls/cells/cellicons.h"
#include "controls/core/controlsubclass.h"
#include "controls/core/localeinfo.h"
#include "controls/core/themedsubclass.h"
#include "controls/views/infobtn.h"
#include "platform/ui/standardprocedure.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

namespace qx::controls {

namespace {

constexpr UINT kCalculatorButton = 1;

} // namespace

CVelCurrencyEdit::~CVelCurrencyEdit() = default;

QLineEdit* CVelCurrencyEdit::Edit() const { return qobject_cast<QLineEdit*>(GetHwnd()); }

// The style bit is negative: a field has the button unless ES_VELNOBUTTON is set.
bool CVelCurrencyEdit::HasCalculatorBtn() const { return !(qx::ui::windowStyle(GetHwnd()) & ES_VELNOBUTTON); }

bool CVelCurrencyEdit::ButtonActive() const
{
    return HasCalculatorBtn() && GetHwnd()->isEnabled() && !IsReadOnlyWindow(GetHwnd());
}

bool CVelCurrencyEdit::HookWindow(QWidget* window)
{
    // The base class hooks first, because the helpers used below reach the window through
    // GetHwnd(). A widget that is not a line edit gets just this base hook and its result.
    const bool result = CSubclassWnd::HookWindow(window);
    QLineEdit* edit = qobject_cast<QLineEdit*>(window);
    if (!edit)
        return result;
    qx::ui::setWindowStyle(edit, qx::ui::windowStyle(edit) | ES_RIGHT);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setAcceptDrops(false);
    // Text already in the edit becomes the starting amount. If the model refuses it, a default
    // value takes its place, so that display and model agree from the start.
    if (!m_model.SetText(edit->text().toStdString()))
        m_model.SetValue({});
    if (HasCalculatorBtn()) {
        m_button.SetDisabledBitmap(CellIconPixmap(CellIcon::calculator, true));
        // The id given here comes back in the high word of WM_COMMAND when the button is pressed;
        // OnMessage looks for it there.
        m_button.StdInstall(edit, CellIconPixmap(CellIcon::calculator), kCalculatorButton, "Pokaż kalkulator", 0, false,
                            false, false);
    }
    // The caret is placed after the text, since setText on a line edit moves the cursor to the
    // end.
    ShowValue();
    SetTextCaret(m_model.PointPosition());
    return result;
}

void CVelCurrencyEdit::ShowValue()
{
    QLineEdit* edit = Edit();
    const QString display = QString::fromStdString(m_model.DisplayForm());
    // Setting equal text would still drop the selection, move the caret and reset the modified
    // flag, so an unchanged display is left alone.
    if (edit->text() != display)
        edit->setText(display);
}

void CVelCurrencyEdit::SetTextCaret(int textPos) { Edit()->setCursorPosition(m_model.TextToDisp(textPos)); }

TextSel CVelCurrencyEdit::GetTextSel() const
{
    const QLineEdit* edit = Edit();
    int start = edit->cursorPosition();
    int end = start;
    // selectionStart is the left end whichever way the user dragged. Without a selection both ends
    // are the cursor position.
    if (edit->hasSelectedText()) {
        start = edit->selectionStart();
        end = start + static_cast<int>(edit->selectedText().size());
    }
    return {m_model.DispToText(start), m_model.DispToText(end)};
}

void CVelCurrencyEdit::OnSetSel(int start, int end)
{
    QLineEdit* edit = Edit();
    const int length = static_cast<int>(edit->text().size());
    // An end of −1 means the end of the display, and a start of −1 collapses to the end, so the
    // end must be worked out first. With 12 characters shown, (0, −1) selects from the first
    // position to 12, and (−1, −1) leaves a bare caret at 12.
    const int displayEnd = end == -1 ? length : m_model.TextToDisp(end);
    const int displayStart = start == -1 ? displayEnd : m_model.TextToDisp(start);
    edit->setSelection(displayStart, displayEnd - displayStart);
}

bool CVelCurrencyEdit::OnSetText(const char* text)
{
    // A null pointer counts as empty text. Refused text leaves the display as it was, fully
    // selected, and the false result becomes a 0 answer to WM_SETTEXT.
    if (!m_model.SetText(text ? text : "")) {
        Edit()->selectAll();
        return false;
    }
    ShowValue();
    SetTextCaret(m_model.PointPosition());
    return true;
}

// Carries out what the model decided about a key. The beep and the change are independent, so a
// result may ask for either, both or neither.
void CVelCurrencyEdit::Apply(const AmountEditModel::Result& result)
{
    if (result.beep)
        MessageBeepWarning();
    if (!result.changed)
        return;
    ShowValue();
    SetTextCaret(result.caret);
    // This comes after ShowValue, because setText resets the edit's modified flag.
    Edit()->setModified(true);
}

void CVelCurrencyEdit::DropDownCalc(bool show)
{
    QWidget* edit = GetHwnd();
    if (!show) {
        if (m_hCalc)
            m_hCalc->hide();
        return;
    }
    // The window is kept after it is hidden and used again. The QPointer turns null if the
    // calculator is destroyed elsewhere, and the next opening then creates a new one.
    if (!m_hCalc) {
        m_hCalc = qx::ui::createWindow("vel_calculator", "", WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER,
                                       WS_EX_TOOLWINDOW | WS_EX_TOPMOST, QRect(), edit, CALCULATOR_POPUP_ID);
        if (!m_hCalc)
            return;
        m_hCalc->ensurePolished();
    }
    m_hCalc->setFont(edit->font());
    // Owner, settings and value are sent on each opening, since any of them may have changed while
    // the calculator was hidden. The value goes last, after the decimals and symbol.
    qx::ui::sendMessage(m_hCalc, WM_VEL_SETOWNER, reinterpret_cast<WPARAM>(edit));
    qx::ui::sendMessage(m_hCalc, WM_VEL_SETTINGS, m_model.Decimals(), qx::ui::toLParam(m_model.Symbol().c_str()));
    const std::string value = m_model.CopyForm();
    qx::ui::sendMessage(m_hCalc, WM_SETTEXT, 0, qx::ui::toLParam(value.c_str()));
    PlaceDropDown(m_hCalc, edit);
    m_hCalc->show();
}

bool CVelCurrencyEdit::windowProc(QEvent* event)
{
    if (auto* message = qx::ui::asMessage(event)) {
        if (OnMessage(*message))
            return true;
        return CSubclassWnd::windowProc(event);
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        if (OnKeyDown(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::InputMethod:
    case QEvent::Drop:
        return true; // text reaches the amount only through its keys
    case QEvent::FocusOut:
        // The drop-down calculator takes the keys but not the field's focus.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            m_model.ForgetMinus();
        break;
    case QEvent::MouseButtonRelease: {
        // The base handler runs first so that the edit has finished its own caret and selection
        // work; GetTextSel then reads the outcome.
        const bool handled = CSubclassWnd::windowProc(event);
        // A caret that landed on a separator or the symbol moves to the next digit position.
        const TextSel sel = GetTextSel();
        OnSetSel(sel.start, sel.end);
        return handled;
    }
    case QEvent::MouseButtonDblClick:
        // The whole display is selected in place of the edit's own selection of a word, which
        // would stop at a separator.
        OnSetSel(0, -1);
        return true;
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

// Answers the messages the field handles itself. A false return leaves the message to the base
// procedure; leaving the switch by a break marks it handled.
bool CVelCurrencyEdit::OnMessage(qx::ui::MessageEvent& m)
{
    switch (m.message) {
    case WM_SETTEXT:
        m.result = OnSetText(m.lParam ? qx::ui::fromLParam<const char>(m.lParam) : nullptr) ? 1 : 0;
        break;
    case WM_GETTEXT:
        // Callers read the model's copy form, not the displayed text. WM_GETTEXTLENGTH must
        // measure the same form, or buffers sized by it would not fit.
        m.result = static_cast<LRESULT>(
            qx::ui::copyTextToBuffer(m_model.CopyForm(), qx::ui::fromLParam<char>(m.lParam), m.wParam));
        break;
    case WM_GETTEXTLENGTH:
        m.result = static_cast<LRESULT>(m_model.CopyForm().size());
        break;
    case EM_GETSEL: {
        const TextSel sel = GetTextSel();
        // Either pointer may be null. The result carries both ends as well, start in the low word
        // and end in the high word: 2 and 5 give 0x00050002.
        if (auto* start = reinterpret_cast<DWORD*>(m.wParam))
            *start = static_cast<DWORD>(sel.start);
        if (auto* end = qx::ui::fromLParam<DWORD>(m.lParam))
            *end = static_cast<DWORD>(sel.end);
        m.result = static_cast<LRESULT>(MAKEWPARAM(sel.start, sel.end));
        break;
    }
    case EM_SETSEL:
        // The signed cast keeps a start of −1 as −1, which OnSetSel treats specially.
        OnSetSel(static_cast<int>(static_cast<std::intptr_t>(m.wParam)), static_cast<int>(m.lParam));
        m.result = 0;
        break;
    case WM_VEL_SETTINGS: {
        const std::string symbol = m.lParam ? qx::ui::fromLParam<const char>(m.lParam) : "";
        m_model.SetSettings(static_cast<int>(m.wParam), symbol);
        ShowValue();
        // A calculator that already exists follows the change at once. One not yet created gets
        // the model's settings when DropDownCalc opens it.
        if (m_hCalc)
            qx::ui::sendMessage(m_hCalc, WM_VEL_SETTINGS, m.wParam, qx::ui::toLParam(symbol.c_str()));
        m.result = 0;
        break;
    }
    case WM_NOTIFY: {
        const auto* header = qx::ui::fromLParam<NMHDR>(m.lParam);
        // Both the id and the window must match the field's own calculator; other notifications go
        // on to the base procedure.
        if (!header || header->idFrom != CALCULATOR_POPUP_ID || header->hwndFrom != m_hCalc)
            return false;
        if (header->code == CLCN_CLOSEUP)
            OnSetText(reinterpret_cast<const NMCLCVALUECHANGE*>(header)->pszValue);
        m.result = 0;
        break;
    }
    case WM_COMMAND:
        // The button's command names the field in lParam and the button in the high word. A
        // clipboard menu command has a zero lParam and its id in the low word.
        if (qx::ui::fromLParam<QWidget>(m.lParam) == GetHwnd() && HIWORD(m.wParam) == kCalculatorButton) {
            if (!IsReadOnlyWindow(GetHwnd()))
                DropDownCalc(true);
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

bool CVelCurrencyEdit::OnKeyDown(QKeyEvent* key)
{
    QLineEdit* edit = Edit();
    const bool readOnly = IsReadOnlyWindow(edit);
    // The keypad flag is masked out, so that the exact comparisons below also hold for arrow keys
    // that carry it.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Shortcuts are tested before the switch; otherwise Shift+Delete would reach the Delete case
    // instead of cutting. Read-only checks are made inside the clipboard handlers.
    if (const UINT clip = ClipboardMessageOfKey(key, true)) {
        OnClipboardMessage(clip);
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (mods != Qt::ShiftModifier)
            return false;
        if (readOnly)
            return true;
        // Shift moves the caret over the next digit without extending the selection, except at
        // the ends, where the edit's own selection takes over.
        const TextSel sel = GetTextSel();
        const bool left = key->key() == Qt::Key_Left;
        if ((left && sel.start == 0) || (!left && m_model.IsCarretOnEnd(sel.end)))
            return false;
        // A selection collapses to a caret one step outside it: with 2 to 4 selected, Shift+Left
        // goes to 1 and Shift+Right to 5.
        SetTextCaret(left ? sel.start - 1 : sel.end + 1);
        return true;
    }
    case Qt::Key_Delete:
        // The key is consumed even when read-only. Passed on, it would let the edit delete display
        // characters without the model knowing.
        if (!readOnly)
            Apply(m_model.DeleteForward(GetTextSel()));
        return true;
    case Qt::Key_F4:
        if (!readOnly && HasCalculatorBtn())
            DropDownCalc(!(m_hCalc && m_hCalc->isVisible()));
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // Alt+Down opens the calculator and Alt+Up hides it; without Alt the arrows are left to
        // the edit.
        if (mods != Qt::AltModifier)
            return false;
        if (ButtonActive())
            DropDownCalc(key->key() == Qt::Key_Down);
        return true;
    case Qt::Key_Backspace:
        if (!readOnly)
            Apply(m_model.DeleteBack(GetTextSel()));
        return true;
    default:
        break;
    }
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    return OnChar(key);
}

bool CVelCurrencyEdit::OnChar(const QKeyEvent* key)
{
    const QString text = key->text();
    if (text.isEmpty() || !text[0].isPrint())
        return false; // caret keys, Tab, Enter and Esc go to the edit and the dialog
    if (IsReadOnlyWindow(GetHwnd()))
        return true;
    const QChar c = text[0];
    const TextSel sel = GetTextSel();
    // Minus acts on the sign wherever the caret stands, and a decimal key just moves the caret
    // behind the point. A comma is accepted besides the locale's own character.
    if (c == QLatin1Char('-'))
        Apply(m_model.SwitchSign(sel));
    else if (c == QLatin1Char(CLocaleInfo::GetCharDec()) || c == QLatin1Char(','))
        SetTextCaret(m_model.PointPosition() + 1);
    else if (c.isDigit() && c.unicode() < 0x80)
        Apply(m_model.InsertDigit(static_cast<char>(c.unicode()), sel));
    // Other printable characters are swallowed: a letter changes nothing and never reaches the
    // edit.
    return true;
}

void CurrencyeditSubclassProc(QWidget* window, void*)
{
    // Earlier subclasses are removed before the four below are hooked, with the amount logic as
    // the first of them.
    CSubclassWndMap::UnhookAll(window);
    (new CVelCurrencyEdit)->HookWindow(window);
    (new CDefBorderVSSubclass)->HookWindow(window);
    (new CEditSubclass)->HookWindow(window);
    (new CInfoBtnImpl)->HookWindow(window);
}

} // namespace qx::controls
