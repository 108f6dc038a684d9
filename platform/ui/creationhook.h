#pragma once
// The application-wide window-creation hook: a callback that sees every widget once, after it
// is constructed and before it is first shown or painted (when Qt polishes it), so behaviours
// attached there see the widget's first events. Hooks installed later are called first. Widgets
// polished before a hook exists never reach it.

#include <functional>
#include <memory>

class QWidget;

namespace qx::ui {

class CreationHook {
public:
    using Callback = std::function<void(QWidget*)>;

    explicit CreationHook(Callback callback);
    ~CreationHook();

    CreationHook(const CreationHook&) = delete;
    CreationHook& operator=(const CreationHook&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

} // namespace qx::ui
