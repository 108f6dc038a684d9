#include "login/backup/folders.h"

#include <system_error>

namespace qx::login {

namespace fs = std::filesystem;

bool EmptyFolderTree(const fs::path& folder)
{
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        return true;
    for (const auto& entry : entries) {
        // A folder the user may not write keeps its files; a symbolic link goes, its target stays.
        if (entry.is_directory(error) && !entry.is_symlink(error)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
            if (!RemoveFolderTree(entry.path()))
                return false;
        } else if (!fs::remove(entry.path(), error) || error) {
            return false;
        }
    }
    return true;
}

bool RemoveFolderTree(const fs::path& folder)
{
    if (!EmptyFolderTree(folder))
        return false;
    std::error_code error;
    return fs::remove(folder, error) && !error;
}

} // namespace qx::login
