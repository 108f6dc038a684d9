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

CFlgLookupDlg::~CFlgLookupDlg() { m_pLookup->SetDialog(nullptr); }

void CFlgLookupDlg::SetSelectText(const char* text) { m_strSelect = text ? text : ""; }

namespace {

// A plain read-only list whose columns share its width.
const qx::controls::CVelListInfo kLookupList{0, 0, nullptr, 0, 0, 1, 1, 0, 0, 0, 1, 18, 18, 15, "", qx::controls::kDefaultColor,
                                             qx::controls::kDefaultColor, nullptr, nullptr, 1, "", 0};

qx::controls::CVelColInfo columnInfo(const CFlgLookupDlg::Column& column, std::int32_t id)
{
    qx::controls::CVelColInfo info{};
    info.bAllowShow = 1;
    info.bAllowSort = 1;
    info.szField = column.field.c_str();
    info.szCaption = column.heading.c_str();
    info.nWidth = 120;
    info.bVisible = 1;
    info.clrCellBack = info.clrCellText = info.clrHeaderBack = info.clrHeaderText = info.clrSumBack =
        info.clrSumText = qx::controls::kDefaultColor;
    info.nColumnID = id;
    return info;
}

} // namespace

void CFlgLookupDlg::SubclassControls()
{
    // The descriptions point into m_columns, which stays as it is while the list lives.
    m_columns = ListColumns();
    m_columnInfo.clear();
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        m_columnInfo.push_back(columnInfo(m_columns[i], static_cast<std::int32_t>(i + 1)));
    m_pList = new qx::controls::CListCnt(this);
    // A double click on a row (and Enter) works as OK.
    m_pList->SetIDDefaultAction(IDOK);
    m_pList->SetConfig(&kLookupList, m_columnInfo.data(), static_cast<int>(m_columnInfo.size()), nullptr, 0,
                       m_pLookup->Instance(), nullptr);
    m_pList->SetMainRecordset(ListRows());
    if (FAILED(m_pList->Init(item(ListControlId()))))
        qx::controls::TipMsgBox(this, "Błąd", "Nie można wyświetlić listy do wyboru.", MB_ICONHAND);
    if (const char* select = GetSelectParams()) {
        m_pList->SetSelectParams({select});
        m_pList->ShowSelectDlg(m_strSelect.c_str());
    }
}

void CFlgLookupDlg::RefreshList()
{
    qx::controls::CBaseGrid* grid = m_pList ? m_pList->Grid() : nullptr;
    if (!grid) return;
    qx::com::Variant current;
    const bool had = grid->GetID(current);
    m_pList->ReplaceMainRecordset(ListRows(), TRUE);
    if (had) grid->MoveToID(current, 1, 1);
}

bool CFlgLookupDlg::onInitDialog()
{
    CFlgDialog::onInitDialog();
    if (m_pLookup->HasTarget()) {
        if (QWidget* ok = item(IDOK)) qx::ui::setWindowText(ok, "Wybierz");
        if (QWidget* cancel = item(IDCANCEL)) qx::ui::setWindowText(cancel, "Zamknij");
    }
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
    const bool queued = std::any_of(m_arrPending.begin(), m_arrPending.end(),
                                    [&](const Pending& p) { return p.clsid == clsid && p.kind == kind; });
    if (!queued) m_arrPending.push_back({clsid, kind, id});
    m_bRefreshPending = true;
}

void CFlgLookupDlg::FlushRefreshQueue()
{
    if (m_bRefreshPending) {
        FlgWaitCursor wait;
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
