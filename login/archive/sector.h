#pragma once
// The 512-byte sector of archive volumes: 510 payload bytes and a CRC-16 over them.
//
// CRC-16 with the reflected polynomial 0xA001 (one table step per byte), started at 0xA5A5 instead of
// 0 and without a final XOR, stored little-endian in bytes 510-511.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qx::archive {

inline constexpr std::size_t kSectorSize = 512;
inline constexpr std::size_t kSectorPayload = 510;
inline constexpr std::uint16_t kCrcStart = 0xA5A5;

std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t crc = kCrcStart);

// Computes the CRC of bytes 0-509 and stores it in 510-511.
void SealSector(std::span<std::uint8_t, kSectorSize> sector);
bool CheckSector(std::span<const std::uint8_t, kSectorSize> sector);

// The content cut into 510-byte payloads, the last one padded with zero bytes, every sector sealed.
std::vector<std::uint8_t> CutIntoSectors(std::span<const std::uint8_t> content);

} // namespace qx::archive
