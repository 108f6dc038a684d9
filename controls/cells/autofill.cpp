/*
 * Completes what is typed into an edit from the rows of a recordset, whose first column holds the
 * id and second the text, and keeps the id of the row found in m_vID. A key reaches the edit
 * first; then ProcessUserKey filters the rows by the text before the caret, writes in the first
 * match and takes its id. The drop list shows the same filtered rows, and both dictionary buttons
 * end in TakeChoice. These paths share the recordset's filter and current row, so each must set
 * them before reading. Both Init calls belong before Install, which reads what they stored.
 */
#include "controls/cells/autofill.h"

#include "controls/cells/cellwindow.h"
#include "controls/core/findinrs.h"
#include "platform/ado/error.h"
#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace qx::controls {

namespace {

// Fills the combo place in the call of CVelBtnEdit::Install when the list is wanted; no object is
// created from it here.
constexpr GUID autofillComboGuid = qx::base::guid("{9E3B27C5-0D41-4C8A-B7F2-5A16E0C93D84}");

// Reads the second column of the current row, so the recordset must stand on one. A null or empty
// value gives an empty text.
std::string rowText(qx::ado::Recordset& rs)
{
    const qx::com::Variant value = rs.fields().item(1L).value();
    return value.isNull() || value.isEmpty() ? std::string() : value.toText();
}

// The criterion value of the rows whose text begins with `text`: the text in quotes, its own
// quotes doubled so that it stays one value, then the wildcard.
std::string quotedPrefix(const std::string& text)
{
    // For example, O'N becomes 'O''N%'.
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c;
        if (c == '\'')
            quoted += c;
    }
    return quoted + "%'";
}

} // namespace

CVelAutoFill::CVelAutoFill() : CVelBtnEditWithList(m_listDropWnd), m_flgWnd(m_hEdit)
{
    SetAutoDelete(false);
    m_pFlgWnd = &m_flgWnd;
}

CVelAutoFill::~CVelAutoFill()
{
    // The pointer to the embedded m_flgWnd is dropped while that member still exists.
    m_pFlgWnd = nullptr;
    m_listDropWnd.DestroyWindow();
}

// The rows are checked before anything is stored, so a failed call leaves the earlier rows, host
// and mode in place.
bool CVelAutoFill::Init(IFlgDataFactory* factory, IDispatch* recordset, bool combo)
{
    auto rows = qx::ado::recordsetOf(recordset);
    if (!rows)
        return false;
    m_pRecordset = std::move(rows);
    m_host.SetFactory(factory);
    m_bCombo = combo;
    return true;
}

// A GUID_NULL means that there is no such button. The values reach the buttons only through
// Install, so a later change of the GUIDs does not alter buttons already installed.
void CVelAutoFill::Init(const GUID& add, const qx::com::Variant& addParam, const GUID& list,
                        const qx::com::Variant& listParam)
{
    m_guidAdd = add;
    m_guidList = list;
    m_vAddParam = addParam;
    m_vListParam = listParam;
}

void CVelAutoFill::HideAddBtn()
{
    // The flag is kept because Install calls this method again once the buttons are there, so that
    // a wish to hide one outlasts the installation.
    m_bHideAddBtn = true;
    if (m_guidAdd != GUID_NULL)
        ButtonOf(add).SetVisible(false);
}

void CVelAutoFill::HideListBtn()
{
    m_bHideListBtn = true;
    if (m_guidList != GUID_NULL)
        ButtonOf(list).SetVisible(false);
}

bool CVelAutoFill::Install(QWidget* edit)
{
    if (!m_host || !edit)
        return false;
    if (!CVelBtnEdit::Install(edit, m_guidAdd, m_guidList, GUID_NULL, m_bCombo ? autofillComboGuid : GUID_NULL, GUID_NULL,
                              GUID_NULL, GUID_NULL))
        return false;
    // Set only after the base class has accepted the edit; the methods that read or write the text
    // work through m_hEdit.
    m_hEdit = edit;
    if (m_bHideAddBtn)
        HideAddBtn();
    if (m_bHideListBtn)
        HideListBtn();
    if (m_bCombo) {
        // An existing list window is kept on a second Install, but it takes the font of the edit
        // each time.
        if (!m_listDropWnd.GetSafeHwnd())
            m_listDropWnd.Create(edit, GetDropWndStyle(), DROP_WND_CTRLID);
        if (QListWidget* list = m_listDropWnd.GetListBox())
            list->setFont(edit->font());
    }
    return true;
}

