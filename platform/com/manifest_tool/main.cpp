// qx_plugin_manifest <plugin.so> <manifest>: writes the manifest of a plug-in library from the class
// table the library itself exports, so the manifest can never disagree with the code. Run by the build
// after each link of a plug-in; a library without the plug-in entries or with a bad class table fails
// the build.

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/com/plugin.h"
#include "platform/com/plugin_manifest.h"

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <set>

namespace {

namespace fs = std::filesystem;
using qx::base::Error;

void* requireEntry(void* library, const char* name)
{
    void* entry = dlsym(library, name);
    if (!entry) throw Error(E_FAIL, std::string("the library does not export ") + name);
    return entry;
}

qx::com::PluginManifest manifestOf(const fs::path& plugin)
{
    void* library = dlopen(fs::absolute(plugin).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) throw Error(E_FAIL, std::string("cannot load: ") + dlerror());
    requireEntry(library, "DllGetClassObject");
    requireEntry(library, "DllCanUnloadNow");
    const auto table = reinterpret_cast<qx::com::DllGetClassTableEntry>(requireEntry(library, "DllGetClassTable"));

    qx::com::PluginManifest manifest{plugin.filename().string(), {}};
    std::set<CLSID, qx::base::GuidLess> seen;
    std::uint32_t count = 0;
    const qx::com::PluginClass* classes = table(&count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto& entry = classes[i];
        if (!seen.insert(entry.clsid).second)
            throw Error(E_FAIL, "class " + qx::base::formatGuid(entry.clsid) + " is listed twice");
        qx::com::ManifestClass item{entry.clsid, {}};
        for (const char* progId : {entry.progId, entry.versionIndependentProgId}) {
            if (!progId) continue;
            if (!qx::com::isValidProgId(progId)) throw Error(E_FAIL, std::string("invalid ProgID \"") + progId + "\"");
            item.progIds.emplace_back(progId);
        }
        manifest.classes.push_back(std::move(item));
    }
    return manifest;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: qx_plugin_manifest <plugin.so> <manifest>\n";
        return 2;
    }
    try {
        // Replaced whole, so that a failed build never leaves half a manifest.
        qx::base::writeFileAtomically(argv[2], qx::com::formatManifest(manifestOf(argv[1])), 0644);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "qx_plugin_manifest: " << argv[1] << ": " << e.what() << '\n';
        return 1;
    }
}
