/*
 * Runs a type-ahead field that finds dictionary entries for the typed text and keeps the chosen
 * entry's identifier beside it. A key that changes the text starts a timer; when it fires, Search
 * fills the drop-down list through a fresh search object, and Locate turns the picked row into
 * text and identifier. The dictionary's own windows, opened by buttons or Shift+F2, set the same
 * two values. m_strText holds the last text the code knows of, so a difference from the field
 * means the user has changed it; m_vID is null while the text stands for no entry. Both Init
 * methods have to run before Install, which needs the factory and the button GUIDs.
 */
#include "controls/cells/sensesub.h"

#include "controls/cells/cellwindow.h"
#include "controls/core/errorinfo.h"
#include "controls/core/windowhelpers.h"
#include "platform/ado/com_objects.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/standardprocedure.h"
#include "platform/ui/timer.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace qx::controls {

namespace {

// GetIDEx answers with this smallest 32-bit integer for an empty field, to tell it from null,
// which means a text without an entry.
constexpr std::int32_t noValue = static_cast<std::int32_t>(0x80000000);
// The field's answer to WM_GETDLGCODE with the focus: arrows, all keys, has-set-sel, characters.
constexpr LRESULT focusedDlgCode = 0x8D;

// Null and empty database values both become an empty string, so callers need no test of their
// own.
std::string columnText(qx::ado::Recordset& rs, long index)
{
    const qx::com::Variant value = rs.fields().item(index).value();
    return value.isNull() || value.isEmpty() ? std::string() : value.toText();
}

long fieldLong(qx::ado::Recordset& rs, long index)
{
    return rs.fields().item(index).value().converted(VT_I4).get<VT_I4>();
}

} // namespace