// Without rows both FilterList forms return false and FillComboFromList does nothing, so a late
// call finds nothing to work on.
void CVelAutoFill::UnInstall()
{
    m_pRecordset.reset();
    m_host.SetFactory(nullptr);
    CVelBtnEditWithList::UnInstall();
}

// Leaves the recordset showing the rows that begin with the text and counts them; an empty text
// sets an empty filter, which lifts the restriction. False means that there are no rows to search
// at all, which is different from a count of 0.
bool CVelAutoFill::FilterList(const std::string& text, long& count)
{
    if (!m_pRecordset)
        return false;
    const std::string field = "[" + m_pRecordset->fields().item(1L).name() + "]";
    try {
        m_pRecordset->setFilter(qx::com::Variant(text.empty() ? std::string() : field + " like " + quotedPrefix(text)));
    } catch (const qx::ado::DbException&) {
        // A wildcard typed inside the text makes no pattern the provider takes: no row begins so.
        m_pRecordset->setFilter(qx::com::Variant(field + " < '' AND " + field + " > ''"));
    }
    count = m_pRecordset->recordCount();
    return true;
}

// Replaces any text filter by one on the id, such as "[Id]=17", and tells whether a row is left.
// The filter stays until the next search sets another.
bool CVelAutoFill::FilterList(long id)
{
    if (!m_pRecordset)
        return false;
    m_pRecordset->setFilter(
        qx::com::Variant("[" + m_pRecordset->fields().item(0L).name() + "]=" + std::to_string(id)));
    return !(m_pRecordset->bof() && m_pRecordset->eof());
}

// Takes the first filtered row's text into m_strText and, in combo mode, lists all filtered rows
// with their ids as item data. If no row is left, m_strText keeps its old content, so callers make
// sure of a match first where they use it. After the loop the recordset stands past its last row.
void CVelAutoFill::FillComboFromList()
{
    if (!m_pRecordset)
        return;
    if (m_listDropWnd.GetSafeHwnd())
        m_listDropWnd.ResetContent();
    if (m_pRecordset->bof() && m_pRecordset->eof())
        return;
    m_pRecordset->moveFirst();
    m_strText = rowText(*m_pRecordset);
    if (!m_bCombo)
        return;
    for (; !m_pRecordset->eof(); m_pRecordset->moveNext())
        m_listDropWnd.AddString(rowText(*m_pRecordset),
                                m_pRecordset->fields().item(0L).value().converted(VT_I4).get<VT_I4>());
    m_listDropWnd.SetCurSel(0);
}

void CVelAutoFill::GetSel(int& start, int& end) const
{
    start = end = 0;
    const QLineEdit* edit = qobject_cast<QLineEdit*>(m_hEdit);
    if (!edit)
        return;
    // Without a selection both ends are the caret position.
    if (!edit->hasSelectedText()) {
        start = end = edit->cursorPosition();
        return;
    }
    start = edit->selectionStart();
    end = edit->selectionEnd();
}

void CVelAutoFill::SetSel(int start, int end, bool noScroll)
{
    QLineEdit* edit = qobject_cast<QLineEdit*>(m_hEdit);
    if (!edit)
        return;
    // A negative start removes the selection, while a negative end or one past the text means the
    // end of the text.
    if (start < 0) {
        edit->deselect();
        return;
    }
    const int length = static_cast<int>(edit->text().size());
    if (end < 0 || end > length)
        end = length;
    start = std::min(start, length);
    // The edit always shows its caret: left where it is not in view, the caret would scroll the
    // text, so it stands at the end of the selection that is in view.
    if (noScroll) {
        const QRect inside = edit->rect().adjusted(edit->textMargins().left() + 2, 0, -edit->textMargins().right() - 2, 0);
        const int first = edit->cursorPositionAt(QPoint(inside.left(), inside.center().y()));
        const int last = edit->cursorPositionAt(QPoint(inside.right(), inside.center().y()));
        if ((end < first || end > last) && start >= first && start <= last) {
            // A negative length selects backwards and leaves the caret at the start: 2 to 40
            // becomes setSelection(40, -38) with the caret at 2.
            edit->setSelection(end, start - end);
            return;
        }
    }
    edit->setSelection(start, end - start);
}

