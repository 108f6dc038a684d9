#pragma once
// Objects as the commands of the client views take them: by class, or another interface of one they
// hold. A failure other than a missing interface raises its HRESULT as a com::ComError; a missing
// interface raises E_POINTER, as the empty pointer does at its first use. The command's caller (the
// command routing) receives the error.

#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"

namespace qx::entara {

namespace detail {
inline void checkAnswered(HRESULT hr, bool answered)
{
    if (FAILED(hr) && hr != E_NOINTERFACE)
        com::throwComError(hr);
    if (!answered)
        com::throwComError(E_POINTER);
}
} // namespace detail

template <class T>
com::ComPtr<T> CreateRaising(REFCLSID clsid)
{
    com::ComPtr<T> object;
    const HRESULT hr = com::createInstance(clsid, nullptr, T::iid, object.putVoid());
    detail::checkAnswered(hr, static_cast<bool>(object));
    return object;
}

template <class T>
com::ComPtr<T> QueryRaising(IUnknown* object)
{
    com::ComPtr<T> answer;
    const HRESULT hr = object ? object->QueryInterface(T::iid, answer.putVoid()) : E_POINTER;
    detail::checkAnswered(hr, static_cast<bool>(answer));
    return answer;
}

} // namespace qx::entara