// Replaces each "\r\n" by one space: "A\r\nB" becomes "A B". A lone '\r' or '\n' stays, and
// DrawLine relies on '\n' as the separator of columns.
std::string OneLine(const std::string& text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            result += ' ';
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// ---- CUtOleWindow, CVelFlgWndPart

HRESULT CUtOleWindow::GetWindow(QWidget** window) const
{
    if (!window)
        return E_INVALIDARG;
    *window = m_rhWnd;
    // S_OK says only that the pointer was written; the window itself is not tested.
    return S_OK;
}

HRESULT CVelFlgWndPart::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    if (iid == IID_IUnknown || iid == IOleWindow::iid || iid == IFlgWnd::iid) {
        *object = static_cast<IFlgWnd*>(this);
        // The caller receives a counted reference and has to release it, as COM requires.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// ---- CVelSenseSub

CVelSenseSub::CVelSenseSub() : CVelBtnEditWithList(m_listDropWnd), m_flgWnd(m_hEdit)
{
    SetAutoDelete(false);
    // Until SetFlgWnd names another window, the dictionary's view is given this object's own
    // member.
    m_pFlgWnd = &m_flgWnd;
}

CVelSenseSub::~CVelSenseSub()
{
    KillTimer();
    // The reference to m_flgWnd is dropped while that member still exists, whatever the order in
    // which the members are destroyed.
    m_pFlgWnd = nullptr;
    m_listDropWnd.DestroyWindow();
}

// Fails only for a null factory and then leaves the earlier settings untouched.
bool CVelSenseSub::Init(IFlgDataFactory* factory, const CLSID& sense, long maxRows, const qx::com::Variant& context)
{
    if (!factory)
        return false;
    m_host.SetFactory(factory);
    m_clsidSense = sense;
    m_nMaxRows = maxRows;
    m_vSenseParam = context;
    return true;
}

// Only stores the identifiers. Install hands the button GUIDs to the base class, so a later change
// here does not reach buttons already installed.
void CVelSenseSub::Init(const CLSID& object, const GUID& add, const qx::com::Variant& addParam, const GUID& list,
                        const qx::com::Variant& listParam, const GUID& edit, const GUID& show)
{
    m_clsidObject = object;
    m_guidAdd = add;
    m_guidList = list;
    m_guidEdit = edit;
    m_guidShow = show;
    m_vAddParam = addParam;
    m_vListParam = listParam;
}

bool CVelSenseSub::Install(QWidget* edit)
{
    if (!m_host || !edit)
        return false;
    if (!CVelBtnEdit::Install(edit, m_guidAdd, m_guidList, GUID_NULL, GUID_NULL, m_guidEdit, m_guidShow, GUID_NULL))
        return false;
    m_hEdit = edit;
    // The flags may have been set before there was an edit, so the hiding is repeated now that the
    // buttons are installed.
    if (m_bHideAddBtn)
        HideAddBtn();
    if (m_bHideListBtn)
        HideListBtn();
    if (m_bHideEditBtn)
        HideEditBtn();
    if (m_bHideShowBtn)
        HideShowBtn();
    // The list window is created once; a repeated Install keeps the existing one and only renews
    // its font.
    if (!m_listDropWnd.GetSafeHwnd())
        m_listDropWnd.Create(edit, GetDropWndStyle(), DROP_WND_CTRLID);
    if (QListWidget* list = m_listDropWnd.GetListBox())
        list->setFont(edit->font());
    return true;
}

void CVelSenseSub::UnInstall()
{
    // The timer is stopped first, while the edit it belongs to is still known. Without the
    // factory, Install refuses until Init has supplied one again.
    KillTimer();
    m_host.SetFactory(nullptr);
    CVelBtnEditWithList::UnInstall();
}

bool CVelSenseSub::Done()
{
    m_vSenseParam = qx::com::Variant::null();
    // From here on ShowDictWnd passes a null window to the view, unless SetFlgWnd sets one.
    m_pFlgWnd = nullptr;
    return true;
}

// The flag is set even if the GUID is null and no button is touched.
void CVelSenseSub::HideButton(Button button, const GUID& guid, bool& flag)
{
    flag = true;
    if (guid != GUID_NULL)
        ButtonOf(button).SetVisible(false);
}

// Only ever widens the list: at a width of 300 a request for 250 changes nothing, while one for
// 400 sets 400.
void CVelSenseSub::SetMinWidth(int width)
{
    if (width > m_listDropWnd.GetWidth())
        m_listDropWnd.SetWidth(width);
}

void CVelSenseSub::SetFlgWnd(IFlgWnd* window) { m_pFlgWnd = window; }

// Sorting makes the list's order differ from that of the rows. An item is therefore matched to its
// row by the identifier stored with it, not by its index.
DWORD CVelSenseSub::GetDropWndStyle() const { return CVelBtnEditWithList::GetDropWndStyle() | LBS_SORT; }

// Has three outcomes: the chosen entry's identifier, null for text that belongs to no entry, and
// noValue for an empty field or when no edit or host is set.
qx::com::Variant CVelSenseSub::GetIDEx() const
{
    if (m_vID.vt() == VT_I4)
        return m_vID;
    if (m_hEdit && !qx::ui::windowText(m_hEdit).empty() && m_host)
        return qx::com::Variant::null();
    return qx::com::Variant(noValue);
}

void CVelSenseSub::SetIDInternal(const qx::com::Variant& id)
{
    // An unchanged identifier sends no notification. A comparison without a result counts as a
    // change.
    if (qx::com::exactlyEqual(id, m_vID).value_or(false))
        return;
    // Stored before the notification, so that a handler asking for the identifier gets the new
    // one.
    m_vID = id;
    SendNotification(EN_IDCHANGED);
}

void CVelSenseSub::SetTextInternal(const std::string& text)
{
    if (!m_hEdit)
        return;
    qx::ui::sendMessage(m_hEdit, WM_SETTEXT, 0, qx::ui::toLParam(text.c_str()));
    // With everything selected, the next typed character replaces the whole text.
    if (auto* line = qobject_cast<QLineEdit*>(m_hEdit.data()))
        line->selectAll();
}

void CVelSenseSub::SetText(const qx::com::Variant& id)
{
    // Assigned directly and not through SetIDInternal, so an identifier set this way sends no
    // EN_IDCHANGED.
    m_vID = id;
    SetWindowTextFromID();
}

void CVelSenseSub::SetWindowTextFromID()
{
    std::string text;
    // Without an integer identifier, or if the entry gives no name, the field is emptied; m_vID
    // keeps its value either way.
    if (m_vID.vt() == VT_I4 && GetText(m_vID.get<VT_I4>(), text))
        m_strText = OneLine(text);
    else
        m_strText.clear();
    SetText(m_strText);
}

// An object that cannot be created throws, while a missing interface or a failed call returns
// false and leaves text unchanged. A null name counts as success with empty text.
bool CVelSenseSub::GetText(long id, std::string& text)
{
    qx::com::ComPtr<IUnknown> object;
    const HRESULT created = object.createInstance(m_clsidObject);
    if (FAILED(created))
        qx::com::throwComError(created);
    auto names = object.tryAs<IFlgText>();
    if (!names)
        return false;
    qx::com::Bstr name;
    if (FAILED(names->GetObjectText(qx::com::Variant(static_cast<std::int32_t>(id)), m_host.Factory(), &name)))
        return false;
    text = name.c_str() ? name.c_str() : "";
    return true;
}

void CVelSenseSub::SetTimer()
{
    // The same timer id is used each time; windowProc compares WM_TIMER with the value kept here.
    m_nTimer = qx::ui::setTimer(m_hEdit, SENSE_TIMER_ID, m_nTimerDelay);
}

void CVelSenseSub::KillTimer()
{
    if (m_nTimer && m_hEdit)
        qx::ui::killTimer(m_hEdit, m_nTimer);
    // Zero also makes windowProc ignore a WM_TIMER that arrives late.
    m_nTimer = 0;
}

// Begins a search for text already in the field, as when typing starts in a grid cell. That text
// becomes the one later keys are compared with, and the former entry is dropped.
void CVelSenseSub::Start()
{
    m_strText = qx::ui::windowText(m_hEdit);
    SetIDNull();
    SetTimer();
}

bool CVelSenseSub::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event)) {
        if (m->message == WM_TIMER) {
            const bool handled = CVelBtnEditWithList::windowProc(event);
            // Tested after the base class has seen the message, so a timer stopped meanwhile
            // starts no search.
            if (m_nTimer && m->wParam == m_nTimer)
                Search(m_bLocateSingle);
            return handled;
        }
        if (m->message == WM_GETDLGCODE)
            return GetDlgCode(*m);
        if (m->message == WM_SETTEXT) // text set by the program never starts a search
            m_strText = m->lParam ? qx::ui::fromLParam<const char>(m->lParam) : "";
        return CVelBtnEditWithList::windowProc(event);
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        if (KeyPressed(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::FocusOut:
        // Stops a pending search, which would otherwise open the list after the focus has gone.
        Clear();
        break;
    case QEvent::ContextMenu:
        // Swallowed, so neither the edit nor the base class shows a context menu.
        return true;
    default:
        break;
    }
    return CVelBtnEditWithList::windowProc(event);
}

bool CVelSenseSub::GetDlgCode(qx::ui::MessageEvent& m)
{
    const bool handled = CVelBtnEditWithList::windowProc(&m);
    // With the focus, Enter and the arrows stay in the field; Tab and Esc work in the dialog.
    const auto key = static_cast<int>(m.wParam);
    if (!GetHwnd()->hasFocus() || key == VK_TAB || key == VK_ESCAPE)
        return handled;
    // The bits are 0x80 + 0x08 + 0x04 + 0x01; the one for Tab, 0x02, is left out, which agrees
    // with the test above.
    m.result = focusedDlgCode;
    m.handled = true;
    return true;
}

// Returns false only for a disabled or read-only field, whose keys windowProc passes on. Otherwise
// the key is finished here, the base class being called from within so that the text can be
// compared afterwards.
bool CVelSenseSub::KeyPressed(QKeyEvent* key)
{
    QWidget* edit = GetHwnd();
    if (!edit->isEnabled() || IsReadOnlyWindow(edit))
        return false;
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key->key() == Qt::Key_F2 && mods == Qt::ShiftModifier) {
        ShowDictWndWithFilter();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // The dialog or grid around a field with a chosen entry gets the Enter; the edit never does.
        if (m_vID.vt() == VT_I4 && edit->parentWidget())
            QCoreApplication::postEvent(edit->parentWidget(), new QKeyEvent(QEvent::KeyPress, key->key(), key->modifiers()));
        // Remembered for the search still to come: if Enter is pressed before the timer fires and
        // just one entry matches, it is taken without showing the list. Any later key that gets
        // past this branch withdraws the wish.
        m_bLocateSingle = true;
        return true;
    }
    m_bLocateSingle = false;
    // Ctrl with a letter (paste, cut, undo) or with Backspace types a control character, whatever
    // text Qt gives it. Shift+Insert pastes as Ctrl+V does: the pasted text is no longer the entry's.
    const bool ctrlCharacter = (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) || key->key() == Qt::Key_Backspace;
    const bool paste = key->key() == Qt::Key_Insert && mods == Qt::ShiftModifier;
    // Ctrl+V and a plain letter count as characters; Ctrl+Home and Alt with a letter do not.
    const bool character =
        paste || (!(mods & Qt::AltModifier) && ((mods & Qt::ControlModifier) ? ctrlCharacter : !key->text().isEmpty()));
    CVelBtnEditWithList::windowProc(key);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
        key->accept(); // the arrows stay in the edit
    const std::string text = qx::ui::windowText(edit);
    if (text != m_strText) {
        SetTimer();
        m_strText = text;
        // The entry is dropped only when the text really changed, and after m_strText is up to
        // date, so that a handler of the notification meets a consistent state.
        if ((character && !m_vID.isNull()) || key->key() == Qt::Key_Delete)
            SetIDNull();
    }
    return true;
}

