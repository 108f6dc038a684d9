#include "controls/core/filemapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::controls {

CFileMapping::CFileMapping(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_size > 0) {
        void* view = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (view != MAP_FAILED) {
            view_ = view;
            size_ = static_cast<std::size_t>(status.st_size);
        }
    }
    // The mapping keeps the file's pages; the descriptor is no longer needed.
    ::close(fd);
}

CFileMapping::~CFileMapping()
{
    if (view_)
        ::munmap(view_, size_);
}

} // namespace qx::controls
