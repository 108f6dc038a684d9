// The arithmetic of a grid's look: stretched widths, painted rows and the colours of cells.

#include "controls/grid/gridlook.h"
#include "controls/views/sysinfo.h"

#include <gtest/gtest.h>

namespace qx::controls {
namespace {

// Checks the layout and colour functions of a grid on plain values, so no grid has to be created.
// The width and row tests pass pixel counts and compare the whole result. In a finished list of
// widths index 0 is the row header, while a configured list starts at the first column. The colour
// tests build most of their expectations from the system colours of the machine they run on. Table
// cases carry a name that a failing comparison prints, because the loop goes on after a failure.
struct StretchCase {
    const char* name;
    int client;
    int rowHeader;
    std::vector<int> configured;
    // Empty means the columns are to be left alone, which is a different answer from a list of the
    // same widths.
    std::optional<std::vector<int>> widths;
};

TEST(GridLook, ColumnsStretchToTheWindow)
{
    // The window less the row header is shared by configured width: 415 - 15 leaves 400 for widths
    // adding up to 200, so each doubles. Shares are cut to whole pixels and the last shown column
    // takes the remainder, as 100 / 3 gives 33, 33 and 34. The limit of 100 passed below applies
    // to what is left for the columns: 115 - 15 just reaches it, 114 - 15 does not.
    const std::vector<StretchCase> cases{
        {"in proportion", 415, 15, {100, 60, 40}, std::vector<int>{15, 200, 120, 80}},
        {"the rounding goes to the last column", 315, 15, {100, 100, 100}, std::vector<int>{15, 100, 100, 100}},
        {"a third each, the rest last", 100, 0, {1, 1, 1}, std::vector<int>{0, 33, 33, 34}},
        {"a hidden column stays at 0 and the last shown takes the rest", 100, 0, {10, 10, 0},
         std::vector<int>{0, 50, 50, 0}},
        {"at the narrowest width stretched", 115, 15, {100, 60, 40}, std::vector<int>{15, 50, 30, 20}},
        {"below it nothing changes", 114, 15, {100, 60, 40}, std::nullopt},
        {"widths of nothing share nothing", 415, 15, {0, 0}, std::nullopt},
    };
    for (const StretchCase& test : cases)
        EXPECT_EQ(StretchColumnWidths(test.client, test.rowHeader, test.configured, 100), test.widths) << test.name;
}

TEST(GridLook, ColumnsRightOfTheSizedOneShareWhatIsLeft)
{
    // Column 2 of five was sized: 0 .. 2 keep their widths, 3 .. 5 share the rest by their widths.
    EXPECT_EQ(StretchColumnsRightOf(500, {20, 100, 80, 50, 100, 50}, 2),
              (std::vector<int>{20, 100, 80, 75, 150, 75}));
    // With no column to its right the sized one takes the rest itself: 500 - 20 - 100 = 380
    // instead of its own 80.
    EXPECT_EQ(StretchColumnsRightOf(500, {20, 100, 80}, 2), (std::vector<int>{20, 100, 380})) << "the last one";
    // Indexes 0 and 1 already need 120 of the 100 pixels.
    EXPECT_EQ(StretchColumnsRightOf(100, {20, 100, 80}, 1), std::nullopt) << "nothing left to share";
}

// Here the lists and first all count the row header as index 0. With fill the sum of the widths
// must stay the same, so what one column gains others have to give.
struct LeastCase {
    const char* name;
    std::vector<int> widths;
    std::vector<int> least;
    std::size_t first;
    bool fill;
    std::vector<int> kept;
};

TEST(GridLook, AColumnNarrowerThanItsSumWidens)
{
    // In the second case index 2 lacks 20: index 1 is widest but may give only 5 before it reaches
    // its least of 95, so index 3 gives the other 15. In the fourth the others can spare 10 of the
    // 20 needed, and the widths stay as they were instead of widening halfway.
    const std::vector<LeastCase> cases{
        {"the widest other column gives", {20, 200, 40, 100, 40}, {0, 0, 60, 0, 0}, 1, true, {20, 180, 60, 100, 40}},
        {"then the next widest, none below its own least", {20, 100, 40, 90}, {0, 95, 60, 0}, 1, true,
         {20, 95, 60, 75}},
        {"two amounts, both whole", {20, 200, 40, 40}, {0, 0, 60, 55}, 1, true, {20, 165, 60, 55}},
        {"what the others cannot spare is not taken", {20, 50, 40}, {0, 40, 60}, 1, true, {20, 50, 40}},
        {"a hidden column stays hidden and gives nothing", {20, 0, 40, 100}, {0, 90, 60, 0}, 1, true,
         {20, 0, 60, 80}},
        {"columns before the first neither widen nor give", {20, 200, 40, 100}, {0, 220, 60, 0}, 2, true,
         {20, 200, 60, 80}},
        {"columns that scroll widen alone", {20, 200, 40}, {0, 0, 60}, 1, false, {20, 200, 60}},
        {"no sums, no change", {20, 200, 40}, {}, 1, true, {20, 200, 40}},
    };
    for (const LeastCase& test : cases)
        EXPECT_EQ(KeepLeastWidths(test.widths, test.least, test.first, test.fill), test.kept) << test.name;
}

TEST(GridLook, AShortListFillsTheWindowWithRows)
{
    EXPECT_EQ(PaintedRowCount(3, 230, 30, 20), 9) << "200 pixels below the heading: 9 whole rows and a part";
    EXPECT_EQ(PaintedRowCount(3, 240, 30, 20), 10);
    // The larger of the two counts wins: 40 records are not cut to the rows that fit, and a window
    // lower than its heading still yields the 3 records.
    EXPECT_EQ(PaintedRowCount(40, 240, 30, 20), 40);
    EXPECT_EQ(PaintedRowCount(3, 20, 30, 20), 3);
    // Halves round away from zero, 7.5 to 8 and -7.5 to -8, and a divisor of 0 gives -1.
    EXPECT_EQ(MulDiv(5, 3, 2), 8);
    EXPECT_EQ(MulDiv(-5, 3, 2), -8);
    EXPECT_EQ(MulDiv(5, 3, 0), -1);
}

TEST(GridLook, CellColoursComeFromRowsThenFromTheColumn)
{
    const COLORREF window = ToColorRef(GetSysColor(COLOR_WINDOW));
    const COLORREF text = ToColorRef(GetSysColor(COLOR_WINDOWTEXT));
    const COLORREF shaded = BlendColor(window, ToColorRef(GetSysColor(COLOR_BTNFACE)), 20);
    const COLORREF grey = ToColorRef(GetSysColor(COLOR_GRAYTEXT));
    const ListColours list = DefaultListColours();
    // Only the row colours are set here, so the sum colours keep their defaults.
    CVelColInfoCustImpl own;
    own.clrRowBack = RGB(255, 255, 0);
    own.clrRowText = RGB(0, 0, 255);

    EXPECT_EQ(DataCellColours(list, true, 1, true, true, nullptr, window), (CellColours{shaded, text})) << "odd rows shaded";
    EXPECT_EQ(DataCellColours(list, true, 2, true, true, nullptr, window), (CellColours{window, text}));
    EXPECT_EQ(DataCellColours(list, false, 1, true, true, &own, window), (CellColours{RGB(255, 255, 0), RGB(0, 0, 255)}))
        << "the column's own colours without shading";
    EXPECT_EQ(DataCellColours(list, true, 1, true, true, &own, window), (CellColours{shaded, RGB(0, 0, 255)}))
        << "the shading wins over the column's background, not over its text";
    // The last argument is the grid's background. It replaces both the shading of odd row 1 and
    // the column's yellow, and grey replaces the column's blue text.
    const COLORREF face = ToColorRef(GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(DataCellColours(list, true, 1, false, true, &own, face), (CellColours{face, grey}))
        << "a disabled container greys its rows on the grid's background";
    EXPECT_NE(HeaderCellColours(list, true, nullptr, face).text, grey) << "headings stay while only the container is disabled";
    EXPECT_EQ(HeaderCellColours(list, false, nullptr, face), (CellColours{face, grey}));

    // A colour set in the list takes the place of the blended shade; row 3 is odd and so uses it.
    ListColours mine = list;
    mine[lcOddBack] = RGB(1, 2, 3);
    EXPECT_EQ(DataCellColours(mine, true, 3, true, true, nullptr, window).interior, RGB(1, 2, 3));
    EXPECT_EQ(SumCellColours(list, false, false, nullptr),
              (CellColours{ToColorRef(GetSysColor(COLOR_BTNFACE)), grey})) << "a disabled sum row";
    // The sum text colour is left unset, so the disabled grey shows beside the column's own
    // background.
    CVelColInfoCustImpl summed;
    summed.clrSumBack = RGB(255, 255, 0);
    EXPECT_EQ(SumCellColours(list, false, false, &summed), (CellColours{RGB(255, 255, 0), grey}))
        << "a disabled sum row keeps a column's own colour";
    EXPECT_EQ(SumCellColours(list, true, false, &summed), (CellColours{ToColorRef(GetSysColor(COLOR_BTNFACE)), grey}))
        << "shadow mode leaves the column's background out";
}

} // namespace
} // namespace qx::controls