// Writes the whole row text and selects it from start on, so that the next typed character
// replaces the completion. After "Wa" is typed, "Warszawa" appears with its last six letters
// selected. A start equal to the length selects nothing and puts the caret at the end.
void CVelAutoFill::AutoFillText(int start, const std::string& found)
{
    QLineEdit* edit = qobject_cast<QLineEdit*>(m_hEdit);
    const QString text = QString::fromStdString(found);
    edit->setText(text);
    edit->setSelection(start, static_cast<int>(text.size()) - start);
    m_bAutoFilled = true;
}

void CVelAutoFill::ProcessUserKey()
{
    QLineEdit* edit = qobject_cast<QLineEdit*>(m_hEdit);
    const QString text = edit->text();
    if (text.isEmpty()) {
        m_listDropWnd.Hide();
        return;
    }
    // Only the text before the selection or the caret is searched for; what follows it is either
    // an earlier completion or gets replaced by the match.
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const bool selection = edit->hasSelectedText();
    long count = 0;
    const bool filtered = FilterList(text.left(start).toStdString(), count);
    if (filtered && m_bCombo)
        m_listDropWnd.ResetContent();
    if (!filtered)
        return;
    if (count > 0) {
        FillComboFromList();
        AutoFillText(start, m_strText);
        // In combo mode filling the list has moved the recordset past its end, so it must return
        // to the first row, the one whose text was just written, before the id is read.
        m_pRecordset->moveFirst();
        SetIDInternal(m_pRecordset->fields().item(0L).value());
        if (m_bCombo) {
            if (m_listDropWnd.GetCount() > 0) {
                if (!m_listDropWnd.IsWindowVisible())
                    m_listDropWnd.Show();
            } else {
                m_listDropWnd.Hide();
            }
        }
        return;
    }
    m_listDropWnd.Hide();
    // No row begins so: a completed part still selected goes, the typed text stays.
    if (m_bAutoFilled && selection)
        edit->setText(text.left(start));
    // The typed text belongs to no row, so the id goes as well.
    m_bAutoFilled = false;
    SetIDNull();
}

// EN_IDCHANGED is sent only for a real change, and after the new id is stored, so its receiver can
// already read it. Values that cannot be compared count as different.
void CVelAutoFill::SetIDInternal(const qx::com::Variant& id)
{
    if (qx::com::exactlyEqual(id, m_vID).value_or(false))
        return;
    m_vID = id;
    SendNotification(EN_IDCHANGED);
}

// Looks up only ids of type VT_I4. For any other type, or an id without a row, m_strText is
// cleared first, as otherwise the text of an earlier row would be shown.
void CVelAutoFill::SetWindowTextFromID()
{
    if (m_vID.vt() == VT_I4 && FilterList(static_cast<long>(m_vID.get<VT_I4>())))
        FillComboFromList();
    else
        m_strText.clear();
    qx::ui::setWindowText(m_hEdit, m_strText);
    m_bAutoFilled = false;
}

// Sets the id directly and not through SetIDInternal, so this call does not itself send
// EN_IDCHANGED.
void CVelAutoFill::SetText(const qx::com::Variant& id)
{
    m_vID = id;
    SetWindowTextFromID();
}

bool CVelAutoFill::windowProc(QEvent* event)
{
    // OnKey passes the keys it handles to the base class itself; returning here keeps them from
    // being applied twice.
    if (event->type() == QEvent::KeyPress && OnKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::KeyRelease && OnKeyUp(static_cast<QKeyEvent*>(event)))
        return true;
    return CVelBtnEditWithList::windowProc(event);
}

