#pragma once
// The manifest the build writes beside each plug-in library: which library it is and which classes it
// serves, so that a class can be found without loading every plug-in. A text file in UTF-8:
//
//     # comment
//     library=reports.so
//     class={8D1F0A52-3C4B-4E21-9A7C-2B5D6E7F8091} Maker.Report.1 Maker.Report
//
// `library` names a file in the manifest's own folder (a plain file name, never a path); each `class`
// line gives a class identifier and its ProgIDs, the first being the one reported for the class.

#include "platform/base/guid.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qx::com {

inline constexpr std::string_view manifestExtension = ".qxplugin";

struct ManifestClass {
    CLSID clsid{};
    std::vector<std::string> progIds;
};

struct PluginManifest {
    std::string library;
    std::vector<ManifestClass> classes;
};

// Throws qx::base::Error (REGDB_E_READREGDB) naming the line and what is wrong with it.
PluginManifest parseManifest(std::string_view text);
std::string formatManifest(const PluginManifest& manifest);

// Throws qx::base::Error naming the file.
PluginManifest readManifest(const std::filesystem::path& file);

// A ProgID: 1 to 39 letters, digits, dots and underscores, not beginning with a digit.
bool isValidProgId(std::string_view progId);

} // namespace qx::com
