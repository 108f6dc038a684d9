// Cell styles from a column's configuration, and the small texts they are read from.

#include "controls/core/localeinfo.h"
#include "controls/grid/columnstyle.h"

#include <gtest/gtest.h>

namespace qx::controls {
namespace {

// Checks how a column's configuration turns into the look of its cells: the control for a cell
// kind, the attributes of amounts, colours, font and alignment, and the small texts that hold sort
// names, image parameters and fonts. The tests call free functions directly, without a grid or a
// database, mostly over tables of inputs and expected results. Where a function fills an object
// passed to it, the same object is often used again, so a value left over from the call before
// would show.
TEST(ColumnStyle, ControlOfEachCellKind)
{
    // The bare numbers 8 and -1 give 0xCD21, the control of vftChoiceList, so a kind without a
    // name here still gets a control.
    const std::vector<std::pair<std::int32_t, std::uint16_t>> cases{
        {vftText, 7},   {vftAmount, 6},        {vftDate, 0xCD3F}, {vftCheck, 0xCD24}, {vftChoice, 7},
        {vftChoiceList, 0xCD21}, {vftImage, 8}, {vftComboBox, 25}, {8, 0xCD21},      {-1, 0xCD21},
    };
    for (const auto& [type, control] : cases)
        EXPECT_EQ(ControlForFieldType(type), control) << "cell kind " << type;
}

TEST(ColumnStyle, AmountAttributesFromTheFormat)
{
    // Read from the locale at run time, thousands before decimal, so the expected text follows the
    // settings the code under test uses.
    const std::string separators = CLocaleInfo::GetSymTho() + CLocaleInfo::GetSymDec();
    struct Case {
        const char* format;
        const char* decimals;
        const char* editDecimals;
    };
    // The format has two lines: the decimals shown, then the decimals while editing. A missing or
    // empty first line gives 2 and a missing second one 0, so "3" reads as 3 and 0, "\n1" as 2 and
    // 1. For nullptr the attribute is not set at all, which reads like an empty one.
    for (const Case& test : {Case{"3", "3", "0"}, Case{"", "2", "0"}, Case{nullptr, "2", "0"}, Case{"4\n2", "4", "2"},
                             Case{"\n1", "2", "1"}}) {
        CellStyle style;
        if (test.format)
            style.userAttributes[kAttrFieldFormat] = test.format;
        AddStyleUserAttributes(vftAmount, &style);
        EXPECT_EQ(style.userAttributes[kAttrCurrencyDecimals], test.decimals);
        EXPECT_EQ(style.userAttributes[kAttrCurrencyDecimalsEdit], test.editDecimals);
        EXPECT_EQ(style.userAttributes[kAttrCurrencyNegative], "-1");
        EXPECT_EQ(style.userAttributes[kAttrCurrencyDigits], "10 0");
        EXPECT_EQ(style.userAttributes[kAttrCurrencySeparators], separators);
    }
    CellStyle text;
    AddStyleUserAttributes(vftText, &text);
    EXPECT_TRUE(text.userAttributes.empty());
    AddStyleUserAttributes(vftAmount, nullptr);
}

TEST(ColumnStyle, ColoursFontAndAlignment)
{
    CellStyle style;
    // The text colour is left at kDefaultColor, so the fallback 0x111111 is taken, while the given
    // background wins over 0x222222. The empty font text falls back to kDefaultFontText, and
    // alignment 7 ends as left.
    ApplyColumnStyle(style, kDefaultFontText, "", 7, kDefaultColor, 0x00FF8000u, 0x111111u, 0x222222u);
    EXPECT_EQ(style.interior, 0x00FF8000u);
    EXPECT_EQ(style.textColour, 0x111111u);
    EXPECT_EQ(style.font, (CellFont{"Arial", 10, 400, false, false}));
    EXPECT_EQ(style.horizontalAlignment, vaLeft);
    EXPECT_TRUE(style.verticallyCentred);

    // The background 0xFF123456 has its top byte set and gives way to the fallback 0x222222;
    // 0x000000FF has it clear and is taken as the text colour. The style still holds the first
    // call's values, so all of them have to be overwritten.
    ApplyColumnStyle(style, kDefaultFontText, "Times New Roman,12,1,1,1,1", vaRight, 0x000000FFu, 0xFF123456u,
                     0x111111u, 0x222222u);
    EXPECT_EQ(style.interior, 0x222222u);
    EXPECT_EQ(style.textColour, 0x0000FFu);
    EXPECT_EQ(style.font, (CellFont{"Times New Roman", 12, 700, true, true}));
    EXPECT_EQ(style.horizontalAlignment, vaRight);
}

TEST(ColumnStyle, SortNames)
{
    // Brackets are the usual quoting. The last name has a closing bracket of its own, which would
    // end a bracketed name early, and goes into single quotes; a lone opening one does no harm.
    EXPECT_EQ(QuoteSortFieldName("qkh_Nazwa"), "[qkh_Nazwa]");
    EXPECT_EQ(QuoteSortFieldName("[Nazwa"), "[[Nazwa]");
    EXPECT_EQ(QuoteSortFieldName("Nazwa[1]"), "'Nazwa[1]'");
}

TEST(ColumnStyle, ImageCellParameters)
{
    struct Case {
        const char* params;
        bool parsed;
        int width;
        int height;
        const char* values;
    };
    // cx and cy may come in either order, and a width that is no number reads as 0. Without a val
    // line the parse fails but keeps what it has read: "cx=15\ncy=15" leaves the height at -1,
    // since its last line has no line break, and with the break the height is 15.
    const std::vector<Case> cases{
        {"cx=15\ncy=15\nval=1\n0", true, 15, 15, "1\n0"},
        {"cy=9\ncx=12\nval=", true, 12, 9, ""},
        {"cx=x\ncy=16\nval=2", true, 0, 16, "2"},
        {"cx=15\ncy=15", false, 15, -1, "-"},
        {"cx=15\ncy=15\n", false, 15, 15, "-"},
        {"", false, -1, -1, "-"},
        {nullptr, false, -1, -1, "-"},
    };
    for (const Case& test : cases) {
        // The starting values -1 and "-" are none that a parse gives here, so they show which
        // outputs were left alone.
        int width = -1;
        int height = -1;
        std::string values = "-";
        EXPECT_EQ(ParseImageCellValue(test.params, width, height, values), test.parsed) << (test.params ? test.params : "null");
        EXPECT_EQ(width, test.width);
        EXPECT_EQ(height, test.height);
        EXPECT_EQ(values, test.values);
    }
}

TEST(ColumnStyle, FontTexts)
{
    LogFont font;
    ParseFontText("Arial,10,1,0,1,0", font);
    // The height is negative and counts ten units to a point: 10 becomes -100. The four flags
    // after the size are bold, italic, underline and strikeout.
    EXPECT_EQ(font, (LogFont{"Arial", -100, 700, 0, 1, 0, kEastEuropeCharSet}));
    EXPECT_EQ(FormatFontText(font), "Arial,10,1,0,1,0");

    ParseFontText("Arial", font);
    EXPECT_EQ(font, LogFont{}) << "no comma, no font";
    ParseFontText("Tahoma,8", font);
    EXPECT_EQ(FormatFontText(font), "Tahoma,8,0,0,0,0");

    const std::string longFace = "Czcionka źdźbła łąki pod Żółkwią i dalej";
    ParseFontText(longFace + ",9,0,0,0,1", font);
    EXPECT_EQ(font.faceName, "Czcionka źdźbła łąki pod Żółkwi") << "31 characters, not bytes";
    EXPECT_EQ(font.lfStrikeOut, 1);

    // A height of -105 is written as 10, the rest of the division dropped, and a weight of 401
    // already counts as bold.
    font.lfHeight = -105;
    font.lfWeight = 401;
    EXPECT_EQ(FormatFontText(font), "Czcionka źdźbła łąki pod Żółkwi,10,1,0,0,1");
}

} // namespace
} // namespace qx::controls
