/*
 * Checks GUID text against its bytes in memory: parsing, formatting, order and equality.
 */
#include "platform/base/guid.h"

#include <gtest/gtest.h>

using namespace qx::base;

TEST(Guid, ParsesFormatsAndLaysOutBytesAsWindows)
{
    constexpr GUID g = guid("{51a08cb3-776A-4694-8C36-7CA84B6D953D}");
    EXPECT_EQ(formatGuid(g), "{51A08CB3-776A-4694-8C36-7CA84B6D953D}");
    const auto b = guidBytes(g);
    // The first three fields are stored low byte first, so 51A08CB3 becomes B3 8C A0 51; the last
    // eight bytes keep the order of the text.
    const std::array<std::uint8_t, 16> expected{0xB3, 0x8C, 0xA0, 0x51, 0x6A, 0x77, 0x94, 0x46,
                                                0x8C, 0x36, 0x7C, 0xA8, 0x4B, 0x6D, 0x95, 0x3D};
    EXPECT_EQ(b, expected);
    EXPECT_EQ(guidFromBytes(b.data()), g);
}

TEST(Guid, RejectsMalformedText)
{
    // Nothing at all, empty braces, one digit too few, a wrong closing brace, a wrong separator
    // and letters beyond F.
    for (const char* bad : {"", "{}", "51A08CB3-776A-4694-8C36-7CA84B6D953", "{51A08CB3-776A-4694-8C36-7CA84B6D953DX",
                            "{51A08CB3+776A-4694-8C36-7CA84B6D953D}", "{51A08CB3-776A-4694-8C36-7CA84B6D95ZZ}"})
        EXPECT_FALSE(parseGuid(bad).has_value()) << bad;
    EXPECT_TRUE(parseGuid("51A08CB3-776A-4694-8C36-7CA84B6D953D").has_value());
}

TEST(Guid, OrdersByMemoryBytes)
{
    // Data1 is little-endian, so its low byte decides first.
    const GUID a = guid("{00000100-0000-0000-0000-000000000000}");
    const GUID b = guid("{00000001-0000-0000-0000-000000000000}");
    // The bytes are 00 01 00 00 against 01 00 00 00, so a comes first although 0x100 is the larger
    // number.
    EXPECT_LT(compareGuid(a, b), 0);
    EXPECT_TRUE(GuidLess{}(a, b));
    EXPECT_NE(newGuid(), newGuid());
}

TEST(Guid, EqualOnlyWhenEveryByteIs)
{
    constexpr GUID g = guid("{51A08CB3-776A-4694-8C36-7CA84B6D953D}");
    static_assert(g == guid("{51A08CB3-776A-4694-8C36-7CA84B6D953D}"));
    const auto bytes = guidBytes(g);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto other = bytes;
        // Flips one bit in one byte at a time, so a comparison that skips a byte fails.
        other[i] ^= 0x01;
        EXPECT_FALSE(guidFromBytes(other.data()) == g) << "byte " << i;
        EXPECT_TRUE(guidFromBytes(bytes.data()) == g) << "byte " << i;
    }
}
