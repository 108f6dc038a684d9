/*
 * Turns a line edit into a field for a document number with an optional series, such as 12/AB,
 * whose value is kept by a COM component. A typed key goes from windowProc through OnEditKey to
 * EditNumber or EditSeries, which hand the changed part to the component, read back what it kept
 * and let RefreshText show the component's text. Cached copies of the number and series serve to
 * work out caret positions, and a second set remembers the last accepted state. Losing focus runs
 * AcceptanceCheck, which commits the current state or restores that one. Dialogs drive the field
 * by WM_NUM_ messages, handled in OnMessage.
 */
#include "controls/cells/numeredit.h"

#include "controls/cells/dateprotocol.h"
#include "controls/cells/datesteps.h"
#include "controls/core/controlsubclass.h"
#include "controls/core/themedsubclass.h"
#include "controls/views/infobtn.h"
#include "platform/base/format.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

namespace qx::controls {

namespace {

constexpr int IDI_INFORMATION = 0x7F04;
constexpr int autoLength = 6; // "(auto)"
// Nine digits keep the value at 999999999 or less, which fits even a 32-bit long, so std::stol in
// SetNumberDigits does not overflow on typed digits.
constexpr std::size_t maxDigits = 9;
// Counted in QString places, not UTF-8 bytes: three Polish letters fit although they take six
// bytes.
constexpr std::size_t maxSeries = 3;

// The series as the edit counts its positions: one place a character, Polish letters included.
QString seriesText(const std::string& series)
{
    return QString::fromUtf8(series.c_str());
}

} // namespace

CNumerEdit::CNumerEdit() : CSubclassWnd(true)
{
    // Without the component the edit shows "ERROR" until a dialog gives it one.
    qx::com::ComPtr<IUnknown> component;
    if (SUCCEEDED(component.createInstance(CLSID_VelNumeracja)))
        m_pNumeracja = component.tryAs<IVelNumeracja>();
}

CNumerEdit::~CNumerEdit()
{
    // Runs in the destructor's body, while the member still holds its reference to the component.
    if (m_pNumeracja)
        m_pNumeracja->Release22();
}

bool CNumerEdit::HookWindow(QWidget* window)
{
    // The base class has to attach the window first, since RefreshText finds the edit through
    // GetHwnd().
    const bool result = CSubclassWnd::HookWindow(window);
    if (window)
        RefreshText();
    return result;
}

void CNumerEdit::RefreshText()
{
    auto* edit = qobject_cast<QLineEdit*>(GetHwnd());
    if (!edit)
        return;
    if (!m_pNumeracja) {
        edit->setText(QStringLiteral("ERROR"));
        // The flag is set only when the field was enabled until now, so a field the dialog had
        // disabled itself is not enabled later by the arrival of a component.
        if (edit->isEnabled()) {
            edit->setEnabled(false);
            m_bDisabledForError = true;
        }
        return;
    }
    qx::com::Bstr text;
    m_pNumeracja->GetText(&text);
    if (m_bDisabledForError) {
        edit->setEnabled(true);
        m_bDisabledForError = false;
    }
    edit->setText(QString::fromUtf8(text.c_str() ? text.c_str() : ""));
}

// Position just behind the number part: 6 while the number is 0 and "(auto)" is shown, 3 for 125.
// The slash stands at this position and the series starts one further. It is worked out from
// m_nNumber, so that must match the text shown.
int CNumerEdit::NumberEnd() const
{
    return m_nNumber == 0 ? autoLength : static_cast<int>(std::to_string(m_nNumber).size());
}

// A series that has text counts as present even when the component does not report it as shown.
bool CNumerEdit::HasSeriesPart() const { return m_bSeriesAllowed && (m_bSeriesShown || !m_strSeries.empty()); }

// Takes two positions, while Qt wants a start and a length; equal positions just place the caret.
void CNumerEdit::Select(int start, int end)
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetHwnd()))
        edit->setSelection(start, end - start);
}

