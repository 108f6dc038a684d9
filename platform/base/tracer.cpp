/*
 * Finds the loaded module that holds an address and passes its handle to the export of an optional
 * library. hookLibraryToTracer builds that library's path and wraps openModuleHolding in a
 * callback. hookToTracer runs the callback only once the export is found, so without a tracer no
 * module handle is opened.
 */
#include "platform/base/tracer.h"

#include "platform/base/error.h"
#include "platform/base/paths.h"

#include <dlfcn.h>
#include <link.h>

namespace qx::base {

void hookToTracer(const std::filesystem::path& tracer, const std::function<void*()>& module)
{
    using Hook = void (*)(void*);
    void* library = ::dlopen(tracer.c_str(), RTLD_NOW | RTLD_NOLOAD);
    const bool found = library != nullptr;
    if (!found) library = ::dlopen(tracer.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    if (const auto hook = reinterpret_cast<Hook>(::dlsym(library, "HookModule"))) {
        // The hook is called even when this stays null; only a real handle is closed.
        void* handle = module ? module() : nullptr;
        hook(handle);
        if (handle) ::dlclose(handle);
    }
    if (found) ::dlclose(library);
}

void hookLibraryToTracer(const void* address)
{
    std::filesystem::path folder;
    try {
        folder = executableFolder();
    } catch (const Error&) {
        return;
    }
    hookToTracer(folder / kTracerFile, [address] { return openModuleHolding(address); });
}

void* openModuleHolding(const void* address)
{
    Dl_info info{};
    link_map* map = nullptr;
    if (!::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map) return nullptr;
    // The program's own map has no name; dlopen(nullptr) gives its handle.
    const bool program = !map->l_name || !*map->l_name;
    // RTLD_NOLOAD adds a reference without loading anything, so the caller owes one dlclose.
    return ::dlopen(program ? nullptr : map->l_name, RTLD_NOW | RTLD_NOLOAD);
}

} // namespace qx::base
