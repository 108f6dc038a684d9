#include "platform/base/guid.h"

#include <cstdio>
#include <random>

namespace qx::base {

std::string formatGuid(const GUID& g)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

std::array<std::uint8_t, 16> guidBytes(const GUID& g)
{
    std::array<std::uint8_t, 16> b{};
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(g.Data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) b[4 + i] = static_cast<std::uint8_t>(g.Data2 >> (8 * i));
    for (int i = 0; i < 2; ++i) b[6 + i] = static_cast<std::uint8_t>(g.Data3 >> (8 * i));
    for (int i = 0; i < 8; ++i) b[8 + i] = g.Data4[i];
    return b;
}

GUID guidFromBytes(const std::uint8_t* b)
{
    GUID g;
    g.Data1 = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
              static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    g.Data2 = static_cast<std::uint16_t>(b[4] | b[5] << 8);
    g.Data3 = static_cast<std::uint16_t>(b[6] | b[7] << 8);
    for (int i = 0; i < 8; ++i) g.Data4[i] = b[8 + i];
    return g;
}

int compareGuid(const GUID& a, const GUID& b)
{
    const auto x = guidBytes(a);
    const auto y = guidBytes(b);
    return std::memcmp(x.data(), y.data(), x.size());
}

std::size_t GuidHash::operator()(const GUID& g) const
{
    const auto b = guidBytes(g);
    std::size_t h = 1469598103934665603ull;
    for (auto byte : b) h = (h ^ byte) * 1099511628211ull;
    return h;
}

GUID newGuid()
{
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    std::array<std::uint8_t, 16> b;
    for (int i = 0; i < 16; i += 8) {
        const auto r = engine();
        std::memcpy(b.data() + i, &r, 8);
    }
    b[7] = static_cast<std::uint8_t>((b[7] & 0x0F) | 0x40); // version 4 in Data3's high nibble
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    return guidFromBytes(b.data());
}

} // namespace qx::base
