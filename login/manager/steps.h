#pragma once
// What the login's steps share inside the engine: a sink connected for one long call, and failed
// calls of the product's objects carried with their cause.

#include "interfaces/login.h"
#include "login/manager/loginengine.h"
#include "platform/base/error.h"
#include "platform/com/connection_point.h"
#include "platform/com/error_info.h"

#include <string>

namespace qx::login::detail {

// Connects the sink to the source's IDbLoginEvents2 for as long as it lives.
class AdviseScope {
public:
    AdviseScope(IUnknown* source, IDbLoginEvents2* sink) : source_(source)
    {
        if (source_ && sink && FAILED(com::advise(source_, sink, IDbLoginEvents2::iid, &cookie_)))
            cookie_ = 0;
    }
    ~AdviseScope()
    {
        if (cookie_)
            com::unadvise(source_, IDbLoginEvents2::iid, cookie_);
    }
    AdviseScope(const AdviseScope&) = delete;
    AdviseScope& operator=(const AdviseScope&) = delete;

private:
    IUnknown* source_;
    DWORD cookie_ = 0;
};

// A failed call: its code and the description its object left, else the code's own text.
class CallFailure : public base::Error {
public:
    CallFailure(HRESULT code, const std::string& description)
        : base::Error(code, description.empty() ? DescribeCode(code) : description)
    {
    }
};

// Throws CallFailure for a failure, taking the thread's error information.
inline void require(HRESULT hr)
{
    if (SUCCEEDED(hr))
        return;
    com::Bstr text;
    if (const auto info = com::takeErrorInfo())
        info->GetDescription(&text);
    throw CallFailure{hr, text.str()};
}

} // namespace qx::login::detail
