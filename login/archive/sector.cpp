#include "login/archive/sector.h"

#include <array>

namespace qx::archive {

namespace {

constexpr std::array<std::uint16_t, 256> MakeCrcTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::uint16_t crc = static_cast<std::uint16_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kCrcTable = MakeCrcTable();

} // namespace

std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t crc)
{
    for (const std::uint8_t byte : bytes)
        crc = static_cast<std::uint16_t>(kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8));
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

} // namespace qx::archive