// A null component keeps the current one and only reads its state again.
void CNumerEdit::TakeComponent(IUnknown* component)
{
    if (component) {
        qx::com::ComPtr<IUnknown> given(component);
        m_pNumeracja = given.tryAs<IVelNumeracja>();
    }
    if (!m_pNumeracja)
        return;
    m_pNumeracja->GetNumber(&m_nNumber);
    // The state read here also becomes the last accepted one, the state AcceptanceCheck compares
    // with and falls back to.
    m_nLastNumber = m_nNumber;
    qx::com::Bstr series;
    m_pNumeracja->GetSeries(&series);
    m_strSeries = m_strLastSeries = series.c_str() ? series.c_str() : "";
    short shown = 0;
    m_pNumeracja->GetSeriesShown(&shown);
    m_bLastSeriesShown = shown != 0;
    m_bSeriesShown = m_bLastSeriesShown;
    short allowed = 0;
    m_pNumeracja->GetSeriesAllowed(1, &allowed);
    m_bSeriesAllowed = allowed != 0;
    RefreshText();
}

// No digits means 0, the automatic number. Leading zeros vanish in the conversion: removing the 1
// of 1005 leaves "005", stored as 5. The number is read back because the component decides what it
// keeps. Needs a component.
void CNumerEdit::SetNumberDigits(const std::string& digits)
{
    m_pNumeracja->SetNumber(digits.empty() ? 0 : std::stol(digits));
    m_pNumeracja->GetNumber(&m_nNumber);
    RefreshText();
}

// Expects a component and a range that ends no later than NumberEnd(). The new digits are built in
// a copy, so an early return leaves both the component and the field as they were.
void CNumerEdit::EditNumber(char32_t ch, bool forwardDelete, int start, int end)
{
    const std::string digits = m_nNumber == 0 ? std::string() : std::to_string(m_nNumber);
    const int d = NumberEnd();
    std::string changed = digits;
    int caret = start;
    if (forwardDelete) {
        // Delete takes the digit at end, so one must stand there, and "(auto)" has none.
        if (m_nNumber == 0 || end >= d)
            return;
        // The digit at end goes along with the selection: a caret at 1 in 1234 removes the 2 and
        // leaves 134.
        changed.erase(start, end - start + 1);
    } else if (ch >= U'0' && ch <= U'9') {
        if (m_nNumber == 0) {
            // The digit takes the place of the whole "(auto)", wherever the caret stood. A typed 0
            // gives number 0 again, so the field stays automatic.
            changed = std::string(1, static_cast<char>(ch));
            caret = 1;
        } else {
            // With 1 to 3 selected in 1234, typing 9 gives 194 and the caret goes to 2; without a
            // selection the digit is inserted.
            changed.replace(start, end - start, 1, static_cast<char>(ch));
            caret = start + 1;
        }
        if (changed.size() > maxDigits)
            return;
    } else if (ch == U'a' || ch == U'A') {
        // The letter a switches to the automatic number, as empty digits are stored as 0.
        changed.clear();
    } else if (ch == U'\b') {
        if (start == 0)
            return;
        // "(auto)" has no digits to remove: the number stays automatic and is selected whole.
        const auto from = std::min(static_cast<std::size_t>(start - 1), changed.size());
        // Removes the digit before start and what is selected: a caret at 3 in 1234 gives from = 2
        // and leaves 124. Both ends are clamped because positions inside "(auto)" run up to 6
        // while the digit string is empty.
        changed.erase(from, std::min(static_cast<std::size_t>(end), changed.size()) - from);
        caret = start - 1;
    } else if (ch == U'/') {
        // A slash opens the series part, if the component allows one. -1 is COM's true, and the
        // flag is read back in case the component does not take it.
        if (m_bSeriesAllowed && !m_bSeriesShown) {
            m_pNumeracja->SetSeriesShown(-1);
            short shown = 0;
            m_pNumeracja->GetSeriesShown(&shown);
            m_bSeriesShown = shown != 0;
            RefreshText();
            // Behind the slash: 7 after "(auto)", or 3 when the slash was typed at the end of 12.
            const int at = m_nNumber == 0 ? autoLength + 1 : start + 1;
            Select(at, at);
        }
        return;
    } else {
        return; // a full stop or any other character changes nothing
    }
    SetNumberDigits(changed);
    // Selecting "(auto)" whole shows that the next digit will replace it.
    if (m_nNumber == 0)
        Select(0, autoLength);
    else
        Select(caret, caret);
}

