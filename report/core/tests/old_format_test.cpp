/*
 * Checks the conversion of reports in the old binary format into a CReport. OldImage builds an
 * image out of a 16-byte head and one-letter sections, with Cell writing the cells that a test
 * chooses; Load passes it to LoadReport as a memory block and gives back the filled report. The
 * tests compare expressions, the fields of a whole report, the placement of neighbouring cells and
 * the reaction to cut images. The fields carry no tags, so changing their order in a helper shifts
 * what follows.
 */
#include "image_bytes.h"
#include "report/core/old_report_format.h"
#include "report/core/report.h"
#include "report_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace qx::report;

namespace {

void Section(ImageBytes& image, char letter, const ImageBytes& payload)
{
    // The length is a signed 16-bit number, so a payload must stay within 32767 bytes.
    image.Char(letter).Short(static_cast<std::int16_t>(payload.size())).Raw(payload.bytes);
}

// Tests fill this by position, so the order of the fields matters: OldCell{0} changes visible
// alone.
struct OldCell {
    std::int16_t visible = 1;
    const char* expression = "x";
    float width = 2.0f, height = 1.0f;
    std::int16_t logic = 8;
    std::int32_t tab = 0;
    float top = 0, left = 0;
    std::int16_t group = 1;
};

void Cell(ImageBytes& c, const OldCell& cell)
{
    c.Short(cell.visible).OldStr(cell.expression);
    c.Float(cell.width).Float(cell.height).Float(1.0f);       // width, height, line spacing
    c.Short(cell.logic).Int(cell.tab);
    c.Float(0.03f).Float(0.05f);                              // top/bottom, left/right margins
    c.Short(2);                                               // justification 2: 32, centred
    c.Int(0x0000FF).Int(0xFFFFFF);                            // top side colour, background
    c.OldStr("Arial CE").Short(10).Int(0).Short(1);           // font name, size, colour, attributes
    c.Short(static_cast<std::int16_t>((3 << 7) | (2 << 4) | 15)); // frame: width 3, style 2, all sides
    c.Float(cell.top).Float(cell.left);
    c.Short(0).Short(cell.group).Short(1).Short(2).Short(3).Short(4).Short(5);
}

// An old image with every section; the cells are those given.
std::string OldImage(std::initializer_list<OldCell> cells)
{
    ImageBytes image;
    // The head takes 3 + 1 + 4 + 8 = 16 bytes, and the number in its middle comes back as
    // globalWords[4].
    image.Raw("DDR").Char(0).Int(0x01020304).Raw(std::string(8, '\0'));
    Section(image, 'T', ImageBytes().Raw("Zestawienie \xB3\xB9k")); // łąk
    ImageBytes variables;
    // The count is negative and both variables still load. Three strings make up one: suma becomes
    // the remark behind the Dim line, KWOTA$ loses its $ and @1 becomes the start value NTab(1).
    variables.Short(-2).OldStr("suma").OldStr("KWOTA$").OldStr("@1").OldStr("").OldStr("NAZWA").OldStr("");
    Section(image, 'V', variables);
    Section(image, 'X', ImageBytes().Raw("\xAB" "@1 + $2\xBB"));
    Section(image, 'Q', ImageBytes().Short(7).OldStr("od").OldStr("do").OldStr("@2").OldStr("$3"));
    ImageBytes tables;
    tables.Short(2);
    tables.OldStr("faktury.dbf").OldStr("FAKT").OldStr("").Short(1).OldStr("@1").OldStr("e3").OldStr("e4").Ints({16, 7, 0});
    tables.OldStr("pozycje.dbf").OldStr("POZ").OldStr("FAKT").Short(2).OldStr("").OldStr("").OldStr("").Ints({0, 8, 0});
    Section(image, 'D', tables);
    ImageBytes groups;
    groups.Short(2);
    groups.Short(3).OldStr("Naglowek").Int(0x100).OldStr("$1").OldStr("").OldStr("g7").Short(1).Short(2)
        .OldStr("g12").Int(13).Short(14);
    groups.Short(4).OldStr("Dane").Int(0).OldStr("a->b").OldStr("c").OldStr("").Short(0).Short(0)
        .OldStr("").Int(0).Short(0);
    Section(image, 'G', groups);
    ImageBytes page;
    // The page size is in centimetres and loads as thousandths of one: 21.0 becomes 21000.
    page.Float(21.0f).Float(29.7f).Short(3).Float(1.0f).Float(1.5f).Float(2.0f).Float(2.5f);
    page.Short(9).Float(10.9f).Short(11).Float(12.0f).Short(13).Float(1.4f).Float(1.5f).Float(2.2f).Short(24);
    for (int i = 29; i <= 34; ++i)
        page.Short(static_cast<std::int16_t>(i));
    Section(image, 'P', page);
    ImageBytes cellBytes;
    cellBytes.Short(static_cast<std::int16_t>(cells.size()));
    for (const OldCell& cell : cells)
        Cell(cellBytes, cell);
    Section(image, 'C', cellBytes);
    return image.bytes;
}

CReport Load(const std::string& image)
{
    CReport report;
    const ReportBinaryBlock block{std::vector<std::uint8_t>(image.begin(), image.end())};
    // A full load returns the number of bytes in the image. The check sits in a helper, so a
    // failure marks the calling test but does not stop it.
    EXPECT_EQ(report.LoadReport(ov_string(), 1, &block), static_cast<int>(image.size()));
    return report;
}

} // namespace

