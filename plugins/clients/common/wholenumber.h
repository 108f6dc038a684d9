#pragma once
// Identifiers read from rows and scalar queries: a value counts only when it is an integer, never
// NULL, empty, text or a fraction.

#include "platform/com/variant.h"

#include <optional>

namespace qx::entara {

inline std::optional<long> wholeNumber(const com::Variant& value)
{
    switch (value.vt()) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_INT:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8: case VT_UINT:
        return value.converted(VT_I4).get<VT_I4>();
    default:
        return std::nullopt;
    }
}

} // namespace qx::entara
