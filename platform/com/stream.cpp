/*
 * Implements IStream over two kinds of storage, a byte vector and a file descriptor. The public
 * calls in StreamBase take the mutex and pass the current position to the storage hooks, then move
 * it by the count the hooks report. The position belongs to the stream object and not to the
 * descriptor, as file access goes through pread and pwrite. createMemoryStream and
 * createFileStream build the objects; streamBytes works through the public interface alone, so it
 * serves other IStream implementations too.
 */
#include "platform/com/stream.h"

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>

namespace qx::com {
namespace {

// Position, seeking and copying, common to every stream; a kind of stream supplies its storage:
// size, reads and writes at an offset, resizing.
class StreamBase : public ObjectRoot, public IStream {
public:
    HRESULT Read(void* buffer, ULONG size, ULONG* done) override
    {
        // Cleared before the checks, so the caller sees 0 when the call is refused.
        if (done) *done = 0;
        if (!buffer && size > 0) return STG_E_INVALIDPOINTER;
        std::lock_guard lock(mutex_);
        ULONG count = 0;
        const HRESULT hr = readAt(position_, buffer, size, count);
        // The position moves even when hr is a failure, because a hook may have transferred some
        // bytes before the error. If 100 of 300 bytes arrive, the position and `done` both advance
        // by 100.
        position_ += count;
        if (done) *done = count;
        return hr;
    }

    HRESULT Write(const void* buffer, ULONG size, ULONG* done) override
    {
        if (done) *done = 0;
        if (!buffer && size > 0) return STG_E_INVALIDPOINTER;
        std::lock_guard lock(mutex_);
        ULONG count = 0;
        const HRESULT hr = writeAt(position_, buffer, size, count);
        position_ += count;
        if (done) *done = count;
        return hr;
    }

    HRESULT Seek(std::int64_t move, DWORD origin, std::uint64_t* newPosition) override
    {
        std::lock_guard lock(mutex_);
        std::uint64_t base = 0;
        if (origin == STREAM_SEEK_CUR) {
            base = position_;
        } else if (origin == STREAM_SEEK_END) {
            // The end is asked of the storage at each call, as a file may have changed size since
            // the last one.
            if (const HRESULT hr = size(base); FAILED(hr)) return hr;
        } else if (origin != STREAM_SEEK_SET) {
            return STG_E_INVALIDFUNCTION;
        }
        // Positions stay within what a file offset can hold.
        constexpr auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        if (move < 0) {
            // Negating the smallest int64 directly would overflow, so 1 is added first and given
            // back after the cast. For -5 this is -(-4) = 4, then 4 + 1 = 5.
            const std::uint64_t back = static_cast<std::uint64_t>(-(move + 1)) + 1;
            if (back > base) return STG_E_INVALIDFUNCTION;
            position_ = base - back;
        } else {
            const auto forward = static_cast<std::uint64_t>(move);
            // Compared by subtraction so that the sum can't wrap. base is tested first, since
            // limit - base would itself wrap for a larger base. position_ is left alone on
            // refusal.
            if (base > limit || forward > limit - base) return STG_E_INVALIDFUNCTION;
            position_ = base + forward;
        }
        if (newPosition) *newPosition = position_;
        return S_OK;
    }

    HRESULT SetSize(std::uint64_t newSize) override
    {
        std::lock_guard lock(mutex_);
        // The position is not touched. After shrinking it may lie past the end, where a read gives
        // 0 bytes and a write fills the gap with zeros.
        return resize(newSize);
    }

    // Unlocked between the pieces, so that a stream may be copied into itself.
    HRESULT CopyTo(IStream* target, std::uint64_t size, std::uint64_t* read, std::uint64_t* written) override
    {
        if (read) *read = 0;
        if (written) *written = 0;
        if (!target) return STG_E_INVALIDPOINTER;
        std::vector<std::uint8_t> piece(64 * 1024);
        // Copies through the public Read, from the current position, until `size` bytes are done
        // or the source ends. For 150000 bytes the pieces are 65536, 65536 and 18928. The mutex is
        // not recursive, so holding it here would deadlock in Read.
        while (size > 0) {
            ULONG got = 0;
            // The minimum is taken in 64 bits before the cast; casting a size of 2^32 to ULONG
            // first would give 0 and end the copy at once.
            const HRESULT readResult = Read(piece.data(), static_cast<ULONG>(std::min<std::uint64_t>(size, piece.size())), &got);
            if (FAILED(readResult)) return readResult;
            if (got == 0) break;
            if (read) *read += got;
            ULONG put = 0;
            const HRESULT writeResult = target->Write(piece.data(), got, &put);
            // Counted before the result is tested, so that a partly failed write is still reported
            // to the caller.
            if (written) *written += put;
            if (FAILED(writeResult)) return writeResult;
            size -= got;
        }
        return S_OK;
    }