// Expects start at or past the first series position, as OnEditKey ensures. In 12/AB that position
// is 3, so subtracting first turns a field position into an index in the series.
void CNumerEdit::EditSeries(char32_t ch, int start, int end)
{
    const int first = NumberEnd() + 1;
    if (ch == U'\b') {
        if (start == first - 1 || end == first - 1)
            return;
        // Right behind the slash Backspace has no series character to take. With an empty series
        // it closes the series part instead; otherwise nothing changes.
        if (start == first || end == first) {
            if (m_strSeries.empty()) {
                m_pNumeracja->SetSeriesShown(0);
                short shown = 0;
                m_pNumeracja->GetSeriesShown(&shown);
                m_bSeriesShown = shown != 0;
                RefreshText();
            }
            return;
        }
        QString changed = seriesText(m_strSeries);
        // The character before start goes too: in 12/AB with the caret at 5 this is remove(1, 1),
        // which leaves A and puts the caret at 4.
        changed.remove(start - first - 1, end - start + 1);
        m_pNumeracja->SetSeries(changed.toUtf8().constData());
        qx::com::Bstr series;
        m_pNumeracja->GetSeries(&series);
        m_strSeries = series.c_str() ? series.c_str() : "";
        short shown = 0;
        m_pNumeracja->GetSeriesShown(&shown);
        m_bSeriesShown = shown != 0;
        RefreshText();
        Select(start - 1, start - 1);
        return;
    }
    // A character beyond 16 bits becomes a null QChar, which is neither letter nor digit and is
    // dropped by the next test.
    const QChar typed = ch <= 0xFFFF ? QChar(static_cast<char16_t>(ch)) : QChar();
    if (!typed.isLetter() && !typed.isDigit())
        return;
    const bool wasEmpty = m_strSeries.empty();
    QString changed = seriesText(m_strSeries);
    changed.replace(start - first, end - start, typed.toUpper());
    // Checked after the replacement, so a full series still accepts a character typed over a
    // selected one.
    if (static_cast<std::size_t>(changed.size()) > maxSeries)
        return;
    m_pNumeracja->SetSeries(changed.toUtf8().constData());
    qx::com::Bstr series;
    m_pNumeracja->GetSeries(&series);
    m_strSeries = series.c_str() ? series.c_str() : "";
    RefreshText();
    const int caret = wasEmpty ? first + 1 : start + 1;
    Select(caret, caret);
}

// Chooses the part by position. In 12/AB the number ends at 2: a caret at 2 still edits the
// number, from 3 on it edits the series. Delete works in the number only.
void CNumerEdit::OnEditKey(char32_t ch, bool forwardDelete)
{
    auto* edit = qobject_cast<QLineEdit*>(GetHwnd());
    if (!m_pNumeracja || !edit)
        return;
    int start = edit->cursorPosition();
    int end = start;
    if (edit->hasSelectedText()) {
        start = edit->selectionStart();
        end = start + static_cast<int>(edit->selectedText().size());
    }
    const int d = NumberEnd();
    if (end <= d)
        EditNumber(ch, forwardDelete, start, end);
    else if (HasSeriesPart() && start >= d + 1 && !forwardDelete)
        EditSeries(ch, start, end);
    // A selection across both parts changes nothing.
}

