#pragma once
// The statements that select one row of per-user configuration: a view's or dialog's record in
// vw__Konfiguracja, a service's context in ctx__Konfiguracja.

#include "controls/core/export.h"

#include <string>

namespace qx::controls {

// Empty for a null or empty section: the caller has no configuration to read or write. The
// section stands in the statement as a string literal, its quotes doubled.
QV_EXPORT std::string MakeSQLForViewCfg(const char* section, long user);
QV_EXPORT std::string MakeSQLForCtxInfo(const char* section, long user);

} // namespace qx::controls
