#pragma once
// The archive engine's file: a POSIX descriptor with 64-bit positions, so that files of 4 GiB and more
// are read and written whole. Sharing is kept between the engine's own openers with advisory locks:
// a reader that denies writing holds a shared lock, an exclusive opener an exclusive one.

#include "platform/base/error.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace qx::archive {

// A refused file operation, with the system's error number for callers that react to one cause.
class FileError : public qx::base::Error {
public:
    FileError(int systemError, const std::string& what);
    int SystemError() const noexcept { return systemError_; }

private:
    int systemError_;
};

class CVelFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000, // shares nothing, as shareExclusive
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
    };

    CVelFile() = default;
    ~CVelFile();
    CVelFile(const CVelFile&) = delete;
    CVelFile& operator=(const CVelFile&) = delete;

    // False with the system's error number in *error when the file cannot be opened or is held by
    // another opener in a conflicting way (EWOULDBLOCK). A file that is open is closed first.
    bool Open(const std::string& path, unsigned flags, int* error = nullptr);
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& GetFilePath() const { return path_; }
    // Names the file without touching it.
    void SetFilePath(std::string path) { path_ = std::move(path); }
    // Another file on a duplicate of the descriptor: the same access, position and lock.
    std::unique_ptr<CVelFile> Duplicate() const;

    // Reads until count bytes came or the file ended; 0 without a call when count is 0.
    std::size_t Read(void* buffer, std::size_t count);
    void Write(const void* buffer, std::size_t count);
    std::uint64_t Seek(std::int64_t offset, int origin);
    std::uint64_t GetPosition() const;
    std::uint64_t GetLength() const;
    struct stat Status() const;
    void SetLength(std::uint64_t length);
    // A byte range held against other openers of the file (a write lock); a range another holds
    // refuses it at once.
    void LockRange(std::uint64_t position, std::uint64_t count);
    void UnlockRange(std::uint64_t position, std::uint64_t count);
    // Writes the file's data through to the disk. Nothing when no file is open.
    void Flush();
    // Nothing when no file is open.
    void Close();

private:
    [[noreturn]] void Fail(const char* operation) const;
    void ChangeRangeLock(short type, std::uint64_t position, std::uint64_t count, const char* operation);

    int fd_ = -1;
    std::string path_;
};

} // namespace qx::archive
