#pragma once
// 32-bit values of the views' stored configurations, little-endian whatever the machine.

#include "platform/com/stream.h"

#include <array>
#include <cstdint>

namespace qx::entara {

// False (the value untouched) when the stream holds no four more bytes.
inline bool readInt32(IStream* stream, std::int32_t& value)
{
    std::array<std::uint8_t, 4> bytes{};
    ULONG read = 0;
    if (FAILED(stream->Read(bytes.data(), ULONG(bytes.size()), &read)) || read != bytes.size())
        return false;
    value = std::int32_t(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                         std::uint32_t(bytes[3]) << 24);
    return true;
}

inline bool writeInt32(IStream* stream, std::int32_t value)
{
    const auto raw = std::uint32_t(value);
    const std::array<std::uint8_t, 4> bytes{std::uint8_t(raw), std::uint8_t(raw >> 8), std::uint8_t(raw >> 16),
                                            std::uint8_t(raw >> 24)};
    return SUCCEEDED(stream->Write(bytes.data(), ULONG(bytes.size()), nullptr));
}

} // namespace qx::entara
