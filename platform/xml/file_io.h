#pragma once
// Internal: whole-file reads and replacing writes, failing with an Error that names the file.

#include <filesystem>
#include <string>
#include <string_view>

namespace qx::xml::detail {

std::string readFile(const std::filesystem::path& path);
// Writes a temporary file beside `path` and renames it over `path`: readers see the old content or
// the new, never a part. An existing file keeps its permissions.
void replaceFile(const std::filesystem::path& path, std::string_view content);

} // namespace qx::xml::detail
