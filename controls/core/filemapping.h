#pragma once
// A file mapped into memory for the life of the object: the file, the mapping made of it and the
// view of the whole of it, each kept while the object lives.

#include "controls/core/export.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace qx::controls {

// Access to the file, at the system's values.
constexpr std::uint32_t GENERIC_READ = 0x80000000;
constexpr std::uint32_t GENERIC_WRITE = 0x40000000;
constexpr std::uint32_t FILE_SHARE_READ = 0x1;
constexpr std::uint32_t FILE_SHARE_WRITE = 0x2;
// Protection of the mapping and access of the view.
constexpr std::uint32_t PAGE_READONLY = 0x02;
constexpr std::uint32_t PAGE_READWRITE = 0x04;
constexpr std::uint32_t PAGE_WRITECOPY = 0x08;
constexpr std::uint32_t FILE_MAP_COPY = 0x1;
constexpr std::uint32_t FILE_MAP_WRITE = 0x2;
constexpr std::uint32_t FILE_MAP_READ = 0x4;

class QV_EXPORT CFileMapping {
public:
    static constexpr int kInvalidHandle = -1;

    // Opens an existing file with the access, maps the whole of it with the protection and views
    // it with the view access; a step that fails (an empty file cannot be mapped, a protection or
    // view beyond the file's access is refused) leaves it and the later ones unset. Files have no
    // share modes or security descriptors here: those arguments are taken and not used.
    CFileMapping(const std::filesystem::path& file, std::uint32_t desiredAccess, std::uint32_t shareMode,
                 const void* fileSecurity, const void* mappingSecurity, std::uint32_t protection,
                 std::uint32_t viewAccess);
    virtual ~CFileMapping();
    CFileMapping(const CFileMapping&) = delete;
    CFileMapping& operator=(const CFileMapping&) = delete;

    void* view() const { return m_pView; }
    int fileHandle() const { return m_hFile; }
    int mappingHandle() const { return m_hMapping; }
    std::size_t size() const { return m_nSize; }

private:
    void* m_pView = nullptr;
    int m_hFile = kInvalidHandle;
    // The mapping: a descriptor of its own on the file, with the protection it was made with.
    int m_hMapping = kInvalidHandle;
    std::size_t m_nSize = 0;
};

} // namespace qx::controls
