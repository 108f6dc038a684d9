/*
 * Builds, reads and compares volume headers directly in their byte form, and makes and recognises
 * volume extensions. Numbers are assembled with shifts, so the layout does not depend on the
 * machine's byte order. A built header starts with volume number and total size at zero; both are
 * set later, and the volume byte can change without touching the rest.
 */
#include "login/archive/archive_header.h"

#include "login/archive/archive_cipher.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qx::archive {

namespace {

constexpr std::array<std::uint8_t, 3> kMagic = {'E', 'L', 'Z'};

// Starts at the last byte, the most significant: 34 12 in hex gives 0x1234. At most eight bytes
// fit the result.
std::uint64_t ReadLittleEndian(std::span<const std::uint8_t> bytes)
{
    std::uint64_t value = 0;
    for (std::size_t k = bytes.size(); k-- > 0;)
        value = value << 8 | bytes[k];
    return value;
}

bool AsciiEqualNoCase(char a, char b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

ArchiveHeader ArchiveHeader::Build(std::optional<std::string_view> passwordBytes, std::uint32_t creationTime)
{
    ArchiveHeader header;
    std::copy(kMagic.begin(), kMagic.end(), header.bytes_.begin());
    // Version 3 with subversion 0 gives 0x03, or 0x83 with a password. An empty password still
    // counts as given.
    header.bytes_[3] = static_cast<std::uint8_t>(kFormatVersion | kFormatSubversion << 4 | (passwordBytes ? 0x80 : 0));
    for (int k = 0; k < 4; ++k)
        header.bytes_[5 + k] = static_cast<std::uint8_t>(creationTime >> (8 * k));
    if (passwordBytes) {
        const auto verifier = PasswordVerifier(*passwordBytes);
        std::copy(verifier.begin(), verifier.end(), header.bytes_.begin() + 17);
    }
    return header;
}

ArchiveHeader ArchiveHeader::FromSector(std::span<const std::uint8_t> sector)
{
    ArchiveHeader header;
    // A short sector leaves the remaining bytes zero, so with fewer than three bytes the magic
    // test fails.
    std::copy_n(sector.begin(), std::min(sector.size(), kProtectedLength), header.bytes_.begin());
    return header;
}

bool ArchiveHeader::IsArchiveHeader() const
{
    // Seven bits can hold up to 127, hence the check against the limit.
    return std::equal(kMagic.begin(), kMagic.end(), bytes_.begin()) && VolumeNumber() <= kMaxVolumes;
}

bool ArchiveHeader::SameArchive(const ArchiveHeader& a, const ArchiveHeader& b)
{
    if (a.bytes_[3] != b.bytes_[3] || !std::equal(a.bytes_.begin(), a.bytes_.begin() + 3, b.bytes_.begin()))
        return false;
    // Byte 3 is already known to be equal, so both headers have the same password flag and a's
    // length holds for b. The comparison resumes at 5 to skip the volume byte, and it includes the
    // total size.
    const std::size_t length = a.Length();
    return std::equal(a.bytes_.begin() + 5, a.bytes_.begin() + length, b.bytes_.begin() + 5);
}

void ArchiveHeader::SetVolumeNumber(int number, bool trailer)
{
    // Volume 5 is stored as 0x05, or as 0x85 when it is the trailer.
    bytes_[4] = static_cast<std::uint8_t>((number & 0x7F) | (trailer ? 0x80 : 0));
}

bool ArchiveHeader::AdvanceVolumeNumber()
{
    if (VolumeNumber() >= kMaxVolumes)
        return false;
    SetVolumeNumber(VolumeNumber() + 1, IsTrailer());
    return true;
}

std::uint32_t ArchiveHeader::CreationTime() const
{
    return static_cast<std::uint32_t>(ReadLittleEndian(std::span(bytes_).subspan(5, 4)));
}

std::uint64_t ArchiveHeader::TotalSize() const { return ReadLittleEndian(std::span(bytes_).subspan(9, 8)); }

void ArchiveHeader::SetTotalSize(std::uint64_t total)
{
    for (int k = 0; k < 8; ++k)
        bytes_[9 + k] = static_cast<std::uint8_t>(total >> (8 * k));
}

std::string VolumeExtension(int index)
{
    if (index == 0)
        return ".iar";
    char text[16];
    // Index 7 gives ".i07". Index 100 would give five characters, which IsVolumeExtension rejects,
    // so 99 is the highest usable index.
    std::snprintf(text, sizeof text, ".i%02d", index);
    return text;
}

bool IsVolumeExtension(std::string_view extension)
{
    if (extension.size() != 4 || extension[0] != '.' || !AsciiEqualNoCase(extension[1], 'i'))
        return false;
    if (AsciiEqualNoCase(extension[2], 'a') && AsciiEqualNoCase(extension[3], 'r'))
        return true;
    return IsDigit(extension[2]) && IsDigit(extension[3]);
}

} // namespace qx::archive
