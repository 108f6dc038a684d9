#pragma once
// Polish texts of HRESULTs: the message table of the system's own errors (a message-table
// library on Windows, here compiled in) and the table of the standard ones (the system's
// message table). Texts may hold inserts (%1) filled by CVelSmartMessage.

#include "platform/base/hresult.h"

#include <string_view>

namespace qx::controls {

// The file name under which the table of the system's own errors is known.
inline constexpr std::string_view velErrorLibrary = "Vellumpath.dll";

// The text of the error in the named library's table, or in the standard table with an empty
// name; empty when the table has none.
std::string_view LookupErrorText(std::string_view library, HRESULT hr);

} // namespace qx::controls
