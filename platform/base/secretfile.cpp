/*
 * Writes a secret into an anonymous in-memory file and holds its descriptor until destruction.
 */
#include "platform/base/secretfile.h"

#include "platform/base/error.h"
#include "platform/base/process.h"

#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::base {

SecretFile::SecretFile(std::string_view content) : fd_(::memfd_create("qx-secret", MFD_CLOEXEC))
{
    if (fd_ < 0) throw systemError("Nie można przygotować hasła dla uruchamianego programu", errno);
    // An anonymous file starts open to all (0777); readers such as libpq refuse a secret that is.
    if (::fchmod(fd_, 0600) != 0) {
        // close() may overwrite errno, and no destructor runs when a constructor throws, so the
        // descriptor is closed here by hand.
        const int error = errno;
        ::close(fd_);
        throw systemError("Nie można przygotować hasła dla uruchamianego programu", error);
    }
    while (!content.empty()) {
        const ssize_t n = ::write(fd_, content.data(), content.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd_);
            throw systemError("Nie można przygotować hasła dla uruchamianego programu", error);
        }
        // A write may take only part; the loop goes on with the rest.
        content.remove_prefix(static_cast<std::size_t>(n));
    }
}

SecretFile::~SecretFile()
{
    ::close(fd_);
}

std::string SecretFile::childPath()
{
    // On Linux this path opens the file anew at offset 0, though the writes left fd_ at its end.
    return "/dev/fd/" + std::to_string(kPassedDescriptor);
}

} // namespace qx::base
