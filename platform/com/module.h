#pragma once
// The count of live objects and server locks of one loaded module (the program, a shared library or a
// plug-in). The variable is hidden, so every module keeps its own count; a plug-in may be unloaded
// only while its count is zero.

#include <atomic>

namespace qx::com {

[[gnu::visibility("hidden")]] inline std::atomic<long> moduleLockCount{0};

// The module's work on threads of its own, stopped and waited for once nothing of the module lives,
// before the module may be unloaded. Waited for in the unload itself, under the loader's lock, such
// a thread would hang with it as soon as it made its first thread-local value. Null when none.
[[gnu::visibility("hidden")]] inline void (*moduleEndWork)() = nullptr;

// Whether the module may be unloaded now; its own threads are ended first.
inline bool moduleCanUnload()
{
    if (moduleLockCount != 0)
        return false;
    if (moduleEndWork)
        moduleEndWork();
    return moduleLockCount == 0;
}

} // namespace qx::com
