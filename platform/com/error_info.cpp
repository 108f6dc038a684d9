/*
 * Keeps one error object per thread in a thread-local pointer and provides the calls that fill,
 * publish and collect it. A failing method normally goes through reportError, which creates the
 * object, fills it through ICreateErrorInfo and then makes it current through its IErrorInfo side.
 * getErrorInfo and takeErrorInfo move the reference out of the pointer, so a second call finds
 * nothing until a new error is set.
 */
#include "platform/com/error_info.h"

#include "platform/com/activation.h"
#include "platform/com/object.h"

namespace qx::com {
namespace {

// Both interfaces work on the same fields, so what is written through ICreateErrorInfo is read
// back through IErrorInfo.
class ErrorObject : public Implements<IErrorInfo, ICreateErrorInfo> {
public:
    HRESULT GetGUID(GUID* guid) override { return copyOut(guid_, guid); }
    HRESULT GetSource(Bstr* source) override { return copyOut(source_, source); }
    HRESULT GetDescription(Bstr* description) override { return copyOut(description_, description); }
    HRESULT GetHelpFile(Bstr* helpFile) override { return copyOut(helpFile_, helpFile); }
    HRESULT GetHelpContext(DWORD* helpContext) override { return copyOut(helpContext_, helpContext); }

    HRESULT SetGUID(REFGUID guid) override { return copyIn(guid, guid_); }
    HRESULT SetSource(const char* source) override { return copyIn(Bstr(source), source_); }
    HRESULT SetDescription(const char* description) override { return copyIn(Bstr(description), description_); }
    HRESULT SetHelpFile(const char* helpFile) override { return copyIn(Bstr(helpFile), helpFile_); }
    HRESULT SetHelpContext(DWORD helpContext) override { return copyIn(helpContext, helpContext_); }

private:
    template <class Value>
    static HRESULT copyOut(const Value& value, Value* out)
    {
        if (!out) return E_INVALIDARG;
        *out = value;
        return S_OK;
    }
    // Takes the value by copy and moves it in, so a Bstr built by a setter is not copied a second
    // time.
    template <class Value>
    static HRESULT copyIn(Value value, Value& field)
    {
        field = std::move(value);
        return S_OK;
    }

    GUID guid_{};
    Bstr source_;
    Bstr description_;
    Bstr helpFile_;
    DWORD helpContext_ = 0;
};

thread_local ComPtr<IErrorInfo> currentErrorInfo;

} // namespace

HRESULT createErrorInfo(ICreateErrorInfo** object)
{
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    // An exception must not leave through an HRESULT interface; *object is already null if the
    // allocation fails.
    try {
        *object = ComPtr<ICreateErrorInfo>(makeObject<ErrorObject>()).detach();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT setErrorInfo(IErrorInfo* info)
{
    currentErrorInfo = info;
    return S_OK;
}

HRESULT getErrorInfo(IErrorInfo** info)
{
    if (!info) return E_INVALIDARG;
    *info = currentErrorInfo.detach();
    // S_FALSE is a success code, so FAILED() does not detect the empty case; callers compare with
    // S_OK or test the pointer.
    return *info ? S_OK : S_FALSE;
}

ComPtr<IErrorInfo> takeErrorInfo()
{
    // adopt takes over the reference that detach gave up, so the count stays balanced.
    return ComPtr<IErrorInfo>::adopt(currentErrorInfo.detach());
}

HRESULT reportError(HRESULT hr, std::string_view description, REFIID iid, REFCLSID source) noexcept
{
    try {
        ComPtr<ICreateErrorInfo> created;
        if (FAILED(createErrorInfo(created.put()))) return hr;
        // A string_view need not end in a zero, so the text is copied into a string first.
        created->SetDescription(std::string(description).c_str());
        created->SetGUID(iid);
        // A class without a ProgID leaves the source empty.
        if (Bstr progId; !(source == GUID_NULL) && SUCCEEDED(progIdFromClsid(source, &progId)))
            created->SetSource(progId.c_str());
        // Published last, so an exception while filling never leaves a half-filled object current.
        setErrorInfo(created.as<IErrorInfo>().get());
    } catch (...) {
        // Without memory for the description the caller still gets the HRESULT.
    }
    return hr;
}

} // namespace qx::com