void CVelSenseSub::Clear()
{
    KillTimer();
    // Catches a change that did not pass through KeyPressed: the identifier must not outlive the
    // text it belongs to.
    if (!m_vID.isNull() && qx::ui::windowText(m_hEdit) != m_strText) {
        m_strText = qx::ui::windowText(m_hEdit);
        SetIDNull();
    }
}

// Works from its own copy of the flag, since the member is cleared at once and serves one search
// only. A single match is taken if asked for, no match hides the list, and anything else shows it
// with the first item selected.
void CVelSenseSub::Search(bool locateSingle)
{
    m_bLocateSingle = false;
    KillTimer();
    m_listDropWnd.ResetContent();
    FillList();
    const int count = m_listDropWnd.GetCount();
    if (count == 1 && locateSingle) {
        Locate(0, static_cast<long>(m_listDropWnd.GetItemData(0)));
    } else if (count == 0) {
        m_listDropWnd.Hide();
    } else {
        m_listDropWnd.SetCurSel(0);
        m_listDropWnd.Show();
    }
}

void CVelSenseSub::FillList()
{
    const std::string text = qx::ui::windowText(m_hEdit);
    // Without text or host no search is made, and the old rows are released so that Locate cannot
    // use them.
    if (text.empty() || !m_host) {
        m_pSenseRs.reset();
        return;
    }
    // A new search object for every search.
    qx::com::ComPtr<IUnknown> object;
    const HRESULT created = object.createInstance(m_clsidSense);
    if (FAILED(created))
        qx::com::throwComError(created);
    HRESULT hr = S_OK;
    auto sense = object.tryAs<IFlgInstynkt>(&hr);
    // A search object lacking the interface is reported as E_POINTER; other errors keep their
    // code.
    if (!sense)
        qx::com::throwComError(hr == E_NOINTERFACE ? E_POINTER : hr);
    sense->Init(m_host.Factory(), m_vSenseParam);
    if (FAILED(sense->Find(text.c_str(), m_nMaxRows)))
        return;
    qx::com::ComPtr<IDispatch> rows;
    qx::com::check(sense->GetRecordset(rows.put()), sense.get(), IFlgInstynkt::iid);
    // The rows are kept after the list is filled, because Locate reads the field's text from them.
    m_pSenseRs = qx::ado::recordsetOf(rows.get());
    if (m_pSenseRs) {
        for (; !m_pSenseRs->eof(); m_pSenseRs->moveNext()) {
            // Column 0 is the identifier, column 1 the text for the field and column 2 the text
            // for the list. AddString returns the place after sorting, so the identifier is
            // attached to the right item; a negative index means nothing was added.
            const int index = m_listDropWnd.AddString(OneLine(columnText(*m_pSenseRs, 2)));
            if (index >= 0)
                m_listDropWnd.GetListBox()->item(index)->setData(Qt::UserRole, static_cast<qlonglong>(fieldLong(*m_pSenseRs, 0)));
        }
    }
    m_listDropWnd.SetCurSel(0);
    if (QListWidget* list = m_listDropWnd.GetListBox())
        list->scrollToTop();
}

