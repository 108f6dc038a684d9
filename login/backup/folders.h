#pragma once
// Removal of a folder with everything in it, for the backup manager's working folder.

#include <filesystem>

namespace qx::login {

// Removes everything inside the folder and leaves the folder; stops at the first entry it cannot
// remove. A folder that cannot be read counts as empty.
bool EmptyFolderTree(const std::filesystem::path& folder);
// Removes the folder with all it holds; false when anything (or the folder itself) stays.
bool RemoveFolderTree(const std::filesystem::path& folder);

} // namespace qx::login
