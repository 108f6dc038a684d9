#pragma once

#include <string>

namespace qx::base {

// The name of this computer as the network knows it, without its domain; empty when it cannot be read.
std::string computerName();

} // namespace qx::base
