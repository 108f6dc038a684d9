#pragma once
// Report strings, numbers and variants as a std::string, for the tests' comparisons and messages.

#include "report/core/ov_number.h"
#include "report/core/ov_string.h"
#include "report/core/ov_variant.h"

#include <string>

inline std::string Text(const qx::report::ov_string& s)
{
    return std::string(s.View());
}

inline std::string Text(const qx::report::ov_number& n)
{
    return Text(static_cast<qx::report::ov_string>(n));
}

inline std::string Text(const qx::report::ov_variant& v)
{
    return Text(static_cast<qx::report::ov_string>(v));
}
