#pragma once
// What the login's steps share inside the engine: failed calls of the product's objects carried
// with their cause.

#include "interfaces/login.h"
#include "login/manager/loginengine.h"
#include "platform/base/error.h"
#include "platform/com/error_info.h"

#include <string>

namespace qx::login::detail {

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