void CVelSenseSub::Locate(int index, long id)
{
    qx::ado::Recordset* rs = m_pSenseRs.get();
    // bof and eof together mean an empty set, on which moveFirst would fail.
    if (rs && !(rs->bof() && rs->eof())) {
        // FillList has read the rows to the end, so the search must go back to the start.
        rs->moveFirst();
        // A single item needs no search, as the first row is its own. Otherwise, with a key field
        // named ID and id 42, the condition reads "[ID]=42".
        if (m_listDropWnd.GetCount() > 1)
            rs->find("[" + rs->fields().item(0L).name() + "]=" + std::to_string(id), 0, qx::ado::adSearchForward);
        if (!rs->eof()) {
            // The text is set before the identifier here and below, so that a handler of
            // EN_IDCHANGED already finds the new text in the field.
            m_strText = columnText(*rs, 1);
            SetText(m_strText);
            SetIDInternal(rs->fields().item(0L).value());
            return;
        }
    }
    // Not found among the rows: the list's item still becomes the choice.
    m_strText = m_listDropWnd.GetText(index);
    SetText(m_strText);
    SetIDInternal(qx::com::Variant(static_cast<std::int32_t>(id)));
}

void CVelSenseSub::SelEndOK()
{
    const int selected = m_listDropWnd.GetCurSel();
    // A negative index means nothing is selected, and the field stays as it is.
    if (selected >= 0)
        Locate(selected, static_cast<long>(m_listDropWnd.GetItemData(selected)));
}

