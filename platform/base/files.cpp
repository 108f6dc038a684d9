#include "platform/base/files.h"

#include "platform/base/error.h"
#include "platform/base/format.h"

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::base {

namespace {

// Closes a descriptor on scope exit.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

void writeAll(int fd, std::string_view data, const std::filesystem::path& file)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw systemError("Nie można zapisać pliku " + quotedPath(file), errno);
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

std::string quotedPath(const std::filesystem::path& path)
{
    return inQuotes(path.string());
}

std::optional<std::string> readFileIfExists(const std::filesystem::path& file)
{
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw systemError("Nie można otworzyć pliku " + quotedPath(file), errno);
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw systemError("Nie można odczytać pliku " + quotedPath(file), errno);
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return content;
}

void createFolders(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return;
    if (folder.has_parent_path() && folder.parent_path() != folder) createFolders(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw systemError("Nie można utworzyć folderu " + quotedPath(folder), errno);
}

void writeFileAtomically(const std::filesystem::path& file, std::string_view content, mode_t mode)
{
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    createFolders(folder);
    std::string temporary = file.string() + ".XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) throw systemError("Nie można zapisać pliku " + quotedPath(file), errno);
    try {
        if (::fchmod(fd.get(), mode) != 0) throw systemError("Nie można ustawić praw pliku " + quotedPath(file), errno);
        writeAll(fd.get(), content, file);
        if (::fsync(fd.get()) != 0) throw systemError("Nie można zapisać na dysk pliku " + quotedPath(file), errno);
        if (::close(fd.release()) != 0) throw systemError("Nie można zapisać pliku " + quotedPath(file), errno);
        if (::rename(temporary.c_str(), file.c_str()) != 0)
            throw systemError("Nie można zastąpić pliku " + quotedPath(file), errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename itself reaches the disk only with the folder's entry.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || ::fsync(dir.get()) != 0)
        throw systemError("Nie można zapisać na dysk folderu " + quotedPath(folder), errno);
}

FileLock::FileLock(const std::filesystem::path& lockFile)
{
    createFolders(lockFile.parent_path().empty() ? "." : lockFile.parent_path());
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) throw systemError("Nie można otworzyć pliku blokady " + quotedPath(lockFile), errno);
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd_);
        throw systemError("Nie można zablokować pliku " + quotedPath(lockFile), error);
    }
}

FileLock::~FileLock()
{
    ::close(fd_); // closing releases the lock
}

} // namespace qx::base
