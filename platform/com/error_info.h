#pragma once
// Error information: a failing method describes its failure in an error object that it makes the
// calling thread's current one; the caller takes it right after the call (taking clears it). An object
// says through ISupportErrorInfo for which of its interfaces it leaves such descriptions.

#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"

#include <string_view>

struct IErrorInfo : IUnknown {
    static constexpr IID iid = qx::base::guid("{1CF2B120-547D-101B-8E65-08002B2BD119}");

    virtual HRESULT GetGUID(GUID* guid) = 0;
    virtual HRESULT GetSource(qx::com::Bstr* source) = 0;
    virtual HRESULT GetDescription(qx::com::Bstr* description) = 0;
    virtual HRESULT GetHelpFile(qx::com::Bstr* helpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;
};

struct ICreateErrorInfo : IUnknown {
    static constexpr IID iid = qx::base::guid("{22F03340-547D-101B-8E65-08002B2BD119}");

    virtual HRESULT SetGUID(REFGUID guid) = 0;
    virtual HRESULT SetSource(const char* source) = 0;
    virtual HRESULT SetDescription(const char* description) = 0;
    virtual HRESULT SetHelpFile(const char* helpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD helpContext) = 0;
};

struct ISupportErrorInfo : IUnknown {
    static constexpr IID iid = qx::base::guid("{DF0B3D60-548F-101B-8E65-08002B2BD119}");

    // S_OK when methods of that interface leave error information, S_FALSE otherwise.
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid) = 0;
};

namespace qx::com {

// A new, empty error object (it also answers IErrorInfo).
HRESULT createErrorInfo(ICreateErrorInfo** object);
// Makes `info` the thread's current error information (null clears it).
HRESULT setErrorInfo(IErrorInfo* info);
// Hands the thread's error information to the caller and clears it; S_FALSE and null when there is none.
HRESULT getErrorInfo(IErrorInfo** info);
ComPtr<IErrorInfo> takeErrorInfo();

// Sets the thread's error information and returns `hr`, for `return reportError(...)` in a method.
// The source is the ProgID of `source`; nothing when it has none or for GUID_NULL.
HRESULT reportError(HRESULT hr, std::string_view description, REFIID iid = GUID_NULL,
                    REFCLSID source = GUID_NULL) noexcept;

// ISupportErrorInfo answering S_OK for the listed interfaces.
template <class... Interfaces>
class SupportsErrorInfo : public ISupportErrorInfo {
public:
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override { return ((iid == Interfaces::iid) || ...) ? S_OK : S_FALSE; }
};

} // namespace qx::com
