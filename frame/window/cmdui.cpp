/*
 * Relays calls on the COM interface to the update object set by SetUpdate, and answers the getters
 * from its fields. While none is set, the setters do nothing and the getters give null or 0, yet
 * both still answer S_OK, so a caller cannot tell from the result.
 */
#include "frame/window/cmdui.h"

#include "platform/ui/commandupdate.h"

namespace qx::frame {

namespace {

template <class T, class Value>
HRESULT give(T* out, Value value)
{
    // Checked before the write, so a null out pointer gives E_INVALIDARG even while no update is
    // set.
    if (!out) return E_INVALIDARG;
    *out = value;
    return S_OK;
}

} // namespace

HRESULT CRtCmdUI::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    if (iid != IID_IUnknown && iid != IFlgCmdUI::iid) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IFlgCmdUI*>(this);
    AddRef();
    return S_OK;
}

HRESULT CRtCmdUI::SetCheck(long check)
{
    if (m_pUpdate) m_pUpdate->setCheck(static_cast<int>(check));
    return S_OK;
}

HRESULT CRtCmdUI::SetRadio(BOOL on)
{
    if (m_pUpdate) m_pUpdate->setRadio(on != FALSE);
    return S_OK;
}

HRESULT CRtCmdUI::Enable(BOOL on)
{
    if (m_pUpdate) m_pUpdate->enable(on != FALSE);
    return S_OK;
}

HRESULT CRtCmdUI::SetText(const char* text)
{
    // A null text reaches the update as an empty string.
    if (m_pUpdate) m_pUpdate->setText(text ? text : "");
    return S_OK;
}

HRESULT CRtCmdUI::GetMenu(QMenu** menu)
{
    return give(menu, m_pUpdate ? m_pUpdate->menu : nullptr);
}

HRESULT CRtCmdUI::GetSubMenu(QMenu** menu)
{
    return give(menu, m_pUpdate ? m_pUpdate->subMenu : nullptr);
}

HRESULT CRtCmdUI::GetOther(QWidget** window)
{
    return give(window, m_pUpdate ? m_pUpdate->other : nullptr);
}

HRESULT CRtCmdUI::GetID(UINT* id)
{
    return give(id, m_pUpdate ? m_pUpdate->id : 0u);
}

HRESULT CRtCmdUI::GetIndex(UINT* index)
{
    return give(index, m_pUpdate ? m_pUpdate->index : 0u);
}

} // namespace qx::frame
