#pragma once
// One file on its way into or out of an archive.

#include <cstdint>
#include <string>

namespace qx::archive {

// Attribute bits of the stream, as the archived file system reported them.
inline constexpr std::uint8_t kAttributeReadOnly = 0x01;
inline constexpr std::uint8_t kAttributeHidden = 0x02;
inline constexpr std::uint8_t kAttributeArchive = 0x20;
inline constexpr std::uint8_t kAttributeSystem = 0x04;
inline constexpr std::uint8_t kAttributeDirectory = 0x10;
inline constexpr std::uint8_t kAttributeNormal = 0x80;
// Every attribute an entry may have.
inline constexpr std::uint8_t kEveryAttribute = 0xFF;

struct FileRecord {
    std::string name;  // relative to the source or target folder, "/" between folders; empty ends the list
    std::int64_t created = 0;   // seconds since 1970 UTC
    std::int64_t modified = 0;
    std::int64_t accessed = 0;
    std::uint64_t size = 0;
    std::uint8_t attributes = 0;
    std::string fullPath;  // where the input stage found it
};

} // namespace qx::archive