    HRESULT Commit(DWORD) override
    {
        std::lock_guard lock(mutex_);
        return commit();
    }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(std::uint64_t, std::uint64_t, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(std::uint64_t, std::uint64_t, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT Stat(STATSTG* stat, DWORD flags) override
    {
        if (!stat) return STG_E_INVALIDPOINTER;
        std::lock_guard lock(mutex_);
        *stat = STATSTG{};
        if (const HRESULT hr = size(stat->cbSize); FAILED(hr)) return hr;
        stat->grfMode = mode();
        // The name is left empty when the caller passes STATFLAG_NONAME.
        if (!(flags & STATFLAG_NONAME)) stat->name = name();
        return S_OK;
    }

    HRESULT Clone(IStream** clone) override
    {
        // The output is cleared although the call is refused, so the caller holds no stale
        // pointer.
        if (clone) *clone = nullptr;
        return E_NOTIMPL;
    }

protected:
    // StreamBase calls these hooks with mutex_ held, so an implementation must not call the public
    // methods of its own stream. readAt and writeAt must set `done` to the bytes really
    // transferred, on failure too, because the position follows it.
    virtual HRESULT size(std::uint64_t& size) = 0;
    virtual HRESULT readAt(std::uint64_t offset, void* buffer, ULONG size, ULONG& done) = 0;
    virtual HRESULT writeAt(std::uint64_t offset, const void* buffer, ULONG size, ULONG& done) = 0;
    virtual HRESULT resize(std::uint64_t size) = 0;
    virtual HRESULT commit() { return S_OK; }
    virtual DWORD mode() const { return STGM_READWRITE; }
    virtual std::string name() const { return {}; }

private:
    IUnknown* findInterface(REFIID iid) override
    {
        return interfaceFromMap<IStream, AnsweredBy<ISequentialStream, IStream>>(this, iid);
    }

    // Guards position_ and the storage behind the hooks, so that a read or write and its position
    // change form one step.
    std::mutex mutex_;
    std::uint64_t position_ = 0;
};

class MemoryStream : public StreamBase {
public:
    explicit MemoryStream(std::span<const std::uint8_t> content) : bytes_(content.begin(), content.end()) {}

protected:
    HRESULT size(std::uint64_t& size) override
    {
        size = bytes_.size();
        return S_OK;
    }

    HRESULT readAt(std::uint64_t offset, void* buffer, ULONG size, ULONG& done) override
    {
        // At or past the end gives 0 bytes, and the test also keeps the subtraction from wrapping.
        // With 10 bytes, offset 8 and size 5 the count is min(5, 2) = 2.
        done = offset >= bytes_.size() ? 0 : static_cast<ULONG>(std::min<std::uint64_t>(size, bytes_.size() - offset));
        if (done > 0) std::memcpy(buffer, bytes_.data() + offset, done);
        return S_OK;
    }

    HRESULT writeAt(std::uint64_t offset, const void* buffer, ULONG size, ULONG& done) override
    {
        done = 0;
        // An empty write must not grow the vector, even when the position lies past the end.
        if (size == 0) return S_OK;
        // Growing comes before the copy, and resize zeroes the new bytes, which fills a gap before
        // `offset`. With 4 bytes, a 2-byte write at 6 grows the vector to 8 and leaves bytes 4 and
        // 5 zero.
        if (offset + size > bytes_.size())
            if (const HRESULT hr = resize(offset + size); FAILED(hr)) return hr;
        std::memcpy(bytes_.data() + offset, buffer, size);
        done = size;
        return S_OK;
    }

    HRESULT resize(std::uint64_t size) override
    {
        // Tested before the cast to size_t, which could otherwise shorten the value where size_t
        // is narrower.
        if (size > bytes_.max_size()) return STG_E_MEDIUMFULL;
        try {
            bytes_.resize(static_cast<std::size_t>(size));
        } catch (const std::exception&) {
            // A failed allocation becomes an HRESULT here, so it doesn't leave an interface method
            // as an exception. The vector keeps its old content.
            return STG_E_MEDIUMFULL;
        }
        return S_OK;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// Owns the descriptor it is given and closes it in the destructor, so the caller must not close it
// once the object exists.
class FileStream : public StreamBase {
public:
    FileStream(int fd, std::filesystem::path file, DWORD mode) : fd_(fd), file_(std::move(file)), mode_(mode) {}
    ~FileStream() override { ::close(fd_); }

protected:
    HRESULT size(std::uint64_t& size) override
    {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) return failure(STG_E_READFAULT, "Nie można odczytać rozmiaru pliku");
        size = static_cast<std::uint64_t>(info.st_size);
        return S_OK;
    }

    HRESULT readAt(std::uint64_t offset, void* buffer, ULONG size, ULONG& done) override
    {
        done = 0;
        // pread may return less than asked, so the loop goes on until the buffer is full or the
        // file ends. An interrupted call is repeated. `done` grows with each piece and stays
        // correct when a later one fails.
        while (done < size) {
            const ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return failure(STG_E_READFAULT, "Nie można czytać z pliku");
            if (n == 0) break;
            done += static_cast<ULONG>(n);
        }
        return S_OK;
    }

    // The system fills a gap before `offset` with zero bytes.
    HRESULT writeAt(std::uint64_t offset, const void* buffer, ULONG size, ULONG& done) override
    {
        done = 0;
        while (done < size) {
            const ssize_t n =
                ::pwrite(fd_, static_cast<const char*>(buffer) + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            // A result of 0 counts as a failure too, as repeating a write that makes no progress
            // could loop forever.
            if (n <= 0) return failure(writeError(), "Nie można zapisać pliku");
            done += static_cast<ULONG>(n);
        }
        return S_OK;
    }

    HRESULT resize(std::uint64_t size) override
    {
        if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return failure(writeError(), "Nie można zmienić rozmiaru pliku");
        return S_OK;
    }

    HRESULT commit() override
    {
        // fsync answers EINVAL for files that can't be synchronised, such as pipes and some
        // special files; that is not treated as an error.
        if (::fsync(fd_) != 0 && errno != EINVAL) return failure(writeError(), "Nie można zapisać pliku na dysku");
        return S_OK;
    }

    DWORD mode() const override { return mode_; }
    std::string name() const override { return file_.string(); }

private:
    // Reads errno, so it must run straight after the failed call. EBADF is what pwrite gives for a
    // descriptor opened for reading, hence the access error.
    static HRESULT writeError()
    {
        if (errno == ENOSPC || errno == EDQUOT) return STG_E_MEDIUMFULL;
        if (errno == EBADF) return STG_E_ACCESSDENIED;
        return STG_E_WRITEFAULT;
    }

    HRESULT failure(HRESULT hr, std::string_view what) const
    {
        return reportError(hr, qx::base::describeErrno(std::string(what) + " " + qx::base::quotedPath(file_), errno) + ".");
    }

    const int fd_;
    const std::filesystem::path file_;
    const DWORD mode_;
};

int openFlags(DWORD mode)
{
    int flags = O_CLOEXEC;
    // The access mode is a number in the low two bits, not a set of flags: STGM_READ is 0 and
    // can't be tested as a bit.
    switch (mode & 0x3) {
    case STGM_WRITE: flags |= O_WRONLY; break;
    case STGM_READWRITE: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
    }
    // Without STGM_CREATE a missing file makes open fail, and an existing one keeps its content.
    if (mode & STGM_CREATE) flags |= O_CREAT | O_TRUNC;
    return flags;
}

} // namespace

ComPtr<IStream> createMemoryStream(std::span<const std::uint8_t> content)
{
    return makeObject<MemoryStream>(content);
}

HRESULT createFileStream(const std::filesystem::path& file, DWORD mode, IStream** stream)
{
    if (!stream) return E_INVALIDARG;
    *stream = nullptr;
    // Refuses the undefined access value 3, which openFlags would take for reading, and creating
    // with read access. So 0x1000 is refused, while 0x1001 and 0x1002 pass.
    if ((mode & 0x3) == 0x3 || (mode & STGM_CREATE && (mode & 0x3) == STGM_READ)) return STG_E_INVALIDPARAMETER;
    const int fd = ::open(file.c_str(), openFlags(mode), 0666);
    if (fd < 0) {
        // Saved at once, because building the message may overwrite errno.
        const int error = errno;
        return reportError(qx::base::hresultFromErrno(error),
                           qx::base::describeErrno("Nie można otworzyć pliku " + qx::base::quotedPath(file), error) + ".");
    }
    // Making the object can throw, and until it exists nothing owns fd. The handler therefore
    // closes it and throws on to guarded.
    return guarded([&] {
        try {
            *stream = ComPtr<IStream>(makeObject<FileStream>(fd, file, mode)).detach();
        } catch (...) {
            ::close(fd);
            throw;
        }
    });
}

std::vector<std::uint8_t> streamBytes(IStream* stream)
{
    if (!stream) throwComError(E_POINTER);
    std::uint64_t position = 0;
    std::uint64_t size = 0;
    // The order matters: the old position is saved first, then the end gives the size, then
    // reading starts from 0.
    check(stream->Seek(0, STREAM_SEEK_CUR, &position));
    check(stream->Seek(0, STREAM_SEEK_END, &size));
    check(stream->Seek(0, STREAM_SEEK_SET, nullptr));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        ULONG got = 0;
        // Read counts in 32 bits, so large content is fetched in pieces of at most 1 GiB. A stream
        // of 2.5 GiB takes three full reads.
        const ULONG want = static_cast<ULONG>(std::min<std::size_t>(bytes.size() - filled, 1u << 30));
        check(stream->Read(bytes.data() + filled, want, &got));
        // The stream may have become shorter since it was measured. The loop then stops, and the
        // resize below drops the unfilled tail.
        if (got == 0) break;
        filled += got;
    }
    bytes.resize(filled);
    check(stream->Seek(static_cast<std::int64_t>(position), STREAM_SEEK_SET, nullptr));
    return bytes;
}

} // namespace qx::com
