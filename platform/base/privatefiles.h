#pragma once
// Folders and files only the user may read, also where an older version left them open to others.

#include <filesystem>

namespace qx::base {

// createFolders, and the folder itself made the user's alone (0700) when it is the user's and was
// open to others. Throws Error.
void createPrivateFolders(const std::filesystem::path& folder);
// Creates the file when it is missing; either way only the user may read and write it. Throws Error.
void makePrivateFile(const std::filesystem::path& file);

} // namespace qx::base
