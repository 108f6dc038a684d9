#include "platform/ui/keyhook.h"

#include <QtGui/QKeyEvent>

#include <algorithm>
#include <set>
#include <vector>

namespace qx::ui {

namespace {

std::vector<KeyHook*>& hooks()
{
    static std::vector<KeyHook*> installed;
    return installed;
}

// The key from the window system now being dispatched, innermost; a key the program sends on as
// it is (to a widget's proxy, say) is the same object.
const QKeyEvent* hookedKey = nullptr;

std::set<int>& heldKeys()
{
    static std::set<int> held;
    return held;
}

void track(const QKeyEvent& key)
{
    if (key.type() == QEvent::KeyPress)
        heldKeys().insert(key.key());
    else if (key.type() == QEvent::KeyRelease && !key.isAutoRepeat())
        heldKeys().erase(key.key());
}

} // namespace

KeyHook::KeyHook() { hooks().push_back(this); }

KeyHook::~KeyHook() { std::erase(hooks(), this); }

KeyDispatch::KeyDispatch(QWidget* target, QKeyEvent& key)
    : hooked_(key.spontaneous() && &key != hookedKey), outer_(hookedKey)
{
    if (!hooked_)
        return;
    hookedKey = &key;
    track(key);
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
        hookedKey = outer_; // no destructor runs for a constructor that throws
        throw;
    }
}

KeyDispatch::~KeyDispatch()
{
    if (hooked_)
        hookedKey = outer_;
}

bool KeyHeldDown(int key) { return heldKeys().contains(key); }

void ReleaseHeldKeys() { heldKeys().clear(); }

} // namespace qx::ui
