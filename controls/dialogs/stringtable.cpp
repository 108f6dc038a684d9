/*
 * Loads a string resource and returns the text behind its first line feed, cut at a character
 * boundary.
 */
#include "controls/dialogs/stringtable.h"

#include "controls/views/resources.h"
#include "platform/base/utf8.h"

namespace qx::controls {

std::optional<std::string> ToolTipOfString(UINT id, std::size_t maxChars)
{
    const auto text = LoadStringResource(id);
    if (!text)
        return std::nullopt;
    const auto lineFeed = text->find('\n');
    if (lineFeed == std::string::npos)
        return std::string();
    const std::string tip = text->substr(lineFeed + 1);
    std::size_t pos = 0;
    // `n` counts characters and `pos` bytes: with `maxChars` 2, "żab" is cut at byte 3.
    for (std::size_t n = 0; n < maxChars && pos < tip.size(); ++n)
        base::decodeUtf8(tip, pos);
    return tip.substr(0, pos);
}

} // namespace qx::controls