void CNumerEdit::ShowMessage(const std::string& message)
{
    QWidget* edit = GetHwnd();
    if (!edit)
        return;
    // A dialog out of sight gets the message too, once the events of its hiding (a closing dialog
    // loses its focus while its windows go) are over; a field gone by then shows nothing.
    if (edit->window()->isHidden()) {
        // The edit is the timer's context object, so Qt drops the call if the edit is destroyed
        // first. The message is copied because the caller's string may be gone by then.
        QTimer::singleShot(0, edit, [this, message] { ShowMessageNow(message); });
        return;
    }
    ShowMessageNow(message);
}

void CNumerEdit::ShowMessageNow(const std::string& message)
{
    QWidget* edit = GetHwnd();
    if (!edit)
        return;
    // The structure borrows the characters of message, which outlive the calls below.
    INFOICONTEXT info{"Numeracja", message.c_str(), IDI_INFORMATION};
    qx::ui::sendMessage(edit, IFM_SETTEXT, 0, qx::ui::toLParam(&info));
    qx::ui::sendMessage(edit, IFM_SETKIND, IFK_INFORMATION);
    qx::ui::sendMessage(edit, IFM_SHOW, 1, 1);
    int balloonOnFocus = 0;
    int hideOnKillFocus = 0;
    qx::ui::sendMessage(edit, IFM_SWAPFLAGS, reinterpret_cast<WPARAM>(&balloonOnFocus), qx::ui::toLParam(&hideOnKillFocus));
}

// Needs a component. m_nRejected keeps the outcome until the next check: 0 accepted, -1 rejected,
// and WM_NUM_ACCEPTED asks the component only while it is 0.
void CNumerEdit::AcceptanceCheck()
{
    m_nRejected = 0;
    // Starts as accepted, so a component that leaves the value alone does not cause a rollback.
    long accepted = 1;
    m_pNumeracja->IsAccepted(&accepted);
    if (accepted) {
        qx::ui::sendMessage(GetHwnd(), IFM_SHOW, 0, 0);
        // Compared before the last state is overwritten. Going from 12 to 15 warns; going from 12
        // to the automatic 0 with the same series does not.
        if ((m_nNumber != 0 && m_nNumber != m_nLastNumber) || m_strSeries != m_strLastSeries)
            ShowMessage("Zmiana w numerze może spowodować zaburzenie chronologii.");
        m_nLastNumber = m_nNumber;
        m_strLastSeries = m_strSeries;
        m_bLastSeriesShown = m_bSeriesShown;
        return;
    }
    m_nRejected = -1;
    // Component and cached copies go back together; otherwise the caret arithmetic would no longer
    // fit the text that RefreshText shows.
    m_pNumeracja->SetNumber(m_nLastNumber);
    m_pNumeracja->SetSeries(m_strLastSeries.c_str());
    m_pNumeracja->SetSeriesShown(m_bLastSeriesShown ? -1 : 0);
    m_nNumber = m_nLastNumber;
    m_strSeries = m_strLastSeries;
    m_bSeriesShown = m_bLastSeriesShown;
    ShowMessage("Podany numer jest używany.\nZostał przywrócony poprzedni poprawny numer.");
    RefreshText();
}

// Expects a component and a valid date, both checked by WM_NUM_SETDATE.
void CNumerEdit::OnDocumentDate(const com::OleDateTime& date)
{
    m_pNumeracja->SetDocumentDate(date.value());
    // The first date is only kept; a later one on another day may change the order of documents.
    if (!m_bNoDate && !IsSameDate(date, m_datePrev))
        ShowMessage("Zmiana daty może spowodować zaburzenie chronologii.");
    m_bNoDate = false;
    m_datePrev = date;
    RefreshText();
}

void CNumerEdit::ShowNextNumber()
{
    if (!m_pNumeracja)
        return;
    long next = 0;
    m_pNumeracja->NextAutoNumber(&next);
    ShowMessage(qx::base::format("Przewidywany autonumer dokumentu: %ld", next));
}

