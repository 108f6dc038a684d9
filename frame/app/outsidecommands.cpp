/*
 * Creates components by class and runs them against the current session. OpenOutsideView can hold
 * the current service still while a view is being created, then refreshes whichever service is
 * current afterwards. RunConnectionTool collects the connection and the database name first and
 * creates the tool last.
 */
#include "frame/app/outsidecommands.h"

#include "controls/core/errorinfo.h"
#include "frame/app/component.h"
#include "frame/window/service.h"
#include "frame/window/servicequeue.h"
#include "interfaces/officeconnection.h"
#include "interfaces/services.h"
#include "platform/com/com_error.h"

namespace qx::frame {

namespace {

using qx::com::ComPtr;

// The outside tool that works on the session's database over its connection.
struct IRtConnectionTool : IUnknown {
    static constexpr IID iid = qx::base::guid("{EBA79B7D-6C47-45E9-95C2-BBD8144252A6}");
    // A binary contract with a separately built component: the position after the IUnknown methods
    // and the signature must not change.
    virtual HRESULT Run(IDispatch* connection, const char* database) = 0;
};
constexpr CLSID kConnectionToolClsid = qx::base::guid("{81708276-EA3E-4FD6-8E2D-8F72F108984D}");

} // namespace

void OpenOutsideView(REFCLSID clsid, IUnknown* mainWindow, IFlgInstance* instance, QWidget* pane,
                     CRtServiceQueue* pausedQueue)
{
    // Comes before the pause, so a class that cannot be created raises while the service is still
    // active.
    const auto view = CreateComponent<IFlgView>(clsid);
    CRtService* paused = pausedQueue ? pausedQueue->GetCurrent() : nullptr;
    if (paused) paused->SetActive(FALSE);
    const HRESULT hr = view->Create(mainWindow, instance);
    // Creating the view may have changed the current service; the old one is reactivated only if
    // it is still current.
    if (paused && pausedQueue->GetCurrent() == paused) paused->SetActive(TRUE);
    if (!pausedQueue) return;
    if (FAILED(hr)) {
        const qx::controls::CGetErrorInfo error(hr, view.get(), IFlgView::iid);
        instance->ShowTip("Błąd", error.Description().c_str(), pane);
    } else if (CRtService* current = pausedQueue->GetCurrent()) {
        current->Refresh(GUID_NULL, 0, qx::com::Variant());
    }
}

void RunConnectionTool(IFlgInstance* instance)
{
    const ComPtr<IDispatch> connection = qx::interfaces::OfficeConnectionObject(instance);
    ComPtr<IFlgLoginInfo> login;
    // A session without login information raises here, before the tool is created.
    qx::com::check(instance->QueryInterface(IFlgLoginInfo::iid, login.putVoid()));
    qx::com::Bstr database;
    qx::com::check(login->get_Database(&database));
    // The tool reports its own outcome to the user.
    CreateComponent<IRtConnectionTool>(kConnectionToolClsid)->Run(connection.get(), database.c_str());
}

} // namespace qx::frame
