#pragma once
// The header at the start of the first sector of every archive volume, and the volume file names.
//
//  offset size
//   0     3    "ELZ"
//   3     1    bit 7 password protection, bits 4-6 subversion (0), bits 0-3 version (3)
//   4     1    bits 0-6 volume number 1..100, bit 7 the trailer (last) volume
//   5     4    creation time, unsigned seconds since 1970 UTC
//   9     8    total size of the archived files (unsigned)
//  17    64    only with a password: its verifier
// All volumes of one archive carry the same header except byte 4.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qx::archive {

inline constexpr int kMaxVolumes = 100;
inline constexpr std::uint8_t kFormatVersion = 3;
inline constexpr std::uint8_t kFormatSubversion = 0;

class ArchiveHeader {
public:
    static constexpr std::size_t kPlainLength = 17;
    static constexpr std::size_t kProtectedLength = 81;

    ArchiveHeader() = default;
    // A header for a new archive; a password (its windows-1250 bytes) sets the flag and the verifier.
    static ArchiveHeader Build(std::optional<std::string_view> passwordBytes, std::uint32_t creationTime);
    // The first bytes of a volume's first sector as they stand; check them with the tests below.
    static ArchiveHeader FromSector(std::span<const std::uint8_t> sector);

    std::size_t Length() const { return HasPassword() ? kProtectedLength : kPlainLength; }
    bool HasPassword() const { return (bytes_[3] & 0x80) != 0; }
    bool IsArchiveHeader() const;
    bool VersionKnown() const { return (bytes_[3] & 0x0F) == kFormatVersion; }
    bool SubversionKnown() const { return ((bytes_[3] >> 4) & 7) <= kFormatSubversion; }
    // Equal in everything but the volume byte.
    static bool SameArchive(const ArchiveHeader& a, const ArchiveHeader& b);

    int VolumeNumber() const { return bytes_[4] & 0x7F; }
    bool IsTrailer() const { return (bytes_[4] & 0x80) != 0; }
    void SetVolumeNumber(int number, bool trailer);
    // False, and nothing changes, when the number already is the last one allowed.
    bool AdvanceVolumeNumber();

    std::uint32_t CreationTime() const;
    std::uint64_t TotalSize() const;
    void SetTotalSize(std::uint64_t total);
    std::span<const std::uint8_t> Verifier() const { return std::span(bytes_).subspan(17, 64); }

    std::span<const std::uint8_t> Bytes() const { return std::span(bytes_).first(Length()); }

private:
    std::array<std::uint8_t, kProtectedLength> bytes_{};
};

// ".iar" for 0, ".i01" .. ".i99" for 1..99.
std::string VolumeExtension(int index);
// ".iar" or ".i" and two digits, in any case.
bool IsVolumeExtension(std::string_view extension);

} // namespace qx::archive
