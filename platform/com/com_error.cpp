/*
 * Turns a failed HRESULT, with or without an error object, into an exception and back. The message
 * is fixed when the exception is built, while the other fields are read from the held object on
 * request. Fallback texts come from one process-wide provider, which check and both throw
 * functions reach through the constructor.
 */
#include "platform/com/com_error.h"

#include <atomic>
#include <cstdio>

namespace qx::com {
namespace {

std::atomic<ErrorTextProvider> errorTextProvider{nullptr};

std::string describe(HRESULT hr, IErrorInfo* info)
{
    Bstr description;
    if (info && SUCCEEDED(info->GetDescription(&description)) && !description.empty()) return description.str();
    return errorText(hr);
}

Bstr infoText(IErrorInfo* info, HRESULT (IErrorInfo::*getter)(Bstr*))
{
    Bstr text;
    if (info) (info->*getter)(&text);
    return text;
}

} // namespace

ComError::ComError(HRESULT hr, ComPtr<IErrorInfo> info)
    : qx::base::Error(hr, describe(hr, info.get())), info_(std::move(info))
{
}

ComError::~ComError() = default;

std::string ComError::source() const { return infoText(info_.get(), &IErrorInfo::GetSource).str(); }
std::string ComError::helpFile() const { return infoText(info_.get(), &IErrorInfo::GetHelpFile).str(); }

GUID ComError::guid() const
{
    GUID guid{};
    if (info_) info_->GetGUID(&guid);
    return guid;
}

DWORD ComError::helpContext() const
{
    DWORD context = 0;
    if (info_) info_->GetHelpContext(&context);
    return context;
}

HRESULT ComError::restoreErrorInfo() const
{
    if (info_) setErrorInfo(info_.get());
    return hr();
}

void setErrorTextProvider(ErrorTextProvider provider) { errorTextProvider = provider; }

std::string errorText(HRESULT hr)
{
    // Loaded once, so the null test and the call use the same provider even if another thread
    // replaces it meanwhile. An empty answer falls through to the numeric text.
    if (const ErrorTextProvider provider = errorTextProvider.load()) {
        std::string text = provider(hr);
        if (!text.empty()) return text;
    }
    char text[48];
    // E_FAIL, for example, gives "Błąd 0x80004005.".
    std::snprintf(text, sizeof text, "Błąd 0x%08X.", static_cast<unsigned>(hr));
    return text;
}

void throwComError(HRESULT hr) { throw ComError(hr); }

void throwComErrorWithInfo(HRESULT hr) { throw ComError(hr, takeErrorInfo()); }

void check(HRESULT hr, IUnknown* object, REFIID iid)
{
    if (SUCCEEDED(hr)) return;
    ComPtr<ISupportErrorInfo> support;
    // Compared with S_OK because S_FALSE, which means no support, would pass SUCCEEDED.
    if (object && SUCCEEDED(object->QueryInterface(ISupportErrorInfo::iid, support.putVoid())) &&
        support->InterfaceSupportsErrorInfo(iid) == S_OK)
        throwComErrorWithInfo(hr);
    throwComError(hr);
}

} // namespace qx::com
