/*
 * Holds one POSIX descriptor, owned by the object, together with the path used in error texts.
 * Open keeps the new descriptor in a local until it has been checked and locked, so a refused Open
 * leaves the object closed with an empty path. The later operations share the descriptor's file
 * position and report a failure by throwing FileError through Fail. Sharing locks (flock) and
 * range locks both belong to the open file description, so a Duplicate has them in common with its
 * source, and closing one of the two does not release them.
 */
#include "login/archive/vel_file.h"

#include "platform/base/files.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::archive {
namespace {

// A lock this process let go of can outlive its descriptor for a moment: a child another thread is
// starting holds a copy of the descriptor until its program replaces it. A conflict is therefore
// tried again for a short while before it counts as another holder's.
bool takeLock(int fd, int lock)
{
    constexpr auto kPatience = std::chrono::seconds(2);
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (::flock(fd, lock | LOCK_NB) != 0) {
        // An errno other than these two ends the wait at once. Open copies errno into *error after
        // a false result, so cleanup added here would have to preserve it.
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

FileError::FileError(int systemError, const std::string& what)
    : qx::base::Error(qx::base::systemError(what, systemError)), systemError_(systemError)
{
}

CVelFile::~CVelFile()
{
    // A destructor cannot report a failed close; a caller that must know of one calls Close first.
    if (fd_ >= 0)
        ::close(fd_);
}

bool CVelFile::Open(const std::string& path, unsigned flags, int* error)
{
    if (fd_ >= 0) {
        ::close(fd_);
        // Forgotten at once: a refusal further down would otherwise leave a stale number for the
        // destructor to close, which might by then belong to another file.
        fd_ = -1;
    }
    path_.clear();

    // Indexed by the low two bits of flags, in the order of the mode values. The fourth entry
    // keeps the index in range for 3, which no mode names.
    static constexpr int kAccess[] = {O_RDONLY, O_WRONLY, O_RDWR, O_RDONLY};
    // Only regular files: a fifo or device under an expected name must not block or be written, and a
    // symbolic link must not redirect a write.
    int openFlags = kAccess[flags & 3] | O_CLOEXEC | O_NONBLOCK;
    if ((flags & 3) != modeRead)
        openFlags |= O_NOFOLLOW;
    if (flags & modeCreate)
        openFlags |= O_CREAT | ((flags & modeNoTruncate) ? 0 : O_TRUNC);
    // Volumes and restored files hold office data: only the user may read them.
    const int fd = ::open(path.c_str(), openFlags, 0600);
    if (fd < 0) {
        if (error)
            *error = errno;
        return false;
    }
    struct stat status {};
    // The opened descriptor is examined, not the path, so the file judged is the file used.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (error)
            *error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return false;
    }
    // The share bits form one value and are compared whole: shareDenyRead (0x30) contains the bits
    // of both 0x10 and 0x20. Flags 0x12 give O_RDWR and LOCK_EX; shareDenyNone gives 0, so no lock
    // is taken and none is respected.
    const unsigned share = flags & 0x70;
    const int lock = share == shareCompat || share == shareExclusive || share == shareDenyRead ? LOCK_EX
                     : share == shareDenyWrite                                                ? LOCK_SH
                                                                                              : 0;
    if (lock && !takeLock(fd, lock)) {
        if (error)
            *error = errno;
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

// Takes the cause from errno, so call it directly after the failed system call.
void CVelFile::Fail(const char* operation) const
{
    throw FileError(errno, std::string(operation) + " " + qx::base::quotedPath(path_));
}

std::size_t CVelFile::Read(void* buffer, std::size_t count)
{
    std::size_t done = 0;
    // One read may bring less than was asked, so the loop goes on until end of file: with 300
    // bytes left and count 512 the result is 300. A short result therefore means the end, while an
    // error throws even after some bytes arrived.
    while (done < count) {
        const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("Odczyt pliku");
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void CVelFile::Write(const void* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("Zapis pliku");
        }
        done += static_cast<std::size_t>(n);
    }
}

std::uint64_t CVelFile::Seek(std::int64_t offset, int origin)
{
    // origin is the index: 0 from the start, 1 from the current position, 2 from the end; other
    // values are not allowed.
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    const off_t position = ::lseek(fd_, offset, kWhence[origin]);
    if (position < 0)
        Fail("Przesunięcie w pliku");
    return static_cast<std::uint64_t>(position);
}

std::uint64_t CVelFile::GetPosition() const
{
    const off_t position = ::lseek(fd_, 0, SEEK_CUR);
    if (position < 0)
        Fail("Odczyt pozycji w pliku");
    return static_cast<std::uint64_t>(position);
}

std::unique_ptr<CVelFile> CVelFile::Duplicate() const
{
    auto copy = std::make_unique<CVelFile>();
    copy->fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    // On failure the copy's descriptor is -1, so its destructor closes nothing.
    if (copy->fd_ < 0)
        Fail("Powielenie uchwytu pliku");
    copy->path_ = path_;
    return copy;
}

void CVelFile::ChangeRangeLock(short type, std::uint64_t position, std::uint64_t count, const char* operation)
{
    // The braces also zero l_pid, which F_OFD_SETLK requires. A count of 0 becomes l_len 0, which
    // covers everything from position to the end of the file, however far it grows.
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(position);
    range.l_len = static_cast<off_t>(count);
    if (::fcntl(fd_, F_OFD_SETLK, &range) != 0)
        Fail(operation);
}

void CVelFile::LockRange(std::uint64_t position, std::uint64_t count)
{
    ChangeRangeLock(F_WRLCK, position, count, "Zablokowanie fragmentu pliku");
}

void CVelFile::UnlockRange(std::uint64_t position, std::uint64_t count)
{
    ChangeRangeLock(F_UNLCK, position, count, "Odblokowanie fragmentu pliku");
}

void CVelFile::Flush()
{
    if (fd_ >= 0 && ::fsync(fd_) != 0)
        Fail("Zapis buforów pliku");
}

struct stat CVelFile::Status() const
{
    struct stat status {};
    if (::fstat(fd_, &status) != 0)
        Fail("Odczyt atrybutów pliku");
    return status;
}

std::uint64_t CVelFile::GetLength() const { return static_cast<std::uint64_t>(Status().st_size); }

void CVelFile::SetLength(std::uint64_t length)
{
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0)
        Fail("Zmiana długości pliku");
    // ftruncate does not move the position; this puts it at the new end, where the next Write
    // continues.
    Seek(static_cast<std::int64_t>(length), 0);
}

void CVelFile::Close()
{
    if (fd_ < 0)
        return;
    const int result = ::close(fd_);
    // Cleared before the result is looked at: Linux releases the descriptor even when close
    // reports an error, so it must not be closed again.
    fd_ = -1;
    if (result != 0) {
        const int error = errno;
        std::string path;
        path.swap(path_);
        if (error != EINTR)
            throw FileError(error, "Zamknięcie pliku " + qx::base::quotedPath(path));
    }
    path_.clear();
}

} // namespace qx::archive
