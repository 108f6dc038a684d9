/*
 * Reads whole files and replaces them by way of a temporary. replaceFile creates the temporary,
 * gives it the old file's mode, writes and flushes it, closes it and then renames it over the
 * target; that order keeps a partly written file from appearing under the target's name. Failures
 * are collected as errno values and end in fail, which throws an Error naming the requested path.
 */
#include "platform/xml/file_io.h"

#include "platform/base/error.h"
#include "platform/xml/error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace qx::xml::detail {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, int error, bool writing)
{
    const std::string what = (writing ? "Nie można zapisać pliku XML „" : "Nie można odczytać pliku XML „") +
                             path.string() + "”";
    throw Error(base::hresultFromErrno(error), base::describeErrno(what, error) + ".");
}

// Sole owner of a descriptor, hence not copyable; a negative value means there is nothing to
// close.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closing reports late write errors (NFS, quotas), so a writer must look at its result.
    int close()
    {
        const int result = ::close(fd_);
        // Cleared even when closing failed, so the destructor does not close the same number
        // again, which might by then belong to another file.
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// The name stays in the target's folder because rename cannot cross file systems. A generator per
// thread needs no lock.
std::filesystem::path temporaryBeside(const std::filesystem::path& path)
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::filesystem::path temporary = path;
    temporary += ".tmp" + std::to_string(random() % 1000000000u);
    return temporary;
}

// Returns 0 or the errno of the first failure.
int writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // write may accept less than asked: of 10 bytes with 4 taken, the loop goes on with the
        // remaining 6.
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    // Forces the data to disk before the caller renames, so that the new name does not get ahead
    // of its content.
    return ::fsync(fd) == 0 ? 0 : errno;
}

} // namespace

std::string readFile(const std::filesystem::path& path)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        fail(path, errno, false);
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t read = ::read(file.get(), buffer, sizeof buffer);
        if (read < 0) {
            if (errno == EINTR)
                continue;
            fail(path, errno, false);
        }
        // Zero bytes mean end of file; an empty file gives an empty string.
        if (read == 0)
            return content;
        content.append(buffer, static_cast<std::size_t>(read));
    }
}

void replaceFile(const std::filesystem::path& path, std::string_view content)
{
    std::filesystem::path temporary;
    int fd = -1;
    do {
        temporary = temporaryBeside(path);
        // O_EXCL makes open fail when the name is taken, and the loop then draws another. Other
        // errors leave the loop.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0)
        fail(path, errno, true);
    FileDescriptor file(fd);

    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0)
        ::fchmod(file.get(), existing.st_mode & 07777);
    int error = writeAll(file.get(), content);
    // close runs whatever happened before, but its error counts only if writing succeeded, so the
    // first cause is the one reported.
    if (file.close() != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    // The target is untouched at this point; only the temporary has to go.
    if (error != 0) {
        ::unlink(temporary.c_str());
        fail(path, error, true);
    }
}

} // namespace qx::xml::detail
