#pragma once
// What the bulk operations make of the answers of the objects and programs they call.

#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/com/variant.h"

#include <string>

namespace qx::entara {

// A failing outside call as the COM error it raised, with the object's description.
inline void raiseFailure(HRESULT hr)
{
    if (FAILED(hr))
        throw com::ComError(hr, com::takeErrorInfo());
}

// A value's text; NULL and empty are an empty text.
inline std::string textOrEmpty(const com::Variant& value)
{
    return value.isNull() || value.isEmpty() ? std::string() : value.toText();
}

} // namespace qx::entara
