#pragma once
// One open service of the main window: what identifies it (class and context), the caption under
// which the frame lists it, and the two interfaces through which the frame drives it. A record read
// back from the saved list exists before its object: the object is created the first time the
// record is shown. Destroying a record releases the service but leaves its window to the caller,
// which asks the view to destroy it first.

#include "interfaces/services.h"
#include "platform/com/com_ptr.h"
#include "platform/com/variant.h"

#include <string>

namespace qx::frame {

class CRtService {
public:
    CRtService(REFCLSID clsid, const qx::com::Variant& context);
    CRtService(std::string caption, REFCLSID clsid, const qx::com::Variant& context);
    ~CRtService();
    CRtService(const CRtService&) = delete;
    CRtService& operator=(const CRtService&) = delete;

    // Creates and starts the object: Init with the host and the context, the view inside the frame,
    // the caption from IFlgText. A failure leaves the record not created and is returned; a service
    // without a view or without texts raises E_POINTER.
    HRESULT Create(IFlgFrame* frame, IFlgInstance* instance, IUnknown* host);
    bool IsCreated() const { return m_pService && m_pView; }

    // A live service decides itself; a record not yet created compares class and context exactly
    // (a context of a type other than the plain ones raises E_INVALIDARG).
    bool IsSame(REFCLSID clsid, const qx::com::Variant& context) const;

    // Null without a view or when the view does not answer.
    QWidget* GetWindow() const;
    HRESULT Activate();
    HRESULT Deactivate();
    HRESULT Destroy();
    // True only when the service answered S_OK.
    bool ExecCommand(UINT id, BOOL queryOnly);
    bool UpdateCommand(UINT id, IFlgCmdUI* update);
    bool PreTranslate(MSG* message);
    // The service's IFlgRefresh, S_OK for a service without one.
    HRESULT Refresh(REFGUID clsid, long change, const qx::com::Variant& id);
    void SetActive(BOOL active);

    const CLSID& Clsid() const { return m_clsid; }
    const qx::com::Variant& Context() const { return m_context; }
    const std::string& Caption() const { return m_strCaption; }
    IFlgServiceView* View() const { return m_pView.get(); }
    IFlgService* Service() const { return m_pService.get(); }

private:
    qx::com::ComPtr<IFlgRefresh> RefreshInterface() const;

    CLSID m_clsid;
    qx::com::Variant m_context;
    std::string m_strCaption;
    qx::com::ComPtr<IFlgService> m_pService;
    qx::com::ComPtr<IFlgServiceView> m_pView;
};

} // namespace qx::frame
