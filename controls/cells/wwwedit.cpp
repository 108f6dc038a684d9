/*
 * Turns a line edit into a field with an action button, whose delegate takes the field's text and
 * returns the text to put back. actionEditProc builds the control and hooks it to the window; the
 * button's command and F4 both end in RunAction. With the history on, HookWindow fills the list
 * from the profile, RunAction adds to it in memory, and a choice from it replaces the field's
 * text. The list is written back when the window is destroyed, together with the last text of the
 * field.
 */
#include "controls/cells/wwwedit.h"

#include "controls/cells/cellicons.h"
#include "controls/cells/cellwindow.h"
#include "controls/cells/validedit.h"
#include "controls/core/controlsubclass.h"
#include "controls/core/state.h"
#include "controls/core/themedsubclass.h"
#include "controls/views/infobtn.h"
#include "platform/base/profile.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

namespace qx::controls {

namespace {

constexpr GUID wwwComboGuid = qx::base::guid("{6D2A4E41-3B7C-4F0E-9A5D-2C8B1E7F4A60}");

qx::base::Profile* wwwProfile() { return PldGetProcessState()->m_pProfile.get(); }

template <class Delegate>
void actionEditProc(QWidget* window, CellIcon icon, const char* tip, bool activeWhenReadOnly)
{
    // The delegate is told about the history in its constructor, so the style bit is read once,
    // before anything is hooked.
    const bool history = qx::ui::windowStyle(window) & ES_VELHISTORY;
    auto* edit = new CVelWWWEdit(std::make_unique<Delegate>(history), CellIconPixmap(icon), ACTION_BUTTON_CODE, tip,
                                 activeWhenReadOnly);
    edit->HookWindow(window);
    (new CDefBorderVSSubclass)->HookWindow(window);
    (new CEditSubclass)->HookWindow(window);
    (new CInfoBtnImpl)->HookWindow(window);
}

} // namespace

// The base class is constructed before the list member it is handed, so its constructor must not
// use the list yet. A null tip becomes empty text, because std::string cannot be built from null.
CVelWWWEdit::CVelWWWEdit(std::unique_ptr<CActionDelegate> delegate, const QPixmap& bitmap, UINT code, const char* tip,
                         bool activeWhenReadOnly)
    : CVelBtnEditWithList(m_listDropWnd), m_btnAction(false), m_pDelegate(std::move(delegate)), m_bitmap(bitmap),
      m_nCode(code), m_strTip(tip ? tip : "")
{
    m_btnAction.SetActiveWhenReadOnly(activeWhenReadOnly);
}

CVelWWWEdit::~CVelWWWEdit() { m_listDropWnd.DestroyWindow(); }

std::string CVelWWWEdit::HistorySection() const
{
    // The two parts are joined without a separator, so fields with the same template text and the
    // same delegate class share one history.
    return m_strPrefix + (m_pDelegate ? m_pDelegate->GetClassName() : "");
}

bool CVelWWWEdit::HookWindow(QWidget* window)
{
    // A null window means detach. It must follow the way the control was attached: Install is
    // undone by UnInstall, plain subclassing by a null hook. The text watch captures this object,
    // so it is cut first.
    if (!window) {
        QObject::disconnect(m_textWatch);
        m_btnAction.UnInstall();
        if (m_pDelegate && m_pDelegate->HasHistory()) {
            CVelBtnEditWithList::UnInstall();
            return true;
        }
        return CSubclassWnd::HookWindow(nullptr);
    }
    // The template's text names the history's section; the edit starts empty.
    auto* edit = qobject_cast<QLineEdit*>(window);
    // The prefix has to be taken before LoadHistory runs, because HistorySection builds the
    // section name from it.
    if (edit) {
        m_strPrefix = edit->text().toStdString();
        edit->clear();
    }
    m_btnAction.StdInstall(window, m_bitmap, m_nCode, m_strTip.c_str(), VK_INSERT, false, false, false);
    // Without a history there is nothing to drop down, so the window is only subclassed; no text
    // watch, list or profile entry is set up.
    if (!m_pDelegate || !m_pDelegate->HasHistory())
        return CSubclassWnd::HookWindow(window);
    // The edit is the connection's context, so the watch ends with the edit; the handle is kept
    // for a detach while the edit lives on.
    if (edit)
        m_textWatch = QObject::connect(edit, &QLineEdit::textChanged, edit,
                                       [this](const QString& text) { m_strText = text.toStdString(); });
    const bool result = Install(window, {}, {}, {}, wwwComboGuid, {}, {}, {});
    // The history's list writes in the field's font.
    if (!m_listDropWnd.GetSafeHwnd() && m_listDropWnd.Create(window, GetDropWndStyle(), DROP_WND_CTRLID))
        m_listDropWnd.GetListBox()->setFont(window->font());
    // Entries go straight into the list, so this comes after its creation. The answer is that of
    // Install, whether or not the list could be created.
    LoadHistory();
    return result;
}

bool CVelWWWEdit::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event); m && m->message == WM_VEL_SETACTIONPARAMS) {
        OnSetParams(m->wParam, m->lParam);
        m->handled = true;
        m->result = 0;
        return true;
    }
    // F4 in a disabled field is not consumed here but passed on to the base class.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4 &&
        GetHwnd()->isEnabled()) {
        RunAction();
        return true;
    }
    // The window goes: the text of the field joins the history (the list still stands here).
    if (event->type() == qx::ui::WindowDestroyEvent::eventType())
        SaveHistory();
    return CVelBtnEditWithList::windowProc(event);
}

