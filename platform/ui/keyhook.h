#pragma once
// Keyboard hooks of the UI thread. Every key press and release from the window system reaches the
// hooks (the one installed last first) before any window pre-translates it as an accelerator or
// a dialog key, as a thread's keyboard hook sees a key before the message loop translates it; also
// in a modal loop that a key's handler runs. Keys the program makes and sends itself, and a key
// sent on again as it is, do not reach them. A hook is installed while it lives.

class QKeyEvent;
class QWidget;

namespace qx::ui {

class KeyHook {
public:
    // What becomes of a key after a hook has seen it.
    enum class Route {
        onward,     // its usual way: the windows' accelerators, then its widget
        widgetOnly, // the hook acted on it: its widget still sees it, no window translates it
        swallowed,  // it ends at the hook
    };

    KeyHook();
    virtual ~KeyHook();
    KeyHook(const KeyHook&) = delete;
    KeyHook& operator=(const KeyHook&) = delete;

    // Sees a key press or release for the target; a hook may remove itself (or be deleted) here.
    virtual Route onKey(QWidget* target, QKeyEvent& key) = 0;
};

// The hooks' verdict on a key about to be dispatched (Route::onward for a key they do not see).
class KeyDispatch {
public:
    KeyDispatch(QWidget* target, QKeyEvent& key);
    ~KeyDispatch();
    KeyDispatch(const KeyDispatch&) = delete;
    KeyDispatch& operator=(const KeyDispatch&) = delete;

    KeyHook::Route route() const { return route_; }

private:
    bool hooked_;
    const QKeyEvent* outer_;
    KeyHook::Route route_ = KeyHook::Route::onward;
};

// Whether a key (a Qt::Key) is held down now: pressed and not yet released, as the window system's
// keys reached the program. Keys the program makes itself do not count; when the application stops
// being active every key counts as released, as it cannot see a release elsewhere.
bool KeyHeldDown(int key);
void ReleaseHeldKeys();

} // namespace qx::ui
