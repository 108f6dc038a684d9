#include "login/archive/sector.h"

#include <algorithm>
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
