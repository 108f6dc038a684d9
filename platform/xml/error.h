#pragma once
// Failures of the XML layer: a result code for callers that answer with HRESULTs, a Polish message
// for the user, and for malformed input the place and the reason.

#include "platform/base/error.h"
#include "platform/base/hresult.h"

#include <string>

namespace qx::xml {

// The code the system's callers compare against for input that is not well-formed XML.
constexpr HRESULT E_NOT_WELL_FORMED = static_cast<HRESULT>(0xC00CE223u);

class Error : public base::Error {
public:
    Error(HRESULT hr, const std::string& message);
    // A parse failure: line and column count from 1; reason is in Polish where the cause is known.
    Error(HRESULT hr, const std::string& message, int line, int column, std::string reason);

    int line() const { return line_; }      // 0 when the failure is not tied to a place in the input
    int column() const { return column_; }
    const std::string& reason() const { return reason_; }

private:
    int line_ = 0;
    int column_ = 0;
    std::string reason_;
};

} // namespace qx::xml
