#pragma once
// Byte streams: a growable stream in memory and a stream over a file, both with a position that reads
// and writes move. Writing past the end grows the stream, filling the gap with zero bytes.

#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct ISequentialStream : IUnknown {
    static constexpr IID iid = qx::base::guid("{0C733A30-2A1C-11CE-ADE5-00AA0044773D}");

    // Reading at or past the end reads 0 bytes and succeeds. `done` may be null.
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* done) = 0;
    virtual HRESULT Write(const void* buffer, ULONG size, ULONG* done) = 0;
};

enum STREAM_SEEK : DWORD { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };

constexpr DWORD STGTY_STREAM = 2;
constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;
constexpr DWORD STGC_DEFAULT = 0;
constexpr DWORD STGM_READ = 0x0;
constexpr DWORD STGM_WRITE = 0x1;
constexpr DWORD STGM_READWRITE = 0x2;
constexpr DWORD STGM_CREATE = 0x1000;

struct STATSTG {
    std::string name; // the file's path; empty for a memory stream or with STATFLAG_NONAME
    DWORD type = STGTY_STREAM;
    std::uint64_t cbSize = 0;
    DWORD grfMode = 0;
    DWORD grfLocksSupported = 0;
    CLSID clsid{};
    DWORD grfStateBits = 0;
};

struct IStream : ISequentialStream {
    static constexpr IID iid = qx::base::guid("{0000000C-0000-0000-C000-000000000046}");

    // A position before the start gives STG_E_INVALIDFUNCTION; past the end is allowed.
    virtual HRESULT Seek(std::int64_t move, DWORD origin, std::uint64_t* newPosition) = 0;
    virtual HRESULT SetSize(std::uint64_t size) = 0;
    virtual HRESULT CopyTo(IStream* target, std::uint64_t size, std::uint64_t* read, std::uint64_t* written) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    // Region locks and clones are not built: STG_E_INVALIDFUNCTION and E_NOTIMPL.
    virtual HRESULT LockRegion(std::uint64_t offset, std::uint64_t size, DWORD lockType) = 0;
    virtual HRESULT UnlockRegion(std::uint64_t offset, std::uint64_t size, DWORD lockType) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
    virtual HRESULT Clone(IStream** clone) = 0;
};

namespace qx::com {

// A memory stream holding a copy of `content`, positioned at its start.
ComPtr<IStream> createMemoryStream(std::span<const std::uint8_t> content = {});

// A stream over a file: STGM_READ, STGM_WRITE or STGM_READWRITE, with STGM_CREATE to create the file
// or empty an existing one. Failures answer the system error's HRESULT with a Polish description.
HRESULT createFileStream(const std::filesystem::path& file, DWORD mode, IStream** stream);

// The whole content of any stream; its position is left as it was. Raises ComError.
std::vector<std::uint8_t> streamBytes(IStream* stream);

} // namespace qx::com