std::string CNumerEdit::GetCopyText() { return qx::ui::windowText(GetHwnd()); }
// Like OnClear, writes only the window's text. The component and m_nNumber keep their values, so
// the next RefreshText shows the component's text again.
void CNumerEdit::PasteText(const std::string& text) { qx::ui::setWindowText(GetHwnd(), text); }
void CNumerEdit::OnClear() { qx::ui::setWindowText(GetHwnd(), ""); }

// Window messages and Qt events take separate routes. Returning true without calling the base
// class keeps an event from the edit itself, which is how its own editing is held off.
bool CNumerEdit::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event)) {
        if (m->message == EM_SETREADONLY) {
            // The number shows from its start, with no part left selected.
            const bool handled = CSubclassWnd::windowProc(event);
            Select(0, 0);
            return handled;
        }
        if (OnMessage(*m))
            return true;
        return CSubclassWnd::windowProc(event);
    }
    auto* edit = qobject_cast<QLineEdit*>(GetHwnd());
    switch (event->type()) {
    // With the number selected whole, the first digit typed replaces it: 7 typed over 125 gives 7.
    case QEvent::FocusIn: {
        // Where the caret starts: the start of a selection kept from before.
        if (edit && (edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition()) < autoLength)
            Select(0, NumberEnd());
        const bool handled = CSubclassWnd::windowProc(event);
        if (edit && edit->isReadOnly())
            Select(0, 0);
        return handled;
    }
    // The check comes before the base call, so a rejected number is already replaced when the rest
    // of the chain learns of the lost focus.
    case QEvent::FocusOut: {
        // A menu takes no focus from the field; a closing dialog still gets its number put right.
        if (m_pNumeracja && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            AcceptanceCheck();
        const bool handled = CSubclassWnd::windowProc(event);
        if (edit && edit->isReadOnly())
            Select(0, 0);
        return handled;
    }
    // Dropped and composed text would enter the edit without passing through OnEditKey.
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Other modifiers, such as the keypad's, are masked off, so the exact comparison with
        // Shift below also holds for Insert on the keypad.
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        // System keys go on: the dialog's letters and menus.
        if (mods & Qt::AltModifier)
            return CSubclassWnd::windowProc(event);
        if (key->key() == Qt::Key_F3) {
            ShowNextNumber();
            return true;
        }
        // A read-only field keeps its number whatever is typed into it.
        const bool editable = edit && !edit->isReadOnly();
        // Tested ahead of Ctrl and Shift, so Shift+Delete, the usual Cut key, acts as a plain
        // Delete.
        if (key->key() == Qt::Key_Delete) {
            if (editable)
                OnEditKey(0, true);
            return true;
        }
        // With Ctrl a key that types types a control character (Ctrl+C, Ctrl+V, Ctrl+Backspace), which
        // the editing rules have no use for; the other keys go on (Ctrl+Insert copies, Ctrl and the
        // arrows move). Shift+Insert would paste, which the field does not take.
        if (mods & Qt::ControlModifier) {
            const bool types = key->key() == Qt::Key_Backspace || (key->key() >= Qt::Key_Space && key->key() <= Qt::Key_AsciiTilde);
            return types ? true : CSubclassWnd::windowProc(event);
        }
        if (mods == Qt::ShiftModifier && key->key() == Qt::Key_Insert)
            return true;
        if (key->key() == Qt::Key_Backspace) {
            if (editable)
                OnEditKey(U'\b', false);
            return true;
        }
        const QString text = key->text();
        // Arrows, Tab, Enter and the like have no printable text and go on to the edit.
        if (text.isEmpty() || !text[0].isPrint())
            break;
        if (editable)
            OnEditKey(text[0].unicode(), false);
        // Consumed in both cases, or QLineEdit would insert the character itself.
        return true;
    }
    default:
        break;
    }
    return CSubclassWnd::windowProc(event);
}

