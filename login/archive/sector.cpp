/*
 * Cuts content into fixed-size sectors, each closed by a CRC-16 over its payload, and checks such
 * sectors. The lookup tables are built at compile time and serve Crc16, which sealing and checking
 * share, so that both cover the same bytes.
 */
#include "login/archive/sector.h"

#include <algorithm>
#include <array>

namespace qx::archive {

namespace {

// Table k gives the CRC of a byte followed by k zero bytes, so that eight bytes are taken at once
// (each table lookup independent of the others) instead of one dependent lookup per byte.
using CrcTables = std::array<std::array<std::uint16_t, 256>, 8>;

// Table 0 is the bitwise CRC, low bit first: byte 0x80 shifts down to 1 in seven steps and the
// eighth gives 0xA001. Each further table pushes one more zero byte through the table before it.
constexpr CrcTables MakeCrcTables()
{
    CrcTables tables{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::uint16_t crc = static_cast<std::uint16_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
        tables[0][byte] = crc;
    }
    for (std::size_t k = 1; k < tables.size(); ++k)
        for (unsigned byte = 0; byte < 256; ++byte) {
            const std::uint16_t previous = tables[k - 1][byte];
            tables[k][byte] = static_cast<std::uint16_t>(tables[0][previous & 0xFF] ^ (previous >> 8));
        }
    return tables;
}

constexpr CrcTables kCrcTables = MakeCrcTables();

} // namespace

std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t crc)
{
    const auto& t = kCrcTables;
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 8; left -= 8, p += 8) {
        // The running CRC is 16 bits wide, so it touches only the first two of the eight bytes.
        // p[0] has seven bytes after it and takes table 7; p[7] has none and takes table 0.
        const unsigned x = crc ^ (p[0] | p[1] << 8);
        crc = static_cast<std::uint16_t>(t[7][x & 0xFF] ^ t[6][x >> 8] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^
                                         t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
    }
    for (; left > 0; --left, ++p)
        crc = static_cast<std::uint16_t>(t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8));
    return crc;
}

void SealSector(std::span<std::uint8_t, kSectorSize> sector)
{
    const std::uint16_t crc = Crc16(sector.first<kSectorPayload>());
    sector[510] = static_cast<std::uint8_t>(crc & 0xFF);
    sector[511] = static_cast<std::uint8_t>(crc >> 8);
}

bool CheckSector(std::span<const std::uint8_t, kSectorSize> sector)
{
    const std::uint16_t crc = Crc16(sector.first<kSectorPayload>());
    return sector[510] == (crc & 0xFF) && sector[511] == (crc >> 8);
}

// The count rounds up: one byte beyond a full payload makes two sectors, and empty content makes
// none. The buffer starts zeroed, so a short last payload is filled with zeros, which its CRC
// covers.
std::vector<std::uint8_t> CutIntoSectors(std::span<const std::uint8_t> content)
{
    const std::size_t count = (content.size() + kSectorPayload - 1) / kSectorPayload;
    std::vector<std::uint8_t> sectors(count * kSectorSize, 0);
    for (std::size_t k = 0; k < count; ++k) {
        const auto payload = content.subspan(k * kSectorPayload, std::min(kSectorPayload, content.size() - k * kSectorPayload));
        std::copy(payload.begin(), payload.end(), sectors.begin() + static_cast<std::ptrdiff_t>(k * kSectorSize));
        SealSector(std::span<std::uint8_t, kSectorSize>(&sectors[k * kSectorSize], kSectorSize));
    }
    return sectors;
}

} // namespace qx::archive
