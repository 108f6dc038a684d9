#pragma once
// Script files for the runner: plain text (UTF-8), or enciphered (".enc" in any case): the
// scrambler's text form of windows-1250 text, with "$" standing for each line break.

#include "sql/schema.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qx::dbman {

// The script of a file, named after the file. Throws qx::base::Error: kScriptNotFound when the file
// cannot be read, E_FAIL naming the file for an enciphered file that does not decode (no part of it
// is run then).
sql::SchemaScript loadScriptFile(const std::filesystem::path& path);

// The text of an enciphered script; nothing when it is damaged.
std::optional<std::string> decodeEncipheredScript(std::string_view cipher);

} // namespace qx::dbman
