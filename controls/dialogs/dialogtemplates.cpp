/*
 * Holds the dialog templates in one mutex-guarded map that registration fills and lookup copies
 * from, so callers never work on an entry of the map itself.
 */
#include "controls/dialogs/dialogtemplates.h"

#include "platform/base/format.h"
#include "platform/ui/window.h"

#include <map>
#include <mutex>

namespace qx::controls {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, qx::ui::DialogTemplate> templates;
};

Registry& registry()
{
    // Constructed on the first call, so a registration run from another file's static initializer
    // still finds a ready map.
    static Registry instance;
    return instance;
}

} // namespace

bool RegisterDialogTemplate(const std::string& key, qx::ui::DialogTemplate dialogTemplate)
{
    auto& r = registry();
    const std::lock_guard lock(r.mutex);
    return r.templates.emplace(key, std::move(dialogTemplate)).second;
}

std::optional<qx::ui::DialogTemplate> FindDialogTemplate(const std::string& key)
{
    auto& r = registry();
    const std::lock_guard lock(r.mutex);
    const auto it = r.templates.find(key);
    if (it == r.templates.end())
        return std::nullopt;
    // The copy is made before the lock is released.
    return it->second;
}

std::string DialogTemplateProblem(const qx::ui::DialogTemplate& dialogTemplate)
{
    // Stops at the first control whose class is unknown; later ones are not reported.
    for (const auto& item : dialogTemplate.items)
        if (!qx::ui::isWindowClassRegistered(item.className))
            return base::format("Kontrolka %d okna \"%s\" ma nieznaną klasę okna \"%s\".", item.id,
                                dialogTemplate.caption.c_str(), item.className.c_str());
    return {};
}

} // namespace qx::controls
