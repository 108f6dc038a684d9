#include "framework/plugin/service/gridview.h"

#include "controls/dialogs/ddx.h"
#include "controls/grid/gridcommands.h"
#include "framework/plugin/service/comflgservice.h"
#include "platform/com/error_info.h"
#include "platform/ui/window.h"

namespace qx::flg {

CFlgGridView::CFlgGridView(CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance,
                           RecordCommandSet commands)
    : CFlgServiceView(service, frame, instance, commands), CFlgGridViewCommOpHelper(*this, *this)
{
    onMessage(qx::controls::WM_VEL_ROWCHANGED, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        OnRowChanged(wParam, lParam);
        return 0;
    });
}

CFlgGridView::~CFlgGridView() = default;

HRESULT CFlgGridView::OnFrameEvent(REFGUID id, long kind, const qx::com::Variant& data)
{
    const HRESULT hr = CFlgServiceView::OnFrameEvent(id, kind, data);
    if (FAILED(hr)) return hr;
    return OnObjectChanged(id, kind, data);
}

bool CFlgGridView::preTranslateMessage(QEvent* event)
{
    // Like the view's own keys, the list's reach it here only on the service's road.
    if (Service() && !Service()->IsTranslatingKey()) return false;
    return static_cast<qx::ui::WindowCore&>(m_wndList).preTranslateMessage(event) ||
           CFlgServiceView::preTranslateMessage(event);
}

bool CFlgGridView::LoadViewSettings()
{
    if (!CFlgServiceView::LoadViewSettings()) return false;
    ApplyUserWhere();
    return true;
}

void CFlgGridView::ApplyUserWhere() { m_wndList.SetUserWhere(GetUserWhere().c_str()); }

void CFlgGridView::RefreshData()
{
    ApplyUserWhere();
    m_wndList.Refresh();
    if (QWidget* filter = GetFilterWnd()) m_wndList.SetSubTitle(qx::controls::VelGetWindowText(filter).c_str());
}

bool CFlgGridView::CreateBars()
{
    return CFlgServiceView::CreateBars() && CreateGridContainer();
}

bool CFlgGridView::CreateGridContainer()
{
    m_wndList.SetTitle(GetTitle(0).c_str());
    if (QWidget* filter = GetFilterWnd()) m_wndList.SetSubTitle(qx::controls::VelGetWindowText(filter).c_str());
    m_wndList.setParent(this);
    qx::ui::setWindowExStyle(&m_wndList, qx::ui::windowExStyle(&m_wndList) | WS_EX_CONTROLPARENT);
    qx::ui::setWindowStyle(&m_wndList, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    qx::ui::setControlId(&m_wndList, kMainPaneId);
    m_wndList.setGeometry(rect());
    m_wndList.show();
    // The list keeps its own keys: Insert, F4, Delete, F3 and Ctrl+D reach the frame as notifications
    // of the record commands, which the frame gives to the visible service; Enter is the list's
    // default action.
    if (FAILED(m_wndList.Init())) {
        // The frame tells why the service did not open.
        if (!m_wndList.OpenError().empty()) qx::com::reportError(E_FAIL, m_wndList.OpenError());
        return false;
    }
    if (auto* preview = GetHtmlPreviewCallback()) m_wndList.SetHtmlPreviewCallback(preview);
    if (const auto find = GetFindParams()) m_wndList.SetFindParams(*find);
    if (const auto select = GetSelectParams()) m_wndList.SetSelectParams(*select);
    AddCommandTarget(&m_wndList);
    return true;
}

bool CFlgGridView::GetID(qx::com::Variant& id)
{
    qx::controls::CBaseGrid* grid = m_wndList.Grid();
    return grid && grid->GetID(id);
}

bool CFlgGridView::PostAdd(const qx::com::Variant& id)
{
    qx::controls::CBaseGrid* grid = m_wndList.Grid();
    return grid && grid->PostAdd(id);
}

bool CFlgGridView::PostEdit(const qx::com::Variant& id)
{
    qx::controls::CBaseGrid* grid = m_wndList.Grid();
    return grid && grid->PostEdit(id);
}

bool CFlgGridView::PostDel(const qx::com::Variant& id)
{
    qx::controls::CBaseGrid* grid = m_wndList.Grid();
    if (!grid) return false;
    qx::com::Variant current;
    if (!grid->GetID(current) || qx::com::exactlyEqual(current, id).value_or(false)) return grid->PostDel();
    // Another record went: the list is read again and stays on the user's record.
    m_wndList.RefreshGrid();
    grid->PostRequery(current);
    return true;
}

} // namespace qx::flg
