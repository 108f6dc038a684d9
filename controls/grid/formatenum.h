#pragma once
// Texts of enumerated and bit-mask columns. A value list is lines of a decimal number, a tab and a
// text; in a column's format it follows the marker "E" (one value) or "M" (a mask of values), which
// the caller removes.

#include "controls/core/export.h"

#include <string>
#include <string_view>

namespace qx::controls {

// The text of the first entry whose number is the value; empty when none is.
QV_EXPORT std::string FormatEnum(long value, std::string_view list);
// The texts of every entry whose number shares a bit with the value, in list order, joined by ",";
// empty for 0.
QV_EXPORT std::string FormatMaskEnum(long value, std::string_view list);

} // namespace qx::controls
