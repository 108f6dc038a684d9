#include "platform/base/privatefiles.h"

#include "platform/base/error.h"
#include "platform/base/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::base {

namespace {

// Opens (or creates) the user's own file or folder and takes from it any right beyond `mode`;
// another's stays as it is.
void narrowTo(const std::filesystem::path& path, int flags, mode_t mode)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) throw systemError("Nie można otworzyć " + quotedPath(path), errno);
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (info.st_uid == ::geteuid() && (info.st_mode & 07777) != mode && ::fchmod(fd, mode) != 0)
        error = errno;
    ::close(fd);
    if (error != 0) throw systemError("Nie można ustawić praw " + quotedPath(path), error);
}

} // namespace

void createPrivateFolders(const std::filesystem::path& folder)
{
    createFolders(folder);
    narrowTo(folder, O_RDONLY | O_DIRECTORY, 0700);
}

void makePrivateFile(const std::filesystem::path& file)
{
    narrowTo(file, O_WRONLY | O_CREAT, 0600);
}

} // namespace qx::base
