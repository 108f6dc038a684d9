/*
 * Cuts a path by its text alone: NameStart and ExtensionStart give two cut points, and folder,
 * name and extension are the stretches around them, so the three joined give the path back.
 */
#include "login/archive/archive_path.h"

#include "login/archive/file_status.h"

#include <sys/stat.h>

namespace qx::archive {

namespace {

std::size_t NameStart(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::size_t ExtensionStart(const std::string& path)
{
    // A dot before the name belongs to a folder: in "a.b/c" the dot is at 1 and the name at 4, so
    // the extension is empty.
    const auto dot = path.find_last_of('.');
    return dot == std::string::npos || dot < NameStart(path) ? path.size() : dot;
}

} // namespace

bool ArchivePath::Exists() const
{
    struct stat status {};
    return !path_.empty() && ::stat(path_.c_str(), &status) == 0;
}

bool ArchivePath::EnsureFolders() const { return CreateFolderPath(path_); }

std::string ArchivePath::FolderPart() const { return path_.substr(0, NameStart(path_)); }

std::string ArchivePath::NamePart() const
{
    const std::size_t start = NameStart(path_);
    return path_.substr(start, ExtensionStart(path_) - start);
}

std::string ArchivePath::Extension() const { return path_.substr(ExtensionStart(path_)); }

} // namespace qx::archive
