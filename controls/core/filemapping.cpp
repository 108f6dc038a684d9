/*
 * Maps a whole file into memory by translating Windows-style access, protection and view flags
 * into open and mmap arguments. The constructor runs open, protection check, descriptor copy, view
 * check and mmap in that order and returns at the first failure without throwing, so callers must
 * test view(). Whatever was acquired by then stays in the members, and the destructor releases
 * just that.
 */
#include "controls/core/filemapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>

namespace qx::controls {

namespace {

int openFlags(std::uint32_t access)
{
    // Only the two generic bits are looked at; with neither set the file is opened for reading.
    const bool read = access & GENERIC_READ;
    const bool write = access & GENERIC_WRITE;
    return (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY) | O_CLOEXEC;
}

// What the protection lets a view do: PROT_ bits, and whether its writes stay private.
struct Protection {
    int prot = 0;
    bool copyOnWrite = false;
};

// Each protection needs read access to the file, and PAGE_READWRITE needs write access too. A file
// opened with GENERIC_WRITE alone therefore gets no mapping.
std::optional<Protection> protectionOf(std::uint32_t protection, std::uint32_t fileAccess)
{
    const bool read = fileAccess & GENERIC_READ;
    const bool write = fileAccess & GENERIC_WRITE;
    switch (protection) {
    case PAGE_READONLY: return read ? std::optional(Protection{PROT_READ}) : std::nullopt;
    case PAGE_WRITECOPY: return read ? std::optional(Protection{PROT_READ | PROT_WRITE, true}) : std::nullopt;
    case PAGE_READWRITE: return read && write ? std::optional(Protection{PROT_READ | PROT_WRITE}) : std::nullopt;
    default: return std::nullopt;
    }
}

// The view's PROT_ bits and MAP_ flags, none when the access asks more than the mapping allows.
std::optional<std::pair<int, int>> viewOf(std::uint32_t viewAccess, const Protection& mapping)
{
    // Tested first, so copy wins when combined with write: 0x1 | 0x2 gives a private view whose
    // changes never reach the file.
    if (viewAccess & FILE_MAP_COPY)
        return std::pair{PROT_READ | PROT_WRITE, MAP_PRIVATE};
    if (viewAccess & FILE_MAP_WRITE) {
        // A copy-on-write mapping has PROT_WRITE as well, so the flag must be tested separately or
        // a shared view would write to the file.
        if (!(mapping.prot & PROT_WRITE) || mapping.copyOnWrite)
            return std::nullopt;
        return std::pair{PROT_READ | PROT_WRITE, MAP_SHARED};
    }
    if (viewAccess & FILE_MAP_READ)
        return std::pair{PROT_READ, mapping.copyOnWrite ? MAP_PRIVATE : MAP_SHARED};
    return std::nullopt;
}

} // namespace

CFileMapping::CFileMapping(const std::filesystem::path& file, std::uint32_t desiredAccess, std::uint32_t,
                           const void*, const void*, std::uint32_t protection, std::uint32_t viewAccess)
{
    m_hFile = ::open(file.c_str(), openFlags(desiredAccess));
    if (m_hFile < 0) {
        m_hFile = kInvalidHandle;
        return;
    }
    struct stat status {};
    const auto allowed = protectionOf(protection, desiredAccess);
    // mmap refuses a length of zero, so an empty file stops here with only the file handle set.
    if (!allowed || ::fstat(m_hFile, &status) != 0 || status.st_size <= 0)
        return;
    m_hMapping = ::fcntl(m_hFile, F_DUPFD_CLOEXEC, 0);
    if (m_hMapping < 0) {
        m_hMapping = kInvalidHandle;
        return;
    }
    const auto view = viewOf(viewAccess, *allowed);
    if (!view)
        return;
    const auto size = static_cast<std::size_t>(status.st_size);
    void* address = ::mmap(nullptr, size, view->first, view->second, m_hMapping, 0);
    if (address == MAP_FAILED)
        return;
    // Address and size are set together, and only after success, because the destructor passes
    // both to munmap.
    m_pView = address;
    m_nSize = size;
}

CFileMapping::~CFileMapping()
{
    if (m_pView)
        ::munmap(m_pView, m_nSize);
    if (m_hMapping != kInvalidHandle)
        ::close(m_hMapping);
    if (m_hFile != kInvalidHandle)
        ::close(m_hFile);
}

} // namespace qx::controls
