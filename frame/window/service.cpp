/*
 * Holds one service as a record that can exist before its COM object does. The constructors only
 * store the class id, the context and perhaps a caption; Create makes the object, initialises it
 * and builds its view. Commands, activation and window queries then go to the view, refresh calls
 * and identity checks to the service. Before creation the forwarding methods give a fixed answer
 * instead of using a null pointer.
 */
#include "frame/window/service.h"

#include "platform/com/activation.h"
#include "platform/com/com_error.h"

namespace qx::frame {

using qx::com::ComPtr;
using qx::com::Variant;

CRtService::CRtService(REFCLSID clsid, const Variant& context) : m_clsid(clsid), m_context(context) {}

CRtService::CRtService(std::string caption, REFCLSID clsid, const Variant& context)
    : m_clsid(clsid), m_context(context), m_strCaption(std::move(caption))
{
}

// The view first, then the service; the window stays to whoever asked the view to destroy it.
CRtService::~CRtService()
{
    m_pView.reset();
    m_pService.reset();
}

// Each step needs the one before it: the view is queried from the initialised service, and m_pView
// is set only once the view's own Create has succeeded. A failure before that drops m_pService
// again, so IsCreated stays false and a later call can start afresh.
HRESULT CRtService::Create(IFlgFrame* frame, IFlgInstance* instance, IUnknown* host)
{
    ComPtr<IUnknown> object;
    HRESULT hr = qx::com::createInstance(m_clsid, nullptr, IID_IUnknown, object.putVoid());
    if (SUCCEEDED(hr)) hr = object->QueryInterface(IFlgService::iid, m_pService.putVoid());
    if (FAILED(hr)) {
        m_pService.reset();
        return hr;
    }
    hr = m_pService->Init(host, m_context);
    if (FAILED(hr)) {
        m_pService.reset();
        return hr;
    }
    auto view = m_pService.tryAs<IFlgServiceView>();
    if (!view) {
        m_pService.reset();
        qx::com::throwComError(E_POINTER);
    }
    hr = view->Create(frame, instance);
    if (FAILED(hr)) {
        m_pService.reset();
        return hr;
    }
    m_pView = std::move(view);
    const auto texts = m_pService.tryAs<IFlgText>();
    if (!texts) qx::com::throwComError(E_POINTER);
    qx::com::Bstr caption;
    // A failed GetText is no error: the caption given at construction, such as one read from the
    // saved list, stays.
    if (SUCCEEDED(texts->GetText(0, &caption))) m_strCaption = caption.str();
    return hr;
}

bool CRtService::IsSame(REFCLSID clsid, const Variant& context) const
{
    // S_FALSE is a success code too, so the test is for S_OK and not SUCCEEDED.
    if (m_pService) return m_pService->IsSame(clsid, context) == S_OK;
    if (clsid != m_clsid) return false;
    const auto equal = qx::com::exactlyEqual(context, m_context);
    if (!equal) qx::com::throwComError(E_INVALIDARG);
    return *equal;
}

QWidget* CRtService::GetWindow() const
{
    QWidget* window = nullptr;
    if (!m_pView || FAILED(m_pView->GetWindow(&window))) return nullptr;
    return window;
}

HRESULT CRtService::Activate()
{
    return m_pView ? m_pView->Activate() : E_FAIL;
}

HRESULT CRtService::Deactivate()
{
    return m_pView ? m_pView->Deactivate() : S_OK;
}

HRESULT CRtService::Destroy()
{
    return m_pView ? m_pView->Destroy() : S_OK;
}

bool CRtService::ExecCommand(UINT id, BOOL queryOnly)
{
    return IsCreated() && m_pView->ExecCommand(id, queryOnly) == S_OK;
}

bool CRtService::UpdateCommand(UINT id, IFlgCmdUI* update)
{
    return IsCreated() && m_pView->UpdateCommandUI(id, update) == S_OK;
}

bool CRtService::PreTranslate(MSG* message)
{
    return IsCreated() && m_pView->PreTranslateMessage(message) == S_OK;
}

ComPtr<IFlgRefresh> CRtService::RefreshInterface() const
{
    if (!m_pService) return {};
    HRESULT hr = S_OK;
    auto refresh = m_pService.tryAs<IFlgRefresh>(&hr);
    // E_NOINTERFACE only means that the service has nothing to refresh; another failure is raised.
    if (!refresh && hr != E_NOINTERFACE) qx::com::throwComError(hr);
    return refresh;
}

HRESULT CRtService::Refresh(REFGUID clsid, long change, const Variant& id)
{
    const auto refresh = RefreshInterface();
    return refresh ? refresh->Refresh(clsid, change, id) : S_OK;
}

void CRtService::SetActive(BOOL active)
{
    if (const auto refresh = RefreshInterface()) refresh->SetActive(active);
}

} // namespace qx::frame