void CVelWWWEdit::OnCommand(UINT code, UINT id, QWidget* sender)
{
    QWidget* edit = GetHwnd();
    if (!edit->isEnabled()) {
        CVelBtnEditWithList::OnCommand(code, id, sender);
        return;
    }
    // The button reports with the edit itself as sender, the list with another one, so the sender
    // tells the two commands apart.
    if (sender == edit && code == m_nCode) {
        RunAction();
        return;
    }
    if (m_pDelegate && m_pDelegate->HasHistory() && sender != edit && code == DROP_WND_OK) {
        // A negative index means that no row is chosen: the text stays, yet the command counts as
        // handled.
        const int selected = m_listDropWnd.GetCurSel();
        if (selected >= 0)
            qx::ui::setWindowText(edit, m_listDropWnd.GetText(selected));
        return;
    }
    CVelBtnEditWithList::OnCommand(code, id, sender);
}

void CVelWWWEdit::OnSetParams(WPARAM params, LPARAM text)
{
    // Only the high word decides here: 0x00010000 turns the button on in a read-only field,
    // 0x00000001 does not. The delegate below gets the whole value.
    m_btnAction.SetActiveWhenReadOnly(HIWORD(params) != 0);
    if (m_pDelegate)
        m_pDelegate->SetParams(params, text ? qx::ui::fromLParam<const char>(text) : nullptr);
}

void CVelWWWEdit::RunAction()
{
    QWidget* edit = GetHwnd();
    const std::string text = qx::ui::windowText(edit);
    // A refusal by the delegate leaves both the text and the history as they were.
    if (!m_pDelegate || !m_pDelegate->CanExecute(text))
        return;
    const std::string result = m_pDelegate->Execute(edit, text);
    qx::ui::setWindowText(edit, result);
    if (m_pDelegate->HasHistory())
        Remember(result);
}

void CVelWWWEdit::Remember(const std::string& text)
{
    // A text already in the list keeps its place; it is not moved to the top.
    if (text.empty() || m_listDropWnd.FindStringExact(text) >= 0)
        return;
    m_listDropWnd.InsertString(0, text);
    // One insertion can exceed the limit by one at most: with 16 rows, index 15 is the last and so
    // the oldest one.
    if (m_listDropWnd.GetCount() > ACTION_HISTORY_SIZE)
        m_listDropWnd.DeleteString(ACTION_HISTORY_SIZE);
}

void CVelWWWEdit::LoadHistory()
{
    qx::base::Profile* store = wwwProfile();
    if (!store)
        return;
    const std::string section = HistorySection();
    qx::ui::guarded(GetHwnd(), [&] {
        // Keys run from "0" to "14", the newest first, in the order SaveHistory writes them. Empty
        // entries are skipped, so gaps close up.
        for (int i = 0; i < ACTION_HISTORY_SIZE; ++i) {
            const std::string entry = store->readString(section, std::to_string(i));
            if (!entry.empty())
                m_listDropWnd.AddString(entry);
        }
    });
}

void CVelWWWEdit::SaveHistory()
{
    qx::base::Profile* store = wwwProfile();
    // Fields without a history come here too when their window is destroyed, and must write
    // nothing.
    if (!store || !m_pDelegate || !m_pDelegate->HasHistory())
        return;
    // A text that was typed but never run through the action enters the history here.
    Remember(m_strText);
    const std::string section = HistorySection();
    qx::ui::guarded(GetHwnd(), [&] {
        qx::base::Profile::Batch batch(*store);
        const int count = std::min(m_listDropWnd.GetCount(), ACTION_HISTORY_SIZE);
        for (int i = 0; i < count; ++i)
            store->writeString(section, std::to_string(i), m_listDropWnd.GetText(i));
        batch.commit();
    });
}

void WwweditSubclassProc(QWidget* window, void*) { actionEditProc<CWWWDelegate>(window, CellIcon::www, "Otwórz", true); }
void MaileditSubclassProc(QWidget* window, void*)
{
    actionEditProc<CMailDelegate>(window, CellIcon::mail, "Wyślij", true);
    (new CVelMailCheck)->HookWindow(window);
}
void FoldereditSubclassProc(QWidget* window, void*)
{
    actionEditProc<CFolderDelegate>(window, CellIcon::folder, "Wybierz folder", false);
}
void FileeditSubclassProc(QWidget* window, void*)
{
    actionEditProc<CFileDelegate>(window, CellIcon::file, "Wybierz plik", false);
}

} // namespace qx::controls