// Esc is taken here only while the text is a completion; otherwise the base class gets it.
bool CVelAutoFill::OnKeyUp(QKeyEvent* key)
{
    if (key->key() != Qt::Key_Escape || !m_bAutoFilled)
        return false;
    m_listDropWnd.Hide();
    return true;
}

void CVelAutoFill::HandleVK_DELETE(QKeyEvent* key)
{
    // The edit deletes first. What remains is no longer the completed row, so its id is dropped
    // afterwards.
    CVelBtnEditWithList::windowProc(key);
    SetIDNull();
    m_bAutoFilled = false;
}

// Settles a completion. The list's current row is taken when there are several rows or the added
// part is still selected; otherwise the edit's own text is set again, which removes the selection
// and moves the caret to the end.
void CVelAutoFill::HandleVK_RETURN()
{
    QLineEdit* edit = qobject_cast<QLineEdit*>(m_hEdit);
    if (!m_bAutoFilled || !edit)
        return;
    const int count = m_listDropWnd.GetSafeHwnd() ? m_listDropWnd.GetCount() : 0;
    const int selected = count > 0 ? m_listDropWnd.GetCurSel() : -1;
    if (selected >= 0 && (count > 1 || edit->hasSelectedText()))
        edit->setText(QString::fromStdString(m_listDropWnd.GetText(selected))); // the caret at its end
    else
        edit->setText(edit->text());
    m_bAutoFilled = false;
    if (m_listDropWnd.IsWindowVisible())
        m_listDropWnd.Hide();
}

bool CVelAutoFill::OnKey(QKeyEvent* key)
{
    QWidget* edit = GetHwnd();
    if (!edit->isEnabled() || IsReadOnlyWindow(edit))
        return false;
    if (key->key() == Qt::Key_Delete && m_bAutoFilled) {
        HandleVK_DELETE(key);
        return true;
    }
    // Once a row has been taken from the list, Up and Down are swallowed here.
    if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && m_bListChosen)
        return true;
    const bool character = !key->text().isEmpty() && key->text()[0].isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // A Ctrl character (paste, cut, undo) is typed too; the dialog keeps Tab, Enter and Esc.
    const bool control = !character && !key->text().isEmpty() && (key->modifiers() & Qt::ControlModifier) &&
                         !(key->modifiers() & Qt::AltModifier);
    if (!character && !control && key->key() != Qt::Key_Backspace)
        return false;
    // The character goes to the edit first; then the rows are searched for what is typed.
    const QString before = qobject_cast<QLineEdit*>(edit)->text();
    CVelBtnEditWithList::windowProc(key);
    // Backspace starts no new search: it would put the completion just removed straight back.
    if (key->key() == Qt::Key_Backspace)
        SetIDNull();
    else if (character || qobject_cast<QLineEdit*>(edit)->text() != before)
        ProcessUserKey(); // a Ctrl key that left the text as it was (copy, select all) completes nothing anew
    return true;
}

void CVelAutoFill::OnCommand(UINT code, UINT id, QWidget* sender)
{
    CVelBtnEditWithList::OnCommand(code, id, sender);
    // Only the drop window's confirmation or a double click in its list chooses a row; the edit's
    // own notifications end here.
    if (sender == GetHwnd() || id != DROP_WND_CTRLID || (code != DROP_WND_OK && code != LBN_DBLCLK))
        return;
    const int selected = m_listDropWnd.GetCurSel();
    if (selected < 0)
        return;
    const std::string text = m_listDropWnd.GetText(selected);
    // With the start at the end of the text nothing is selected, since the whole text was chosen
    // and no part of it is a guess.
    AutoFillText(static_cast<int>(QString::fromStdString(text).size()), text);
    SetIDInternal(qx::com::Variant(static_cast<std::int32_t>(m_listDropWnd.GetItemData(selected))));
    m_bListChosen = true;
}

