#include "platform/ui/keyhook.h"

#include <algorithm>
#include <vector>

namespace qx::ui {

namespace {

std::vector<KeyHook*>& hooks()
{
    static std::vector<KeyHook*> installed;
    return installed;
}

bool dispatching = false;

} // namespace

KeyHook::KeyHook() { hooks().push_back(this); }

KeyHook::~KeyHook() { std::erase(hooks(), this); }

KeyDispatch::KeyDispatch(QWidget* target, QKeyEvent& key) : outermost_(!dispatching)
{
    if (!outermost_)
        return;
    dispatching = true;
    try {
        // By index, as a hook may remove itself or others while it runs.
        for (std::size_t i = hooks().size(); i-- > 0;) {
            if (i >= hooks().size())
                continue;
            route_ = hooks()[i]->onKey(target, key);
            if (route_ != KeyHook::Route::onward)
                return;
        }
    } catch (...) {
        dispatching = false; // no destructor runs for a constructor that throws
        throw;
    }
}

KeyDispatch::~KeyDispatch()
{
    if (outermost_)
        dispatching = false;
}

} // namespace qx::ui
