#pragma once
// Field values as the plug-in reads them: NULL and empty stand for no text, no flag and no date.

#include "platform/com/oledatetime.h"
#include "platform/com/variant.h"

#include <string>

namespace qx::entara {

// A value's text; NULL and empty are an empty text.
inline std::string textOrEmpty(const com::Variant& value)
{
    return value.isNull() || value.isEmpty() ? std::string() : value.toText();
}

// Whether a flag is set; NULL and empty are not set.
inline bool isTrue(const com::Variant& value)
{
    return !value.isNull() && !value.isEmpty() && value.converted(VT_BOOL).get<VT_BOOL>() != VARIANT_FALSE;
}

// A date value's date; any other value is the null date.
inline com::OleDateTime dateOf(const com::Variant& value)
{
    return value.vt() == VT_DATE ? com::OleDateTime(value.get<VT_DATE>()) : com::OleDateTime::null();
}

} // namespace qx::entara
