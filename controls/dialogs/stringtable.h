#pragma once
// String resources by number: texts a module registers once and code loads by id (tool tips of
// commands, messages named by id). The text of a command's tool tip follows the first "\n".

#include "controls/core/export.h"
#include "platform/ui/message.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qx::controls {

// Adds the texts; an id registered before keeps its first text (false when any id was taken).
QV_EXPORT bool RegisterStrings(const std::vector<std::pair<UINT, std::string>>& strings);
// The text of the id; nullopt when no module registered one.
QV_EXPORT std::optional<std::string> LoadStringResource(UINT id);
// The part after the first line feed, cut to `maxChars` characters; nullopt without a resource.
QV_EXPORT std::optional<std::string> ToolTipOfString(UINT id, std::size_t maxChars = 79);

} // namespace qx::controls
