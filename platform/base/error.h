#pragma once
// The exception that carries a failure inside a module: an HRESULT for callers that answer across a
// COM-like boundary, and a Polish text for the user or the error log. Higher layers derive from it.

#include "platform/base/hresult.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace qx::base {

class Error : public std::runtime_error {
public:
    Error(HRESULT hr, const std::string& message) : std::runtime_error(message), hr_(hr) {}
    HRESULT hr() const noexcept { return hr_; }

private:
    HRESULT hr_;
};

// The HRESULT that Windows gives the nearest Win32 error of an errno value.
HRESULT hresultFromErrno(int errnoValue);

// "<what>: <Polish reason>" for an errno value, independent of the process's locale.
std::string describeErrno(std::string_view what, int errnoValue);

// An Error for a failed system call: its HRESULT from the errno value and the text of describeErrno.
Error systemError(std::string_view what, int errnoValue);

} // namespace qx::base
