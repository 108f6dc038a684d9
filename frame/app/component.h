#pragma once
// Objects the frame creates by class and only calls: created as IUnknown, run, then asked for the
// interface the caller needs. A missing interface raises E_POINTER; any other failure raises its
// code with the error information the class left.

#include "platform/com/activation.h"
#include "platform/com/com_error.h"

namespace qx::frame {

template <class Interface>
qx::com::ComPtr<Interface> CreateComponent(REFCLSID clsid)
{
    qx::com::ComPtr<IUnknown> object;
    if (const HRESULT hr = qx::com::createInstance(clsid, nullptr, IID_IUnknown, object.putVoid()); FAILED(hr))
        throw qx::com::ComError(hr, qx::com::takeErrorInfo());
    HRESULT hr = S_OK;
    auto wanted = object.tryAs<Interface>(&hr);
    if (!wanted) qx::com::throwComError(hr == E_NOINTERFACE ? E_POINTER : hr);
    return wanted;
}

} // namespace qx::frame
