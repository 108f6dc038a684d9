/*
 * Creates a uniquely named file and hands the duty of unlinking it from object to object.
 */
#include "platform/base/tempfile.h"

#include "platform/base/error.h"
#include "platform/base/files.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <unistd.h>

namespace qx::base {

TempFile::TempFile(std::string_view suffix, const std::filesystem::path& folder)
{
    createFolders(folder);
    std::string name = (folder / "qx-XXXXXX").string();
    name += suffix;
    // Replaces the six X's inside name; the suffix length tells where they end.
    const int fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) throw systemError("Nie można utworzyć pliku tymczasowego w folderze " + quotedPath(folder), errno);
    ::close(fd);
    path_ = name;
}

TempFile::~TempFile()
{
    remove();
}

TempFile::TempFile(TempFile&& other) noexcept : path_(std::move(other.path_)), kept_(other.kept_)
{
    // A moved-from path is unspecified; emptied, it makes remove() skip the file the new owner
    // holds.
    other.path_.clear();
}

TempFile& TempFile::operator=(TempFile&& other) noexcept
{
    if (this != &other) {
        // The file owned so far goes first, or its path would be lost.
        remove();
        path_ = std::move(other.path_);
        kept_ = other.kept_;
        other.path_.clear();
    }
    return *this;
}

void TempFile::remove() noexcept
{
    if (!kept_ && !path_.empty()) ::unlink(path_.c_str());
}

} // namespace qx::base
