#pragma once
// GUIDs laid out as Windows lays them out: Data1..Data3 little-endian in memory, Data4 as bytes.
// Identifiers of interfaces and classes are compile-time constants parsed from their "{...}" text.

#include <array>
#include <bit>
#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    // As two words: every interface query compares identifiers.
    friend constexpr bool operator==(const GUID& a, const GUID& b)
    {
        using Words = std::array<std::uint64_t, 2>;
        const auto x = std::bit_cast<Words>(a);
        const auto y = std::bit_cast<Words>(b);
        return x[0] == y[0] && x[1] == y[1];
    }
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

inline constexpr GUID GUID_NULL{};

namespace qx::base {

namespace detail {
constexpr int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
constexpr bool hexValue(std::string_view text, std::size_t pos, std::size_t digits, std::uint64_t& out)
{
    out = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int d = hexDigit(text[pos + i]);
        if (d < 0) return false;
        out = out * 16 + static_cast<std::uint64_t>(d);
    }
    return true;
}
} // namespace detail

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; braces are optional, case is ignored.
constexpr std::optional<GUID> parseGuid(std::string_view text)
{
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}') return std::nullopt;
        text = text.substr(1, 36);
    }
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    GUID g;
    std::uint64_t v = 0;
    if (!detail::hexValue(text, 0, 8, v)) return std::nullopt;
    g.Data1 = static_cast<std::uint32_t>(v);
    if (!detail::hexValue(text, 9, 4, v)) return std::nullopt;
    g.Data2 = static_cast<std::uint16_t>(v);
    if (!detail::hexValue(text, 14, 4, v)) return std::nullopt;
    g.Data3 = static_cast<std::uint16_t>(v);
    constexpr std::size_t bytePos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i) {
        if (!detail::hexValue(text, bytePos[i], 2, v)) return std::nullopt;
        g.Data4[i] = static_cast<std::uint8_t>(v);
    }
    return g;
}

// For identifiers written in the source; a malformed literal fails the build.
consteval GUID guid(std::string_view text)
{
    const auto g = parseGuid(text);
    if (!g) throw std::invalid_argument("malformed GUID literal");
    return *g;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in capitals, as Windows writes it.
std::string formatGuid(const GUID& g);

// The 16 bytes in Windows memory order.
std::array<std::uint8_t, 16> guidBytes(const GUID& g);
GUID guidFromBytes(const std::uint8_t* bytes16);

// Ordering by the 16 bytes in memory order, as memcmp on a Windows GUID orders them.
int compareGuid(const GUID& a, const GUID& b);
struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const { return compareGuid(a, b) < 0; }
};
struct GuidHash {
    std::size_t operator()(const GUID& g) const;
};

// A new random (version 4) GUID.
GUID newGuid();

} // namespace qx::base
