#pragma once
// The exception that carries a failed COM-like call inside a module: the HRESULT and the error
// information the failing object left. Methods catch it at their boundary (see guarded) and answer its
// HRESULT, passing the error information on to their own caller.

#include "platform/base/error.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"

#include <new>
#include <string>
#include <type_traits>

namespace qx::com {

class ComError : public qx::base::Error {
public:
    explicit ComError(HRESULT hr, ComPtr<IErrorInfo> info = {});
    ~ComError() override;

    HRESULT error() const noexcept { return hr(); }
    IErrorInfo* errorInfo() const noexcept { return info_.get(); }

    // The error object's description, or errorText(hr) when it gave none; also what().
    std::string description() const { return what(); }
    // The error object's fields; empty (GUID_NULL, 0) without one.
    std::string source() const;
    GUID guid() const;
    std::string helpFile() const;
    DWORD helpContext() const;

    // Makes the carried error information the thread's current one again and answers the HRESULT.
    HRESULT restoreErrorInfo() const;

private:
    ComPtr<IErrorInfo> info_;
};

// The text shown for an HRESULT that came without a description: the provider's text when one is
// installed (the control library installs the Polish message table), else a plain Polish fallback.
using ErrorTextProvider = std::string (*)(HRESULT);
void setErrorTextProvider(ErrorTextProvider provider);
std::string errorText(HRESULT hr);

inline void check(HRESULT hr)
{
    if (FAILED(hr)) throwComError(hr);
}
// Raises with the thread's error information when `object` says it leaves some for `iid`.
void check(HRESULT hr, IUnknown* object, REFIID iid);

// Runs a method body at a COM-like boundary: ComError becomes its HRESULT with its error information
// restored, qx::base::Error its HRESULT and any other exception E_FAIL (E_OUTOFMEMORY), with the
// exception's text as the error description.
template <class Body>
HRESULT guarded(Body&& body) noexcept
{
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
            body();
            return S_OK;
        } else {
            return body();
        }
    } catch (const ComError& e) {
        return e.restoreErrorInfo();
    } catch (const qx::base::Error& e) {
        return reportError(e.hr(), e.what());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception& e) {
        return reportError(E_FAIL, e.what());
    } catch (...) {
        return E_UNEXPECTED;
    }
}

} // namespace qx::com