void CVelAutoFill::OnBtnCombo()
{
    // The rows are searched anew only when the list is about to open, by the whole text of the
    // edit and not just the part before the caret.
    if (!m_listDropWnd.IsWindowVisible()) {
        m_listDropWnd.ResetContent();
        long count = 0;
        FilterList(qx::ui::windowText(m_hEdit), count);
        FillComboFromList();
    }
    CVelBtnEditWithList::OnBtnCombo();
}

void CVelAutoFill::OnBtnList()
{
    CVelBtnEditWithList::OnBtnList();
    ShowDictWnd();
}

void CVelAutoFill::OnBtnAdd()
{
    CVelBtnEditWithList::OnBtnAdd();
    AddDictItem();
}

// Takes over a row picked or added in a dictionary. A row missing from the recordset is added with
// its id and text. The id comes last, so whoever receives EN_IDCHANGED finds the text and the rows
// already up to date.
void CVelAutoFill::TakeChoice(const qx::com::Variant& id, const std::string& text)
{
    m_bAutoFilled = false;
    QLineEdit* edit = qobject_cast<QLineEdit*>(m_hEdit);
    edit->setText(QString::fromStdString(text));
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
    // Later searches find the row among the caller's rows as their filter shows them now.
    if (m_pRecordset && !id.isNull() && FindInRs(m_pRecordset, qx::com::Variant(std::int32_t(0)), id) != S_OK) {
        m_pRecordset->addNew();
        m_pRecordset->fields().item(0L).setValue(id);
        m_pRecordset->fields().item(1L).setValue(qx::com::Variant(text));
        m_pRecordset->update();
    }
    SetIDInternal(id);
}

// Creates the dictionary object, lets it select its rows and opens its view with the edit as the
// owner window. Only S_OK brings a choice, read from the row on which the lookup's recordset
// stands; another success code leaves the edit as it was, and a failure is shown as a tip.
long CVelAutoFill::ShowDictWnd()
{
    m_listDropWnd.Hide();
    const WaitCursor wait;
    const FocusKeeper focus;
    qx::com::ComPtr<IUnknown> object;
    HRESULT hr = object.createInstance(m_guidList);
    if (FAILED(hr))
        return m_host.Tip(GetHwnd(), hr, nullptr, GUID_NULL, "Błąd");
    auto lookup = object.tryAs<IFlgLookup>(&hr);
    if (!lookup) // still a failure to make the lookup: told as the creation's
        return m_host.Tip(GetHwnd(), hr, nullptr, GUID_NULL, "Błąd");
    hr = lookup->Select(m_host.Factory(), m_vListParam);
    if (FAILED(hr))
        return m_host.Tip(GetHwnd(), hr, lookup.get(), IFlgLookup::iid, "Błąd");
    auto view = lookup.as<IFlgView>();
    hr = view->Create(m_pFlgWnd.get(), m_host.Instance().get());
    // The focus goes back before the choice is written into the edit and its change is announced.
    focus.Restore();
    if (hr == S_OK) {
        qx::com::ComPtr<IDispatch> rows;
        qx::com::check(lookup->GetRecordset(rows.put()), lookup.get(), IFlgLookup::iid);
        if (auto rs = qx::ado::recordsetOf(rows.get()))
            TakeChoice(rs->fields().item(0L).value(), OneLine(rowText(*rs)));
    } else if (FAILED(hr)) {
        m_host.Tip(GetHwnd(), hr, view.get(), IFlgView::iid, "Błąd");
    }
    return hr;
}

long CVelAutoFill::AddDictItem()
{
    m_listDropWnd.Hide();
    qx::com::ComPtr<IUnknown> entry;
    const HRESULT hr = NewDictionaryEntry(m_host, GetHwnd(), m_guidAdd, m_vAddParam, "Błąd", entry);
    // Only S_OK means that there is an entry to take over; its key and name then go the same way
    // as a choice from the dictionary window.
    if (hr == S_OK) {
        qx::com::Variant key;
        std::string name;
        EntryKeyAndName(entry.get(), key, name);
        TakeChoice(key, name);
    }
    return hr;
}

} // namespace qx::controls
