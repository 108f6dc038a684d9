// Plug-in manifests are files on disk: any bytes in them must end in a manifest or a clear error, and
// a manifest that was read must write back to text that reads the same.

#include "platform/base/error.h"
#include "platform/com/plugin_manifest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qx::com::PluginManifest manifest;
    try {
        manifest = qx::com::parseManifest(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const qx::base::Error&) {
        return 0;
    }
    const std::string text = qx::com::formatManifest(manifest);
    if (qx::com::formatManifest(qx::com::parseManifest(text)) != text) std::abort(); // an Error here is a fault too
    return 0;
}