// Returns false only for messages it does not know, which then go down the chain. A known one
// counts as handled with result 0 even when there is no component to act on it.
bool CNumerEdit::OnMessage(qx::ui::MessageEvent& m)
{
    IVelNumeracja* n = m_pNumeracja.get();
    switch (m.message) {
    case WM_NUM_SETDATE:
        if (n) {
            if (const auto* time = qx::ui::fromLParam<const SYSTEMTIME>(m.lParam)) {
                const com::OleDateTime date = DateFromSystemTime(*time);
                if (date.isValid())
                    OnDocumentDate(date);
            }
        }
        break;
    case WM_NUM_ACCEPTED:
        // After a rejection the caller's variable is left untouched.
        if (n && m_nRejected == 0)
            n->IsAccepted(qx::ui::fromLParam<long>(m.lParam));
        break;
    case WM_NUM_FORWARD6AND4:
        if (n) {
            n->Forward6(m.wParam);
            n->Forward4(m.lParam);
        }
        break;
    case WM_NUM_SETNUMBER: {
        // wParam is unsigned, so it is made signed before the comparison: -1 passed by a caller
        // becomes 0, the automatic number, instead of a huge value.
        const long number = std::max<long>(0, static_cast<long>(static_cast<std::intptr_t>(m.wParam)));
        if (n)
            n->SetNumber(number);
        // Setting the last number as well makes this the accepted state, so the next check does
        // not report it as a change by the user.
        m_nNumber = m_nLastNumber = number;
        break;
    }
    case WM_NUM_GETNUMBER:
        if (n)
            n->GetNumber(qx::ui::fromLParam<long>(m.lParam));
        break;
    case WM_NUM_SETSERIES:
        if (n) {
            // A null lParam stands for an empty series.
            const char* series = m.lParam ? qx::ui::fromLParam<const char>(m.lParam) : "";
            n->SetSeries(series);
            m_strSeries = m_strLastSeries = series;
        }
        break;
    case WM_NUM_GETSERIES:
        if (n)
            n->GetSeries(qx::ui::fromLParam<qx::com::Bstr>(m.lParam));
        break;
    case WM_NUM_FORWARD21:
        if (n)
            n->Forward21(m.lParam);
        break;
    case WM_NUM_RELEASE:
        if (n)
            n->Release22();
        break;
    case WM_NUM_FORWARD15:
        if (n)
            n->Forward15(m.lParam);
        break;
    case WM_NUM_FORWARD17:
        if (n)
            n->Forward17(m.lParam);
        break;
    case WM_NUM_FORWARD13:
        if (n) {
            n->Forward13(m.lParam);
            // The forwarded call may change whether a series is allowed, so the cached flag is
            // read again before the text is refreshed.
            short allowed = 0;
            n->GetSeriesAllowed(1, &allowed);
            m_bSeriesAllowed = allowed != 0;
            RefreshText();
        }
        break;
    // m_nLastNumber stays as it was, so a later rejection returns to the number from before the
    // switch.
    case WM_NUM_AUTO:
        if (n) {
            n->SetNumber(0);
            n->GetNumber(&m_nNumber);
            long accepted = 0;
            n->IsAccepted(&accepted);
            RefreshText();
            Select(0, autoLength);
        }
        break;
    case WM_NUM_RESET:
        if (n) {
            n->Reset23();
            n->GetNumber(&m_nNumber);
            RefreshText();
        }
        break;
    case WM_NUM_SETCOMPONENT:
        TakeComponent(qx::ui::fromLParam<IUnknown>(m.lParam));
        break;
    case WM_NUM_NEXTAUTO:
        ShowNextNumber();
        break;
    // Falling through to the handled result keeps the edit from carrying these out on its own.
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
        break; // not offered
    default:
        return false;
    }
    m.result = 0;
    m.handled = true;
    return true;
}

// Each hook goes to the head of the window's chain, so of these four the object hooked last sees
// an event first and CNumerEdit sees it last.
void NumereditSubclassProc(QWidget* window, void*)
{
    (new CNumerEdit)->HookWindow(window);
    (new CDefBorderVSSubclass)->HookWindow(window);
    (new CEditSubclass)->HookWindow(window);
    (new CInfoBtnImpl)->HookWindow(window);
}

} // namespace qx::controls
