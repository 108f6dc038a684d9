#pragma once
// The count of live objects and server locks of one loaded module (the program, a shared library or a
// plug-in). The variable is hidden, so every module keeps its own count; a plug-in may be unloaded
// only while its count is zero.

#include <atomic>

namespace qx::com {

[[gnu::visibility("hidden")]] inline std::atomic<long> moduleLockCount{0};

} // namespace qx::com
