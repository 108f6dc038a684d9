/*
 * Shows the rows of a lookup and turns OK into a pick. The constructor registers the dialog with
 * the lookup, SubclassControls makes the list, and HandleOK passes the grid's current row to
 * AddPickedRow, closing the dialog only when there is no receiver. Change notices enter through
 * RefreshOrQueue, which hands them to OnRefresh at once or stores them until the lookup calls
 * FlushRefreshQueue.
 */
#include "framework/plugin/service/lookupdlg.h"

#include "controls/core/errorinfo.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/ui/window.h"

#include <algorithm>


namespace qx::flg {

CFlgLookupDlg::CFlgLookupDlg(CComFlgLookup* lookup, UINT templateId, QWidget* parent)
    : CFlgDialog(templateId, parent), m_pLookup(lookup)
{
    if (IFlgInstance* instance = lookup->Instance()) {
        qx::com::ComPtr<IFlgSkin> skin;
        instance->QueryInterface(IFlgSkin::iid, skin.putVoid());
        SetSkin(skin);
    }
    SetSelectText(lookup->Filter().c_str());
    lookup->SetDialog(this);
}

// The lookup holds a plain pointer to the dialog, so it must be cleared here; the lookup in turn
// has to outlive the dialog.
CFlgLookupDlg::~CFlgLookupDlg() { m_pLookup->SetDialog(nullptr); }

void CFlgLookupDlg::SetSelectText(const char* text) { m_strSelect = text ? text : ""; }

qx::controls::CListCnt* CFlgLookupDlg::CreateList()
{
    auto* list = new qx::controls::CRecordListCnt(this, ListColumns());
    if (!list->CreateInPlaceOf(ListControlId(), [this] { return ListRows(); }, m_pLookup->Instance())) {
        // The caller gets null and leaves m_pList empty, which is why the other methods check it
        // before use.
        delete list;
        return nullptr;
    }
    return list;
}

void CFlgLookupDlg::SubclassControls()
{
    m_pList = CreateList();
    // The dialog still opens, without a list.
    if (!m_pList) return;
    // A double click on a row (and Enter) works as OK.
    m_pList->SetIDDefaultAction(IDOK);
    if (const char* select = GetSelectParams()) {
        m_pList->SetSelectParams({select});
        m_pList->ShowSelectDlg(m_strSelect.c_str());
    }
}

void CFlgLookupDlg::RefreshList()
{
    if (auto* records = dynamic_cast<qx::controls::CRecordListCnt*>(m_pList.data()))
        records->Reread();
    else if (m_pList)
        m_pList->RefreshGrid();
}

bool CFlgLookupDlg::onInitDialog()
{
    CFlgDialog::onInitDialog();
    if (m_pLookup->HasTarget()) {
        if (QWidget* ok = item(IDOK)) qx::ui::setWindowText(ok, "Wybierz");
        if (QWidget* cancel = item(IDCANCEL)) qx::ui::setWindowText(cancel, "Zamknij");
    }
    // With a filter text the focus is left alone, since SubclassControls may have opened the
    // selection panel with that text.
    if (m_strSelect.empty())
        if (QWidget* list = m_pList ? m_pList->Grid() : nullptr) list->setFocus();
    return false;
}

bool CFlgLookupDlg::AddCurrentSelection()
{
    qx::controls::CBaseGrid* grid = m_pList ? m_pList->Grid() : nullptr;
    qx::com::Variant id;
    // Reading the identifier puts the grid's recordset on the current row.
    if (!grid || !grid->GetID(id)) return false;
    const auto record = grid->GetRecordset();
    return record && m_pLookup->AddPickedRow(*record);
}

void CFlgLookupDlg::HandleOK()
{
    SaveData();
    if (!AddCurrentSelection()) {
        QWidget* list = m_pList ? m_pList->Grid() : nullptr;
        qx::controls::TipMsgBox(list ? list : this, "Błąd", "Proszę wybrać pozycję z listy.", MB_ICONHAND);
        return;
    }
    // With a receiver every pick is handed over at once, and the user goes on picking.
    if (!m_pLookup->HasTarget()) CFlgDialog::HandleOK();
}

void CFlgLookupDlg::OnRefresh(REFGUID clsid, long, const qx::com::Variant&)
{
    if (!isCreated()) return;
    if (clsid == GUID_NULL || std::find(m_arrWatched.begin(), m_arrWatched.end(), clsid) != m_arrWatched.end())
        RefreshList();
}

void CFlgLookupDlg::OnRefreshDlg() { OnRefresh(GUID_NULL, 0, qx::com::Variant()); }

void CFlgLookupDlg::RefreshOrQueue(REFGUID clsid, long kind, const qx::com::Variant& id)
{
    if (m_pLookup->IsRefreshActive() && isCreated() && isVisible()) {
        FlgWaitCursor wait;
        OnRefresh(clsid, kind, id);
        m_bRefreshPending = false;
        return;
    }
    // Two notices of one class and kind with ids 5 and 7 leave one entry, with id 5. The base
    // OnRefresh ignores the id and refreshes the whole list, so one entry is enough there; an
    // override that uses the id sees only the first.
    const bool queued = std::any_of(m_arrPending.begin(), m_arrPending.end(),
                                    [&](const Pending& p) { return p.clsid == clsid && p.kind == kind; });
    if (!queued) m_arrPending.push_back({clsid, kind, id});
    m_bRefreshPending = true;
}

void CFlgLookupDlg::FlushRefreshQueue()
{
    if (m_bRefreshPending) {
        FlgWaitCursor wait;
        // The loop runs over a copy because OnRefresh may lead back into RefreshOrQueue, whose
        // push_back would invalidate the iterators. If such a call refreshes at once it clears the
        // flag, and the loop stops.
        const std::vector<Pending> pending = m_arrPending;
        for (const Pending& entry : pending) {
            if (!m_bRefreshPending) break;
            OnRefresh(entry.clsid, entry.kind, entry.id);
        }
    }
    m_bRefreshPending = false;
    m_arrPending.clear();
}

} // namespace qx::flg
