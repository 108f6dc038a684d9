#pragma once
// The user tracer: a library a developer may put in the program's folder; every module handed to
// its "HookModule" export is traced from then on. Without it nothing happens.

#include <filesystem>
#include <functional>

namespace qx::base {

inline constexpr const char* kTracerFile = "Tracemere.so";

// Takes the tracer where it is loaded already (that reference is given back) or else loads it for
// good, and hands its HookModule the handle `module` opens; the handle is closed again afterwards
// (the module stays held by whoever loaded it). A missing library or export is skipped silently.
void hookToTracer(const std::filesystem::path& tracer, const std::function<void*()>& module);

// Hands the library that holds `address` to the tracer in the program's folder; nothing when the
// program's folder cannot be read, as for a missing tracer.
void hookLibraryToTracer(const void* address);

// A counted handle of the loaded library that holds `address` (the program itself for its own
// code), as dlopen gives it; null when no loaded module holds it.
void* openModuleHolding(const void* address);

} // namespace qx::base
