#pragma once
// Opening a link target with the desktop, as the shell's "open" did, but only for web and mail
// addresses: a text that names a local file, a program or another scheme is never opened from a
// link, whatever a template, a setting or stored data put there.

#include "controls/core/export.h"

#include <functional>
#include <string>

namespace qx::controls {

// The shell's results that the controls pass on: above 32 success, else the failure.
constexpr int SE_ERR_FNF = 2;          // nothing to open
constexpr int SE_ERR_ACCESSDENIED = 5; // a target that is not a web or mail address
constexpr int SE_ERR_NOASSOC = 31;     // the desktop could not open it
constexpr int SE_OPENED = 42;

// The address a link may open: http, https and mailto as they stand, "www." texts as http;
// empty for anything else.
QV_EXPORT std::string SafeLinkAddress(const std::string& target);
QV_EXPORT int ShellOpen(const std::string& target);

// What opens a checked address (the desktop's default handler unless replaced); true on success.
using ShellOpenFunction = std::function<bool(const std::string& address)>;
// Replaces it and returns the previous one.
QV_EXPORT ShellOpenFunction SetShellOpenFunction(ShellOpenFunction function);

} // namespace qx::controls
