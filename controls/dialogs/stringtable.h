#pragma once
// The tool tip that a command's string resource holds after its first line feed.

#include "controls/core/export.h"
#include "platform/ui/message.h"

#include <optional>
#include <string>

namespace qx::controls {

// The part after the first line feed, cut to `maxChars` characters; nullopt without a resource.
QV_EXPORT std::optional<std::string> ToolTipOfString(UINT id, std::size_t maxChars = 79);

} // namespace qx::controls
