#pragma once
// Where classes come from. Plug-in classes are named in manifests (see plugin_manifest.h) found in the
// plug-in folders: $QX_PLUGIN_PATH (folders separated by ':') when set, else the `plugins` folder
// beside the program's own folder. A plug-in library is loaded on the first request for one of its
// classes. Classes registered from code (the host's own objects, tests) come first, newest first.

#include "platform/com/class_factory.h"
#include "platform/com/com_ptr.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qx::com {

// A class registered from code, revoked when this goes out of scope.
class ClassRegistration {
public:
    ClassRegistration() = default;
    explicit ClassRegistration(std::uint64_t cookie) noexcept : cookie_(cookie) {}
    ClassRegistration(ClassRegistration&& other) noexcept : cookie_(std::exchange(other.cookie_, 0)) {}
    ClassRegistration& operator=(ClassRegistration&& other) noexcept;
    ~ClassRegistration() { revoke(); }

    void revoke() noexcept;

private:
    std::uint64_t cookie_ = 0;
};

[[nodiscard]] ClassRegistration registerClass(REFCLSID clsid, std::vector<std::string> progIds,
                                              ComPtr<IClassFactory> factory);

// T names its identifier in `static constexpr CLSID clsid`.
template <class T>
[[nodiscard]] ClassRegistration registerClass(std::vector<std::string> progIds = {})
{
    return registerClass(T::clsid, std::move(progIds), makeObject<ClassFactory<T>>());
}

// Replaces the plug-in folders and reads their manifests again; libraries already loaded stay loaded.
void setPluginFolders(std::vector<std::filesystem::path> folders);
// Back to $QX_PLUGIN_PATH or the program's plug-in folder, read again.
void useDefaultPluginFolders();
std::vector<std::filesystem::path> pluginFolders();

// What was wrong with the manifests last read (also written to the standard error stream).
std::vector<std::string> pluginProblems();

} // namespace qx::com
