#pragma once
// Connection strings as the data factory copies them for its further connections.

#include <string>
#include <string_view>

namespace qx::app {

// A "Workstation ID=" value decorated as prefix@name#suffix becomes the bare name; anything else is
// kept as it is.
std::string withoutWorkstationDecoration(std::string_view connectionString);

} // namespace qx::app
