/*
 * Checks a number edit on every change of its text and shows the result through the information
 * icon hooked to the same window. A change runs Check, which asks the subclass's Validate and then
 * marks or clears the edit by IFM_ messages. Messages to the edit switch the checking, and
 * read-only and the switch both clear the mark or check again at once. The procedures at the end
 * hook the objects each kind of edit needs, and the icon must be among them for the marks to be
 * shown.
 */
#include "controls/cells/validedit.h"

#include "controls/cells/bankaccount.h"
#include "controls/cells/cellwindow.h"
#include "controls/core/controlsubclass.h"
#include "controls/core/idnumbers.h"
#include "controls/core/themedsubclass.h"
#include "controls/views/infobtn.h"
#include "controls/views/subclassfind.h"
#include "platform/ado/com_objects.h"
#include "platform/ui/window.h"

#include <QtWidgets/QLineEdit>

namespace qx::controls {

namespace {

constexpr int IDI_WARNING = 0x7F03;

// The library's companions of every validating edit, hooked after its own object.
template <class Edit>
void hookValidEdit(QWidget* window)
{
    (new Edit)->HookWindow(window);
    (new CDefBorderVSSubclass)->HookWindow(window);
    (new CEditSubclass)->HookWindow(window);
    (new CInfoBtnImpl)->HookWindow(window);
}

// Empty text is right whatever the checker said, so a field may be left blank. On success caption
// and out stay untouched; for "5260250275" they become "Uwaga" and the NIP message, and false is
// returned.
bool numberCheck(const std::string& text, bool valid, const char* message, std::string& caption, std::string& out)
{
    if (text.empty() || valid)
        return true;
    caption = "Uwaga";
    out = message;
    return false;
}

} // namespace

// Returns the base class's result. A window that is no QLineEdit gets no check on change, only
// those its messages start.
bool CVelValidEdit::HookWindow(QWidget* window)
{
    const bool result = CSubclassWnd::HookWindow(window);
    // Every change of the text is checked: typing, deleting, pasting and text the program sets.
    if (auto* edit = qobject_cast<QLineEdit*>(window))
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
            // Looked up at each change instead of capturing this, so nothing is called when the
            // object is not found on the edit. The edit as context ends the connection with its
            // own life.
            if (auto* valid = FindSubclass<CVelValidEdit>(edit))
                valid->Check(text.toStdString());
        });
    return result;
}

void CVelValidEdit::Check(const std::string& text)
{
    QWidget* edit = GetHwnd();
    // Leaves without touching the mark. Read-only and the switch clear it themselves in
    // windowProc.
    if (!edit || !edit->isEnabled() || IsReadOnlyWindow(edit) || !m_bValidate)
        return;
    std::string caption;
    std::string message;
    if (Validate(text, caption, message)) {
        ClearMark();
        return;
    }
    // Points into the two local strings, which live until Check returns.
    INFOICONTEXT info{caption.c_str(), message.c_str(), IDI_WARNING};
    qx::ui::sendMessage(edit, IFM_SETTEXT, 0, qx::ui::toLParam(&info));
    qx::ui::sendMessage(edit, IFM_SETKIND, IFK_INFORMATION);
    qx::ui::sendMessage(edit, IFM_SHOW, 1, 0);
    qx::ui::sendMessage(edit, IFM_SETSTICKY, 1);
    // The flags go by address, so both zeros need a variable; they are not read afterwards.
    int balloonOnFocus = 0;
    int hideOnKillFocus = 0;
    qx::ui::sendMessage(edit, IFM_SWAPFLAGS, reinterpret_cast<WPARAM>(&balloonOnFocus), qx::ui::toLParam(&hideOnKillFocus));
}

// Takes back the sticky state that Check set and then hides the icon.
void CVelValidEdit::ClearMark()
{
    qx::ui::sendMessage(GetHwnd(), IFM_SETSTICKY, 0);
    qx::ui::sendMessage(GetHwnd(), IFM_SHOW, 0, 0);
}

bool CVelValidEdit::windowProc(QEvent* event)
{
    auto* m = qx::ui::asMessage(event);
    if (!m)
        return CSubclassWnd::windowProc(event);
    switch (m->message) {
    case EM_SETREADONLY: {
        // The base class goes first so that the edit has its new state: Check returns at once
        // while the edit still reads as read-only.
        const bool handled = CSubclassWnd::windowProc(event);
        if (m->wParam)
            ClearMark();
        else
            Check(qx::ui::windowText(GetHwnd()));
        return handled;
    }
    case WM_VEL_VALIDATION: {
        const bool on = m->wParam != 0;
        // Sending the same state twice does nothing. The member is set before Check, which would
        // return at once with the old value.
        if (on != m_bValidate) {
            m_bValidate = on;
            on ? Check(qx::ui::windowText(GetHwnd())) : ClearMark();
        }
        m->handled = true;
        m->result = 0;
        return true;
    }
    default:
        return CSubclassWnd::windowProc(event);
    }
}

bool CVelNIPEdit::Validate(const std::string& text, std::string& caption, std::string& message)
{
    return numberCheck(text, PoprawnyNIP(text, true), "Nieprawidłowy NIP", caption, message);
}

bool CVelPeselEdit::Validate(const std::string& text, std::string& caption, std::string& message)
{
    return numberCheck(text, PoprawnyPESEL(text), "Nieprawidłowy PESEL", caption, message);
}

bool CVelRegonEdit::Validate(const std::string& text, std::string& caption, std::string& message)
{
    return numberCheck(text, PoprawnyREGON(text), "Nieprawidłowy REGON", caption, message);
}

bool CVelMailCheck::Validate(const std::string& text, std::string& caption, std::string& message)
{
    return numberCheck(text, PoprawnyAdresEmail(text), "Nieprawidłowy adres e-mail.", caption, message);
}

bool CVelRBEdit::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event)) {
        if (m->message == WM_VEL_RBCONNECTION) {
            // Stores the connection without a check; an empty number is marked from the next check
            // on.
            m_pConnection = qx::ado::connectionOf(qx::ui::fromLParam<IUnknown>(m->lParam));
            m->handled = true;
            m->result = 0;
            return true;
        }
        if (m->message == WM_VEL_RBOPTION) {
            m_nOption = static_cast<int>(m->wParam);
            m->handled = true;
            m->result = 0;
            return true;
        }
    }
    // Read-only, the checking switch and the rest are handled as for the other edits.
    return CVelValidEdit::windowProc(event);
}

bool CVelRBEdit::Validate(const std::string& text, std::string& caption, std::string& message)
{
    // The form of a number is checked without a connection too; an empty one is wrong only to a
    // dialog that gave the connection, as the others leave a required field to their own check.
    if (!m_pConnection && text.find_first_not_of(' ') == std::string::npos)
        return true;
    // The result picks the message: a last digit of 5 in place of 4 in the test's number gives
    // E_BANK_CHECKSUM and the checksum text.
    const HRESULT hr = CheckBankAccount(text);
    if (SUCCEEDED(hr))
        return true;
    caption = "Uwaga";
    message = BankAccountMessage(hr);
    return false;
}

// These four differ only in the class that validates, and the second argument is not used.
void NipeditSubclassProc(QWidget* window, void*) { hookValidEdit<CVelNIPEdit>(window); }
void PeseleditSubclassProc(QWidget* window, void*) { hookValidEdit<CVelPeselEdit>(window); }
void RegoneditSubclassProc(QWidget* window, void*) { hookValidEdit<CVelRegonEdit>(window); }
void RbeditSubclassProc(QWidget* window, void*) { hookValidEdit<CVelRBEdit>(window); }

} // namespace qx::controls
