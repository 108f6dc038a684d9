#include "controls/dialogs/stringtable.h"

#include "platform/base/utf8.h"

#include <map>
#include <mutex>

namespace qx::controls {

namespace {

struct Table {
    std::mutex mutex;
    std::map<UINT, std::string> strings;
};

Table& table()
{
    static Table instance;
    return instance;
}

// The first `maxChars` code points of the text.
std::string firstChars(const std::string& text, std::size_t maxChars)
{
    std::size_t pos = 0;
    for (std::size_t n = 0; n < maxChars && pos < text.size(); ++n)
        base::decodeUtf8(text, pos);
    return text.substr(0, pos);
}

} // namespace

bool RegisterStrings(const std::vector<std::pair<UINT, std::string>>& strings)
{
    auto& t = table();
    const std::lock_guard lock(t.mutex);
    bool allNew = true;
    for (const auto& [id, text] : strings)
        allNew = t.strings.emplace(id, text).second && allNew;
    return allNew;
}

std::optional<std::string> LoadStringResource(UINT id)
{
    auto& t = table();
    const std::lock_guard lock(t.mutex);
    const auto it = t.strings.find(id);
    if (it == t.strings.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> ToolTipOfString(UINT id, std::size_t maxChars)
{
    const auto text = LoadStringResource(id);
    if (!text)
        return std::nullopt;
    const auto lineFeed = text->find('\n');
    return firstChars(lineFeed == std::string::npos ? std::string() : text->substr(lineFeed + 1), maxChars);
}

} // namespace qx::controls