void CVelSenseSub::OnCommand(UINT code, UINT id, QWidget* sender)
{
    CVelBtnEditWithList::OnCommand(code, id, sender);
    // Commands of the field itself end with the base class; only those of other senders can be the
    // list's.
    if (sender == GetHwnd())
        return;
    if (code == DROP_WND_OK)
        SelEndOK();
    else if (code == DROP_WND_SELCHANGE)
        SelChanged();
}

// Draws the '\n'-separated parts in columns, the last one taking the remaining width. For x 0,
// width 100 and two columns, the first 40 wide, the cells start at 1 and 41 and are 38 and 57
// wide; rect's left edge ends at 99. Missing parts leave their column blank.
void CVelSenseSub::DrawLine(QPainter& painter, const std::string& text, QRect& rect) const
{
    const QStringList parts = QString::fromStdString(text).split(QLatin1Char('\n'));
    const int count = GetColCount();
    const int end = rect.x() + rect.width() - 1; // the last cell's right edge
    int left = rect.x();
    for (int i = 0; i < count; ++i) {
        const int right = i == count - 1 ? end : left + GetColWidth(i);
        const QRect cell(left + 1, rect.y() + 1, std::max(0, right - left - 2), std::max(0, rect.height() - 2));
        if (i < parts.size())
            painter.drawText(cell, Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignLeft, parts[i]);
        left = right;
    }
    rect.setLeft(left);
}

