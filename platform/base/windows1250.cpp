/*
 * Converts between windows-1250 and UTF-8, going through code points. One table gives the code
 * point of each byte from 0x80 up, and the reverse table is derived from it, so the two directions
 * cannot drift apart. Both conversions from UTF-8 share encode, and differ in whether a character
 * without a byte is replaced or ends the work.
 */
#include "platform/base/windows1250.h"

#include "platform/base/utf8.h"

#include <array>
#include <cstdint>

namespace qx::base {

namespace {

// Code points of the bytes 0x80..0xFF; the bytes below are ASCII.
constexpr std::array<char16_t, 128> upperHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

// The highest code point in the table is U+2122; the reverse table covers everything up to it.
constexpr char32_t reverseLimit = 0x2123;

// Indexed by code point, built on the first call. Zero marks a code point without a byte; it
// cannot be mistaken for a result, as stored values start at 0x80.
const std::array<std::uint8_t, reverseLimit>& reverseTable()
{
    static const auto table = [] {
        std::array<std::uint8_t, reverseLimit> t{};
        // Entry 0 holds U+20AC, so t[0x20AC] becomes 0x80.
        for (std::size_t i = 0; i < upperHalf.size(); ++i) t[upperHalf[i]] = static_cast<std::uint8_t>(0x80 + i);
        return t;
    }();
    return table;
}

} // namespace

char32_t windows1250CodePoint(unsigned char byte)
{
    return byte < 0x80 ? byte : upperHalf[byte - 0x80];
}

std::optional<unsigned char> windows1250Byte(char32_t cp)
{
    // ASCII has to be answered here, because the reverse table holds zero for it.
    if (cp < 0x80) return static_cast<unsigned char>(cp);
    if (cp >= reverseLimit) return std::nullopt;
    const std::uint8_t byte = reverseTable()[cp];
    if (byte == 0) return std::nullopt;
    return byte;
}

std::string windows1250ToUtf8(std::string_view bytes)
{
    std::string out;
    // ASCII keeps its size while other bytes grow to two or three, so a quarter is added as a
    // guess; the string still grows if needed.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) appendUtf8(out, windows1250CodePoint(static_cast<unsigned char>(c)));
    return out;
}

namespace {

// Encodes the text; returns false at the first character that had to be replaced.
bool encode(std::string_view text, std::string& out, bool stopAtUnmappable)
{
    bool exact = true;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto cp = decodeUtf8(text, pos);
        const auto byte = cp ? windows1250Byte(*cp) : std::nullopt;
        if (!byte) {
            exact = false;
            if (stopAtUnmappable) return false;
        }
        // An unmappable character becomes one '?' whatever its length, but malformed input gives
        // one per byte skipped: a cut-off E2 82 yields two. A '?' in the text itself maps normally
        // and leaves exact true.
        out += static_cast<char>(byte.value_or('?'));
    }
    return exact;
}

} // namespace

std::string utf8ToWindows1250(std::string_view text)
{
    std::string out;
    encode(text, out, false);
    return out;
}

std::optional<std::string> utf8ToWindows1250Exact(std::string_view text)
{
    std::string out;
    // On failure out holds only the part before the offending character, so it is dropped.
    if (!encode(text, out, true)) return std::nullopt;
    return out;
}

} // namespace qx::base
