/*
 * Checks the conversion between windows-1250 and UTF-8 in both directions. All 256 byte values go
 * there and back, the upper half is compared with the C library's iconv, and the bytes iconv
 * leaves undefined are checked apart. The last test covers text the code page cannot hold, where
 * the plain conversion puts question marks and the exact one gives no result.
 */
#include "platform/base/utf8.h"
#include "platform/base/windows1250.h"

#include <gtest/gtest.h>
#include <iconv.h>

using namespace qx::base;

namespace {

// glibc's own converter, as an independent check of every defined byte of the table.
std::optional<std::string> iconvFromWindows1250(unsigned char byte)
{
    iconv_t cd = iconv_open("UTF-8", "CP1250");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // A byte without a meaning in the converter's table ends here; the descriptor is already
    // closed, so neither way out leaks it.
    if (result == static_cast<std::size_t>(-1)) return std::nullopt;
    // outLeft counts the room not used: "ą" takes two of the eight bytes, leaves 6, and 8 - 6
    // gives its length.
    return std::string(out, sizeof out - outLeft);
}

} // namespace

TEST(Windows1250, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    // The counter is an int because an unsigned char would wrap to 0 and never reach 256. Byte 0
    // is included, so the conversions must go by length.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = windows1250ToUtf8(all);
    EXPECT_TRUE(isValidUtf8(utf8));
    EXPECT_EQ(utf8ToWindows1250(utf8), all);
    // A result here also proves that nothing was replaced on the way back.
    EXPECT_EQ(utf8ToWindows1250Exact(utf8), all);
}

TEST(Windows1250, DefinedBytesMatchTheSystemConverter)
{
    // Without the converter each call gives nothing, and the loop below would skip every byte and
    // pass.
    ASSERT_EQ(iconvFromWindows1250(0xB9), "ą") << "glibc's CP1250 converter is missing";
    for (int b = 0x80; b < 256; ++b) {
        const auto expected = iconvFromWindows1250(static_cast<unsigned char>(b));
        if (!expected) continue; // undefined in glibc's table: checked below
        EXPECT_EQ(windows1250ToUtf8(std::string(1, static_cast<char>(b))), *expected) << std::hex << b;
    }
}

TEST(Windows1250, UndefinedBytesStandForTheC1ControlsOfTheirValue)
{
    for (unsigned char b : {0x81, 0x83, 0x88, 0x90, 0x98}) {
        EXPECT_EQ(windows1250CodePoint(b), char32_t{b});
        EXPECT_EQ(windows1250Byte(b), b);
        EXPECT_FALSE(iconvFromWindows1250(b).has_value()) << "glibc defines byte " << int(b);
    }
}

TEST(Windows1250, EncodesPolishTextAndReplacesWhatItCannotHold)
{
    struct Case {
        const char* utf8;
        const char* bytes;
        bool exact;
    };
    // Each character that does not fit becomes one question mark however many bytes it has: the
    // Chinese one takes three. Literals are split where the next letter would be read as a hex
    // digit, as the "c" after \x84.
    const Case cases[] = {
        {"Zażółć gęślą jaźń", "Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1", true},
        {"ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "ZA\xaf\xd3\xa3\xc6 G\xca\x8cL\xa5 JA\x8f\xd1", true},
        {"„cytat” – 5 €", "\x84" "cytat\x94 \x96 5 \x80", true},
        {"à la ÿ 中", "? la ? ?", false},       // not in the code page
        {"a\xff" "b", "a?b", false},              // malformed UTF-8
        {"\xc5", "?", false},                     // truncated sequence
        {"", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToWindows1250(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(utf8ToWindows1250Exact(c.utf8).has_value(), c.exact) << c.utf8;
    }
}