void CVelSenseSub::OnBtnList()
{
    CVelBtnEditWithList::OnBtnList();
    ShowDictWnd();
}

void CVelSenseSub::OnBtnAdd()
{
    CVelBtnEditWithList::OnBtnAdd();
    AddDictItem();
}

void CVelSenseSub::OnBtnEdit()
{
    CVelBtnEditWithList::OnBtnEdit();
    EditDictItem();
}

void CVelSenseSub::OnBtnShow()
{
    CVelBtnEditWithList::OnBtnShow();
    ShowDictItem();
}

void CVelSenseSub::OnBtnCombo()
{
    // A visible list is kept as it is; a hidden one is filled anew for the present text. With no
    // items the base class is not called.
    if (!m_listDropWnd.IsWindowVisible()) {
        m_listDropWnd.ResetContent();
        FillList();
    }
    if (m_listDropWnd.GetCount() > 0)
        CVelBtnEditWithList::OnBtnCombo();
}

// ---- The dictionary's windows

long CVelSenseSub::ShowDictWndWithFilter()
{
    m_listDropWnd.Hide();
    const std::string filter = qx::ui::windowText(m_hEdit);
    return ShowDictWnd(m_vListParam, filter.c_str());
}

// Returns the view's result: S_OK means an entry was chosen, and another success code leaves text
// and identifier alone.
long CVelSenseSub::ShowDictWnd(const qx::com::Variant& context, const char* filter)
{
    m_listDropWnd.Hide();
    const WaitCursor wait;
    const FocusKeeper focus;
    // One lookup object per dictionary waits in the application's pool between uses.
    auto pool = m_host ? qx::com::ComPtr<IFlgDataFactory>(m_host.Factory()).tryAs<IFlgPool>() : qx::com::ComPtr<IFlgPool>();
    qx::com::ComPtr<IFlgLookup> lookup;
    // Anything but S_OK from the pool means no waiting object, so a new one is created.
    if (!pool || pool->RemoveObject(m_guidList, IFlgLookup::iid, lookup.putVoid()) != S_OK) {
        lookup = nullptr;
        const HRESULT created = lookup.createInstance(m_guidList);
        if (FAILED(created))
            return Tip(created, nullptr, GUID_NULL, "Błąd");
    }
    HRESULT hr = lookup->Select(m_host.Factory(), context);
    // A lookup that fails here or in InitLookup is not put into the pool, so it is not used again.
    if (FAILED(hr))
        return Tip(hr, lookup.get(), IFlgLookup::iid, "Błąd");
    hr = InitLookup(lookup.get());
    if (FAILED(hr))
        return Tip(hr, lookup.get(), IFlgLookup::iid, "Błąd");
    lookup->SetFilter(filter);
    auto view = lookup.as<IFlgView>();
    hr = view->Create(m_pFlgWnd.get(), m_host.Instance().get());
    // SetIDInternal ignores an equal identifier; clearing it first makes choosing the same entry
    // again send a notification too.
    if (hr == S_OK)
        SetIDNull();
    // The lookup goes back to the pool even if the view failed; the local pointer keeps it alive
    // for reading its rows below.
    if (pool)
        pool->AddObject(m_guidList, lookup.get());
    focus.Restore();
    if (hr == S_OK) {
        qx::com::ComPtr<IDispatch> rows;
        qx::com::check(lookup->GetRecordset(rows.put()), lookup.get(), IFlgLookup::iid);
        if (auto rs = qx::ado::recordsetOf(rows.get())) {
            m_strText = OneLine(columnText(*rs, 1));
            SetText(m_strText);
            // The extra fields are stored before the identifier, whose notification may lead a
            // handler to read them.
            SetExtraData(rs->fields());
            SetIDInternal(rs->fields().item(0L).value());
        }
    } else if (FAILED(hr)) {
        Tip(hr, view.get(), IFlgView::iid, "Błąd");
    }
    return hr;
}

