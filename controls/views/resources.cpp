/*
 * Keeps two maps, strings by id and tool-bar layouts by name, in one static set behind a single
 * mutex. Registering a key again overwrites its entry. Lookups return copies made under the lock,
 * so a result stays valid when a later registration replaces the entry.
 */
#include "controls/views/resources.h"

#include <map>
#include <mutex>

namespace qx::controls {

namespace {

struct Tables {
    std::mutex lock;
    std::map<UINT, std::string> strings;
    std::map<std::string, ToolBarResource> toolBars;
};

Tables& tables()
{
    // Built on the first call, so a registration made from another unit's static initialiser finds
    // the maps ready.
    static Tables t;
    return t;
}

} // namespace

void RegisterStringResource(UINT id, std::string text)
{
    std::lock_guard guard(tables().lock);
    tables().strings[id] = std::move(text);
}

std::optional<std::string> LoadStringResource(UINT id)
{
    std::lock_guard guard(tables().lock);
    const auto it = tables().strings.find(id);
    if (it == tables().strings.end())
        return std::nullopt;
    return it->second;
}

void RegisterToolBarResource(const std::string& name, ToolBarResource resource)
{
    std::lock_guard guard(tables().lock);
    tables().toolBars[name] = std::move(resource);
}

std::optional<ToolBarResource> FindToolBarResource(const std::string& name)
{
    std::lock_guard guard(tables().lock);
    const auto it = tables().toolBars.find(name);
    if (it == tables().toolBars.end())
        return std::nullopt;
    return it->second;
}

std::string ResourceName(UINT id)
{
    return "#" + std::to_string(id);
}

} // namespace qx::controls
