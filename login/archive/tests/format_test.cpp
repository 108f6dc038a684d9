// The bytes of sectors, headers, volume names and the trailer.

#include "archive_fixture.h"

#include "login/archive/archive_cipher.h"
#include "login/archive/archive_header.h"
#include "login/archive/compression_job.h"
#include "login/archive/sector.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qx::archive::testing {
namespace {

TEST(Sector, CrcStartsAtA5A5AndSealsAndChecks)
{
    const std::string check = "123456789";
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(check.data()), check.size());
    // 0xBB3D is the well-known check value of CRC-16/ARC for these nine digits, so the polynomial
    // and bit order are proved apart from the starting value.
    EXPECT_EQ(Crc16(bytes, 0), 0xBB3D) << "the plain CRC-16 arithmetic";
    EXPECT_EQ(Crc16(bytes), 0xAB30);

    std::array<std::uint8_t, kSectorSize> sector{};
    sector[0] = 'x';
    SealSector(sector);
    EXPECT_TRUE(CheckSector(sector));
    // The checksum covers the first 510 bytes and is stored after them, low byte first. The shift
    // binds tighter than the OR, so no brackets are needed.
    EXPECT_EQ(sector[510] | sector[511] << 8, Crc16(std::span(sector).first(510)));
    // The first byte, one in the middle and one of the checksum itself; each flip starts from a
    // fresh copy of the sound sector.
    for (std::size_t at : {0u, 300u, 511u}) {
        auto damaged = sector;
        damaged[at] ^= 1;
        EXPECT_FALSE(CheckSector(damaged)) << at;
    }
}

TEST(ArchiveHeaderTest, LayoutWithAndWithoutPassword)
{
    const ArchiveHeader plain = ArchiveHeader::Build(std::nullopt, 0x01020304);
    ASSERT_EQ(plain.Length(), 17u);
    // The number 0x01020304 is stored low byte first, in bytes 5 to 8.
    EXPECT_EQ(Bytes(plain.Bytes().begin(), plain.Bytes().begin() + 9),
              (Bytes{'E', 'L', 'Z', 0x03, 0x00, 0x04, 0x03, 0x02, 0x01}));

    // An empty text still counts as a password here, as older archives carry it: flag and a zero
    // verifier, which any reader without a password accepts.
    const ArchiveHeader empty = ArchiveHeader::Build(std::string_view(), 0);
    // The 64 bytes of the verifier follow the 17 of the plain header: 17 + 64 = 81.
    EXPECT_EQ(empty.Length(), 81u);
    // 0x83 is the plain header's 0x03 with the top bit set, which marks a password.
    EXPECT_EQ(empty.Bytes()[3], 0x83);
    EXPECT_EQ(Bytes(empty.Verifier().begin(), empty.Verifier().end()), Bytes(64, 0));

    ArchiveHeader withPassword = ArchiveHeader::Build(std::string_view("abc"), 7);
    const auto verifier = PasswordVerifier("abc");
    EXPECT_TRUE(std::equal(verifier.begin(), verifier.end(), withPassword.Verifier().begin()));

    ArchiveHeader other = withPassword;
    other.SetVolumeNumber(5, true);
    EXPECT_TRUE(ArchiveHeader::SameArchive(withPassword, other)) << "the volume byte is not compared";
    other.SetTotalSize(1);
    EXPECT_FALSE(ArchiveHeader::SameArchive(withPassword, other));
    // The second argument is the same, so the verifier alone tells the two archives apart.
    EXPECT_FALSE(ArchiveHeader::SameArchive(withPassword, ArchiveHeader::Build(std::string_view("abd"), 7)));

    withPassword.SetVolumeNumber(99, false);
    // From 99 the number still moves to 100 and the call returns true; the next call returns
    // false, so a caller must check the result before starting another volume.
    EXPECT_TRUE(withPassword.AdvanceVolumeNumber());
    EXPECT_EQ(withPassword.VolumeNumber(), 100);
    EXPECT_FALSE(withPassword.AdvanceVolumeNumber()) << "a 101st volume is never made";
}

TEST(ArchiveHeaderTest, VolumeExtensions)
{
    EXPECT_EQ(VolumeExtension(0), ".iar");
    EXPECT_EQ(VolumeExtension(1), ".i01");
    EXPECT_EQ(VolumeExtension(99), ".i99");
    // Letter case does not matter, and ".i00" is accepted although VolumeExtension gives ".iar"
    // for volume 0.
    for (const char* yes : {".iar", ".IAR", ".Iar", ".i01", ".I99", ".i00"})
        EXPECT_TRUE(IsVolumeExtension(yes)) << yes;
    for (const char* no : {".i1", ".i001", ".ia", ".iax", ".bak", "iar", ".ix1"})
        EXPECT_FALSE(IsVolumeExtension(no)) << no;
}

// C data sectors leave min(C, 20) parity blocks after the count.
TEST(Trailer, HoldsTheSectorCountAndUpToTwentyParityBlocks)
{
    // The two sizes fall on either side of the limit of twenty: noise hardly packs, so 30000 bytes
    // at 510 a sector need more than fifty.
    for (const std::size_t size : {10u, 30000u}) {
        ArchiveFolder folder;
        WriteFile(folder.Source() + "plik", Noise(size, 1));
        EXPECT_EQ(CompressArchive(folder.CompressParams()), 1);
        const std::uint64_t dataSectors = std::filesystem::file_size(folder.Volume(0)) / kSectorSize;
        const Bytes trailer = ReadFile(folder.Volume(1));
        const std::size_t blocks = std::min<std::size_t>(dataSectors, 20);
        // Rounds up to whole sectors. One data sector gives 17 + 4 + 512 = 533 bytes and so 2
        // sectors; twenty or more give 10261 bytes and 21 sectors.
        EXPECT_EQ(trailer.size() / kSectorSize, (17 + 4 + blocks * kSectorSize + kSectorPayload - 1) / kSectorPayload);
        // The count follows the 17-byte header directly, low byte first. These offsets hold only
        // without a password, whose header is longer.
        EXPECT_EQ(trailer[17] | trailer[18] << 8 | trailer[19] << 16 | trailer[20] << 24, dataSectors);
    }
}

} // namespace
} // namespace qx::archive::testing