long CVelSenseSub::AddDictItem(const qx::com::Variant& context)
{
    m_listDropWnd.Hide();
    qx::com::ComPtr<IUnknown> entry;
    const HRESULT hr = NewDictionaryEntry(m_host, GetHwnd(), m_guidAdd, context, m_host.ProgramName(), entry);
    // Only S_OK yields a new entry to take over; other results go to the caller with the field
    // unchanged.
    if (hr == S_OK)
        OnAddDictItem(entry.get());
    return hr;
}

void CVelSenseSub::OnAddDictItem(IUnknown* object)
{
    qx::com::Variant key;
    // Fills both the key and m_strText from the new object, so the field can show it without a
    // search.
    EntryKeyAndName(object, key, m_strText);
    SetText(m_strText);
    SetIDInternal(key);
}

long CVelSenseSub::EditDictItem()
{
    m_listDropWnd.Hide();
    // S_FALSE tells the caller that no entry is chosen and no window was opened.
    if (m_vID.isNull())
        return S_FALSE;
    const WaitCursor wait;
    const FocusKeeper focus;
    qx::com::ComPtr<IFlgItem> item;
    HRESULT hr = item.createInstance(m_guidEdit);
    if (FAILED(hr))
        return Tip(hr, nullptr, GUID_NULL, "Błąd");
    hr = item->Load(m_host.Factory(), m_vID);
    if (FAILED(hr))
        return Tip(hr, item.get(), IFlgItem::iid, "Błąd");
    // The item is loaded and switched to editing before its view opens; a failure in either step
    // ends the call with a message and no window.
    hr = item->Edit();
    if (FAILED(hr))
        return Tip(hr, item.get(), IFlgItem::iid, "Błąd");
    auto view = item.as<IFlgItemView>();
    hr = view->Edit(nullptr, m_host.Instance().get());
    focus.Restore();
    if (hr == S_OK) {
        qx::com::Bstr name;
        item.as<IFlgText>()->GetText(0, &name);
        m_strText = OneLine(name.c_str() ? name.c_str() : "");
        SetText(m_strText); // renamed: the identifier stays, nobody is told
    } else if (FAILED(hr)) {
        Tip(hr, view.get(), IFlgItemView::iid, "Błąd");
    }
    return hr;
}

// Follows EditDictItem but never calls the item's Edit, and leaves the field's text alone since
// showing is not meant to rename the entry.
long CVelSenseSub::ShowDictItem()
{
    m_listDropWnd.Hide();
    if (m_vID.isNull())
        return S_FALSE;
    const WaitCursor wait;
    const FocusKeeper focus;
    qx::com::ComPtr<IFlgItem> item;
    HRESULT hr = item.createInstance(m_guidEdit);
    if (FAILED(hr))
        return Tip(hr, nullptr, GUID_NULL, "Błąd");
    hr = item->Load(m_host.Factory(), m_vID);
    if (FAILED(hr))
        return Tip(hr, item.get(), IFlgItem::iid, "Błąd");
    auto view = item.as<IFlgItemView>();
    hr = view->Show(nullptr, m_host.Instance().get());
    focus.Restore();
    if (FAILED(hr))
        Tip(hr, view.get(), IFlgItemView::iid, "Błąd");
    return hr;
}

} // namespace qx::controls
