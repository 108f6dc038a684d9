#pragma once
// What the user tracer in the program's folder was handed: the modules it hooked, as it reports them.

#include "platform/base/paths.h"
#include "platform/base/tracer.h"

#include <dlfcn.h>

#include <optional>
#include <vector>

namespace qx::base::testing {

// The hooked modules' handles; nothing when the tracer was never loaded or gives no report.
inline std::optional<std::vector<void*>> TracerHookedModules()
{
    const auto path = executableFolder() / kTracerFile;
    void* tracer = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!tracer)
        return std::nullopt;
    std::optional<std::vector<void*>> hooked;
    if (const auto report = reinterpret_cast<int (*)(void**, int)>(::dlsym(tracer, "HookedModules"))) {
        hooked.emplace(static_cast<std::size_t>(report(nullptr, 0)));
        report(hooked->data(), static_cast<int>(hooked->size()));
    }
    ::dlclose(tracer);
    return hooked;
}

} // namespace qx::base::testing