TEST(OldReportFormat, Expressions)
{
    struct Case {
        const char* text;
        int depth;
        const char* expected;
    };
    // @n becomes NTab(n) and $n becomes STab(n); a leading zero ends the number, so @05 gives
    // NTab(0) and a loose 5. The first argument of @ADD and @SUB is both target and operand. A
    // missing » is closed at the end, and at depth 1 the braces are left out. An unknown # name
    // keeps its sign, and a $ without digits disappears.
    const Case cases[] = {
        {"«@1 + $2»", 0, "{NTab(1) + STab(2)}"},
        {"@ADD(3, @4)", 0, "NTab(3) = NTab(3) +  NTab(4)"},
        {"@SUB(3,$5) dalej", 0, "NTab(3) = NTab(3) - STab(5) dalej"},
        {"$12 $10 @7 @05", 0, "STab(12) STab(10) NTab(7) NTab(0)5"},
        {"A->B", 0, "A.B"},
        {"#IF(x,1,2)", 0, "IIF(x,1,2)"},
        {"#NZŁ(a) #ABS(b) #XYZ", 0, "#NZL(a) ABS(b) #XYZ"},
        {"«a", 0, "{a}"},
        {"«a»", 1, "a"},
        {"$x$", 0, "x"},
        {"@X@", 0, "@X@"},
        {"a $ł b", 0, "a ł b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(ConvertOldExpression(ov_string(c.text), c.depth)), c.expected) << c.text;
}

TEST(OldReportFormat, WholeReport)
{
    const CReport report = Load(OldImage({OldCell{}, OldCell{0}, OldCell{1, "y", 0, 0}}));
    EXPECT_EQ(report.globalWords[4], 0x01020304);
    EXPECT_EQ(report.globalWords[5], 7);
    EXPECT_EQ(Text(report.description), "Zestawienie łąk");
    // Declarations come first, then the start values, then the text of section X. NAZWA has an
    // empty start value, so no assignment is written for it.
    EXPECT_EQ(Text(report.startScript), "{\r\n"
                                         "Dim STab(50) As String\r\nDim NTab(100) as Double\r\n"
                                         "Dim KWOTA As String  ' suma\r\n"
                                         "Dim NAZWA As String  ' \r\n"
                                         "\r\n"
                                         "KWOTA = NTab(1)\r\n"
                                         "\r\n"
                                         "{NTab(1) + STab(2)}\r\n"
                                         "}");
    EXPECT_EQ(Text(report.initProgram), "{\r\n\r\n}");
    EXPECT_EQ(Text(report.range.strings[2]), "NTab(2)");
    EXPECT_EQ(Text(report.defaultDriver), "Cabrel.dll");
    EXPECT_EQ(Text(report.numberFormat), "0.##");
    EXPECT_EQ(report.raster, (rRaster{{20, 20, 1}}));

    ASSERT_EQ(report.groups.GetElementsNo(), 2);
    EXPECT_EQ(report.groups.Element(0).id, 14386); // a special group
    EXPECT_EQ(report.groups.Element(1).id, 5);     // later groups move down by one
    EXPECT_EQ(Text(report.groups.Element(0).expression1), "{STab(1)}");
    EXPECT_EQ(Text(report.groups.Element(1).expression1), "{a.b}");
    EXPECT_TRUE(report.groups.Element(0).expression2.IsEmpty());
    EXPECT_EQ(report.groups.Element(1).height, 2000u);

    EXPECT_EQ(report.page.width, 21000);
    EXPECT_EQ(report.page.height, 29700);
    EXPECT_EQ(report.page.word10, 10); // unscaled, truncated
    EXPECT_EQ(report.page.word25, 20);
    EXPECT_EQ(report.page.word22, 2200);

    ASSERT_EQ(report.databases.GetElementsNo(), 2);
    EXPECT_EQ(Text(report.databases.Element(1).expression1), "NTab(1)");
    EXPECT_EQ(Text(report.databases.Element(1).driver), "Cabrel.dll");
    ASSERT_EQ(report.variables.GetElementsNo(), 2);
    // Identifiers run downwards, and the second table has the first one's -102 as its parent.
    // Tables and variables are read from 1 here, groups and cells from 0.
    EXPECT_EQ(report.variables.Element(1).parent, -101);
    EXPECT_EQ(report.variables.Element(1).database.identifier, -102);
    EXPECT_EQ(report.variables.Element(2).parent, -102);
    EXPECT_EQ(report.variables.Element(2).database.identifier, -103);
    EXPECT_EQ(Text(report.variables.Element(1).database.expression5), "e3");

    ASSERT_EQ(report.cells.GetElementsNo(), 2); // the invisible cell is dropped
    // Sizes grow by 1000, so a margin of 0.03 gives 30. The frame word is 3 * 128 + 2 * 16 + 15 =
    // 431, which splits back into width 3 and style 2.
    const CXTextCell& cell = report.cells.Element(0);
    EXPECT_EQ(cell.width, 2000);
    EXPECT_EQ(cell.topMargin, 30);
    EXPECT_EQ(cell.rightMargin, 50);
    EXPECT_EQ(cell.justification, 32u);
    EXPECT_EQ(cell.GetFrameWidth(1), 3);
    EXPECT_EQ(cell.GetFrameStyle(1), 2);
    EXPECT_EQ(cell.groupId, 0);
    EXPECT_EQ(cell.styleId, -101);
    EXPECT_EQ(Text(cell.dateFormat), "ShortDate");
    const CXTextCell& empty = report.cells.Element(1);
    EXPECT_EQ(empty.width, 200);
    EXPECT_EQ(empty.height, 200);
}

TEST(OldReportFormat, CellPlacement)
{
    // The line flags sit on the earlier cell but place the later one. Where yTab comes out as
    // 2816, the second cell's 500 is measured from the first cell's lower edge: top 100 plus
    // height 1000 makes it 1600. Otherwise it stays 500. A tab of 5 ends up in the horizontal
    // part, 1280 in the vertical one.
    struct Case {
        const char* name;
        std::int16_t previousLogic;
        std::int32_t tab;
        std::uint32_t xTab, yTab;
        std::int32_t top;
    };
    // The second cell of a group after a first cell with the old line flags given.
    const Case cases[] = {
        {"same line", 0, 0, 1, 0, 500},
        {"after 0x200", 0x200, 0, 1, 0, 500},
        {"below, no horizontal code", 0x400, 0, 0, 256, 500},
        {"below with a horizontal code", 0x400, 5, 5, 2816, 500 + 1100},
        {"new line", 0x600, 0, 2, 2816, 500 + 1100},
        {"new line keeps vertical 1280", 0x600, 1280, 2, 1280, 500},
    };
    for (const Case& c : cases) {
        OldCell first{1, "a", 2.0f, 1.0f, static_cast<std::int16_t>(c.previousLogic | 0x100), 0, 0.1f, 0.0f, 1};
        OldCell second{1, "b", 2.0f, 1.0f, 8, c.tab, 0.5f, 0.0f, 1};
        const CReport report = Load(OldImage({first, second}));
        const CXTextCell& cell = report.cells.Element(1);
        EXPECT_EQ(cell.GetXTab(), c.xTab) << c.name;
        EXPECT_EQ(cell.GetYTab(), c.yTab) << c.name;
        EXPECT_EQ(cell.top, c.top) << c.name;
        EXPECT_EQ(report.cells.Element(0).GetXTab(), 2u) << c.name; // the first cell of its group
        EXPECT_EQ(report.cells.Element(0).GetYTab(), 2816u) << c.name;
        // After the conversion the second cell's tabs carry the placement, and the first cell's
        // line flags are cleared.
        EXPECT_EQ(report.cells.Element(0).logic & 0x600, 0) << c.name;
    }
}

TEST(OldReportFormat, DamagedImages)
{
    const std::string image = OldImage({OldCell{}, OldCell{}});
    int damaged = 0;
    // Starting at 3 keeps the mark DDR whole. Load is not used, because it expects success. A cut
    // may load or throw, but what it throws must be a basic_exeption with the damage code; another
    // type would fail the test.
    for (std::size_t length = 3; length < image.size(); ++length) {
        CReport report;
        const std::string cut = image.substr(0, length);
        const ReportBinaryBlock block{std::vector<std::uint8_t>(cut.begin(), cut.end())};
        try {
            report.LoadReport(ov_string(), 1, &block);
        } catch (const basic_exeption& e) {
            EXPECT_EQ(e.GetError(nullptr), ovErrDamagedReport);
            ++damaged;
        }
    }
    // Without this the loop would also pass if no cut were noticed.
    EXPECT_GT(damaged, 0);
}
