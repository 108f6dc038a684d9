// Stand-in for the tracer library the application object hooks its modules to when it is
// constructed. It keeps the module handles it was given, in the order they came, for whoever asks.

#include <cstddef>
#include <vector>

namespace {

std::vector<void*>& hooked()
{
    static std::vector<void*> modules;
    return modules;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void HookModule(void* module)
{
    hooked().push_back(module);
}

// How many modules were hooked; the first `size` handles go to `modules` when it is not null.
extern "C" __attribute__((visibility("default"))) int HookedModules(void** modules, int size)
{
    const auto& all = hooked();
    for (std::size_t i = 0; modules && i < all.size() && i < static_cast<std::size_t>(size); ++i)
        modules[i] = all[i];
    return static_cast<int>(all.size());
}
