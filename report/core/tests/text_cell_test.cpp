/*
 * Checks how CXTextCell lays out and draws text, using a RecordingPaper that notes the drawing
 * calls it gets as strings. On that device a letter is one unit wide and, unless textHeight is
 * set, a line one unit high, so expected breaks can be counted by hand. FormatTextBox rewrites the
 * text and may change the width and height, PrepareTextBox does this for a box with margins and
 * fonts, and DrawTextBox goes on to print the lines and the frame. The order of the recorded calls
 * is part of what several tests compare. The kind given to the paper selects the device, and with
 * it how lines and aligned text are sent.
 */
#include "recording_paper.h"
#include "report_text.h"
#include "report/core/text_cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qx::report;

namespace {

using Calls = std::vector<std::string>;

// Lays text out for a width and height inside the margins on the one-unit device.
std::string Format(const char* text, std::int32_t logic, std::int32_t width, std::uint32_t justification = 0,
                   std::int32_t height = 1000)
{
    RecordingPaper paper;
    CXTextCell cell;
    // The replacement is longer than the widths used below, so the tests also see it cut to the
    // line.
    cell.SetReplaceString("#########");
    // FormatTextBox writes the broken text back into its argument, hence the local string.
    ov_string laid(text);
    cell.FormatTextBox(&paper, laid, width, height, 1000, logic, justification, 1000);
    return Text(laid);
}

// Without margins the text starts at the corner of the box, so the tests can compare box
// coordinates with drawing coordinates directly.
CXTextCell PlainCell(std::int32_t logic = 0)
{
    CXTextCell cell;
    cell.SetMargins(0, 0, 0, 0);
    cell.SetWrdWrap(logic);
    return cell;
}

} // namespace

TEST(TextCell, Defaults)
{
    const CXTextCell cell(5);
    EXPECT_EQ(cell.GetGroupId(), 5);
    EXPECT_EQ(Text(cell.GetExpr()), "0");
    EXPECT_EQ(cell.GetWidth(), 2000);
    EXPECT_EQ(cell.GetHeight(), 1000);
    EXPECT_EQ(cell.GetLeftMargin(), 30);
    // The frame sides are bits: 1 top, 2 bottom, 4 left, 8 right. 15 is all four.
    EXPECT_EQ(cell.GetFrameAttr(), 15);
    EXPECT_EQ(cell.GetFrameWidth(4), 1);
    EXPECT_EQ(Text(cell.GetFontName()), "Arial CE");
    EXPECT_EQ(cell.GetFontSize(), 12);
    EXPECT_EQ(cell.GetBackColor(), 0xC4FFFFu);
    EXPECT_EQ(cell.GetWrdWrap(), 8);
    EXPECT_EQ(cell.GetCurGrpSymbol(), ' ');
    EXPECT_EQ(cell.GetCurCommaSymbol(), ',');
    EXPECT_EQ(cell.GetCurFractCharsNo(), 2);
    EXPECT_EQ(cell.GetCurGrpCharsNo(), 3);
    EXPECT_EQ(cell.IsCurFormatFromWindows(), 1);
    EXPECT_EQ(cell.GetBinaryBuffer(), nullptr);
}

TEST(TextCell, Accessors)
{
    CXTextCell cell;
    // With no separators stored, each one reads as a blank.
    EXPECT_EQ(cell.GetDecimalSeparator(), ' ');
    CXTextCell copy(cell);
    // Character 0 holds the range separator and character 1 the decimal one. Setting the second in
    // an empty string fills the first with a blank, which gives " ,".
    cell.SetDecimalSeparator(',');
    EXPECT_EQ(Text(cell.GetNumberSeparators()), " ,");
    EXPECT_EQ(cell.GetRangeSeparator(), ' ');
    cell.SetRangeSeparator('.');
    // This copy is made while the cell has separators, the earlier one while it had none. Neither
    // may see or cause a change in the other cell's string.
    CXTextCell sharing(cell);
    sharing.SetHourSeparator(';');
    sharing.SetDecimalSeparator(';'); // a copy's separators are its own
    EXPECT_EQ(Text(cell.numberSeparators), ".,");
    EXPECT_EQ(Text(copy.numberSeparators), "");

    cell.SetJustFlag(16, 1);
    // 16 and 32 exclude each other within the mask 48, so setting 32 clears 16. Passing 0 clears
    // both.
    cell.SetJustFlag(32, 1);
    EXPECT_EQ(cell.GetJustFlag(48), 32u);
    cell.SetJustFlag(0, 1);
    EXPECT_EQ(cell.GetJustFlag(48), 0u);
    // The wrap modes share the mask 28, so setting 4 replaces the default 8 instead of adding to
    // it.
    cell.SetTextWrapMode(4, 1);
    EXPECT_EQ(cell.GetWrdWrap() & 28, 4);
    // Side 0 stands for all sides when setting.
    cell.SetFrameWidth(2, 0);
    EXPECT_EQ(cell.GetFrameWidth(3), 2);
    // 15 is not a side number: the call changes nothing, and reading that side gives 0.
    cell.SetFrameWidth(9, 15);
    EXPECT_EQ(cell.GetFrameWidth(0), 2);
    EXPECT_EQ(cell.GetFrameWidth(15), 0);
    // The order is left, top, bottom, right, unlike a rect, which has right before bottom.
    cell.SetMargins(1, 2, 3, 4);
    EXPECT_EQ(cell.GetBottomMargin(), 3);
    EXPECT_EQ(cell.GetRightMargin(), 4);
    // The stored flag has the opposite sense: turning transparency off sets 0x10000 in the font
    // attributes.
    cell.SetTextTransparent(0);
    EXPECT_EQ(cell.GetFontAttrFlag(0x10000), 0x10000u);
    EXPECT_EQ(cell.GetTextTransparent(), 0);
    // Each tab keeps its own byte of the value where it stands: the x tab 0x34, the y tab 0x1200
    // without shifting it down.
    cell.SetXTab(0x1234);
    cell.SetYTab(0x1234);
    EXPECT_EQ(cell.GetXTab(), 0x34u);
    EXPECT_EQ(cell.GetYTab(), 0x1200u);

    cell.SetWrdWrap(rCell::kWrapWords);
    // A mask of several bits counts as on when one of them is set.
    EXPECT_EQ(cell.IsCellLogicOn(rCell::kWrapWords | rCell::kGrow), 1);
    EXPECT_EQ(cell.IsCellLogicOn(rCell::kGrow), 0);

    // The size of the picture's bytes: kept as far as they reach, the rest zero, 0 none at all.
    const std::uint8_t bytes[3] = {7, 8, 9};
    cell.SetBinaryBuffer(bytes, 3);
    cell.SetBinaryBufferSize(5);
    ASSERT_EQ(cell.GetBinaryBufferSize(), 5);
    EXPECT_EQ(cell.GetBinaryBuffer()[2], 9);
    EXPECT_EQ(cell.GetBinaryBuffer()[4], 0);
    cell.SetBinaryBufferSize(2);
    EXPECT_EQ(cell.GetBinaryBufferSize(), 2);
    EXPECT_EQ(cell.GetBinaryBuffer()[1], 8);
    cell.SetBinaryBufferSize(0);
    EXPECT_EQ(cell.GetBinaryBuffer(), nullptr);
}

TEST(TextCellLayout, WordWrap)
{
    struct Case {
        const char *text, *expected;
        int width;
    };
    // Width counts letters, not bytes: "ąęść" fits in 5 although it takes 8 bytes. The blank at a
    // break between words is dropped. Before a word too long for a line it stays, and that word
    // starts a new line and is cut into pieces: "ab ", "cdefg", "hijkl", "mn". CR LF comes out as
    // LF, and blanks at the end of a line may run past the width without causing a break.
    const Case cases[] = {
        {"abc def ghi jkl", "abc def\nghi jkl", 10},
        {"abcdefghijklmnop", "abcde\nfghij\nklmno\np", 5},
        {"ab cdefghijklmn", "ab \ncdefg\nhijkl\nmn", 5},
        {"ab  cdefghijklmn", "ab \n \ncdefg\nhijkl\nmn", 5},
        {"ab cd\r\nef gh ij", "ab cd\nef gh\nij", 5},
        {"ąęść żółw", "ąęść\nżółw", 5},
        {"ab   \ncd", "ab   \ncd", 3},
        {"ab\tcd ef", "ab\tcd\nef", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.text, rCell::kWrapWords, c.width), c.expected) << c.text;
}

TEST(TextCellLayout, CutAndReplace)
{
    // The justification decides which part of a long line survives: 16 (right) keeps the end, 32
    // (centre) the middle, 0 and 48 the beginning. With 4 of 6 characters kept, centring drops one
    // on each side.
    EXPECT_EQ(Format("123456", rCell::kWrapCut, 4), "1234\n");
    EXPECT_EQ(Format("123456", rCell::kWrapCut, 4, 16), "3456\n");
    EXPECT_EQ(Format("123456", rCell::kWrapCut, 4, 32), "2345\n");
    EXPECT_EQ(Format("123456", rCell::kWrapCut, 4, 48), "1234\n");
    // An empty line keeps its break character and gets an LF after it.
    EXPECT_EQ(Format("ok\n\ntoo long", rCell::kWrapReplace, 5), "ok\n\n\n#####\n");
    EXPECT_EQ(Format("ok\r\rtoo long", rCell::kWrapReplace, 5), "ok\n\r\n#####\n");
    EXPECT_EQ(Format("123456\n\nab", rCell::kWrapCut, 4), "1234\n\n\nab\n");
    // A text that fits comes back as it was. The LF after the last line appears only once a line
    // had to be cut or replaced.
    for (int mode : {rCell::kWrapCut, rCell::kWrapWords, rCell::kWrapReplace, 0})
        EXPECT_EQ(Format("short", mode, 5), "short") << mode;
}

// A text cut to the cell's height keeps its first lines as they are, each ended by CR; nothing
// marks the lines that were dropped.
TEST(TextCellLayout, CutToHeightKeepsTheFirstLines)
{
    struct Case {
        const char* text;
        std::int32_t width, height;
        std::int32_t logic;
        const char* shown;
    } cases[] = {
        {"a\nb\nc\nd\ne", 10, 3, rCell::kCutToHeight, "a\rb\rc\r"},
        {"Przedsiębiorstwo Handlowe Żak", 20, 1, rCell::kWrapWords | rCell::kCutToHeight, "Przedsiębiorstwo\r"},
        {"Biuro Rachunkowe", 8, 1, rCell::kWrapWords | rCell::kCutToHeight, "Biuro \r"},
        {"a\n\nb\rc", 10, 3, rCell::kCutToHeight, "a\r\n\rb\r"}, // an empty line becomes LF CR
        {"a\r\rb", 10, 2, rCell::kCutToHeight, "a\r\r"},          // a lone CR line is kept as it is
        {"Apteka", 20, 1, rCell::kWrapWords | rCell::kCutToHeight, "Apteka"},
    };
    // Lines are one unit high, so the height is also the number of lines kept. In "Biuro
    // Rachunkowe" the second word, with 10 letters, is longer than the width 8, so the blank stays
    // before the break. "Apteka" loses no line and gets no CR.
    for (const Case& c : cases) {
        RecordingPaper paper;
        CXTextCell cell;
        ov_string text(c.text);
        // Width and height are passed as variables because FormatTextBox can change them, as the
        // growing tests below show.
        std::int32_t width = c.width, height = c.height;
        cell.FormatTextBox(&paper, text, width, height, 1000, c.logic, 0, 100);
        EXPECT_EQ(Text(text), c.shown) << c.text;
    }
}

TEST(TextCellLayout, GrowWidenAndCutToHeight)
{
    RecordingPaper paper;
    CXTextCell cell;
    cell.SetR1(4);
    ov_string text("a\nb\nc");
    std::int32_t width = 10, height = 2;
    cell.FormatTextBox(&paper, text, width, height, 1500, rCell::kGrow, 0, 100);
    EXPECT_EQ(height, 6); // line height 1.5 rounds up to 2
    // The call before left 6 here. Starting again from 2 shows that with kGrowToR1 growth stops at
    // 4.
    height = 2;
    cell.FormatTextBox(&paper, text, width, height, 1500, rCell::kGrow | rCell::kGrowToR1, 0, 100);
    EXPECT_EQ(height, 4);

    ov_string five("a\nb\nc\nd\ne");
    height = 3;
    cell.FormatTextBox(&paper, five, width, height, 1000, rCell::kCutToHeight, 0, 100);
    EXPECT_EQ(Text(five), "a\rb\rc\r");

    struct Widen {
        int kind;
        std::int32_t maxWidth, width;
    };
    // The longest line has 8 letters. On kind 0 the width follows it up to the maximum, which also
    // applies downwards: with a maximum of 3 the width falls from 5 to 3. On kind 4 the width
    // stays 5.
    for (const Widen& c : {Widen{0, 100, 8}, Widen{0, 6, 6}, Widen{4, 100, 5}, Widen{0, 3, 3}}) {
        RecordingPaper device(c.kind);
        ov_string wide("ab\nabcdefgh");
        std::int32_t w = 5, h = 10;
        cell.FormatTextBox(&device, wide, w, h, 1000, rCell::kWiden, 0, c.maxWidth);
        EXPECT_EQ(w, c.width) << c.kind << " " << c.maxWidth;
    }
}

TEST(TextCellLayout, PrepareHandsTheFontAndSizesTheBox)
{
    RecordingPaper paper;
    CXTextCell cell = PlainCell(rCell::kGrow);
    cell.SetMargins(2, 1, 1, 2);
    cell.SetFontAttr(3);
    ov_string text("a\nb\nc\nd");
    rect box(10, 20, 30, 22);
    // The zoom 150 scales the font size from 12 to 18. The box is 2 units high, and four lines
    // with a top and a bottom margin of 1 need 6, so the bottom moves from 22 to 26 while the
    // other edges stay.
    EXPECT_EQ(cell.PrepareTextBox(&paper, text, box, 100, 100, 150, 0), 1);
    EXPECT_EQ(paper.calls, (Calls{"SetFontName Arial CE", "SetFontSize 18", "SetFontAttr 3", "SetFillColor C4FFFF",
                                  "SetFontColor 0"}));
    EXPECT_EQ(box, rect(10, 20, 30, 26)); // four lines and the margins
    EXPECT_EQ(cell.GetLayoutMargins(), rect(2, 1, 2, 1));

    // HiMetric in and out: only an edge whose size changed is recomputed.
    RecordingPaper tenth;
    // One device unit is 10 HiMetric here. Six lines of 10 units are 600 and the two margins add
    // 60, so the bottom becomes 2000 + 660. The width 2004 is no whole number of units: converting
    // it there and back would lose the 4, so the right edge must stay untouched.
    tenth.SetHiMetricToLogFactor(100, 100);
    tenth.textHeight = 10;
    CXTextCell grown = PlainCell(rCell::kGrow);
    grown.SetMargins(30, 30, 30, 30);
    ov_string six("1\n2\n3\n4\n5\n6");
    rect himetric(1000, 2000, 3004, 2500);
    EXPECT_EQ(grown.PrepareTextBox(&tenth, six, himetric, 100, 100, 100, 1), 1);
    EXPECT_EQ(himetric, rect(1000, 2000, 3004, 2660));

    RecordingPaper narrow;
    CXTextCell noRoom = PlainCell(rCell::kWrapWords);
    // The left and right margins together use up the width of 100. With no room for text,
    // PrepareTextBox answers 0 and leaves the text alone.
    noRoom.SetMargins(50, 0, 0, 50);
    ov_string kept("nie zmieniony tekst");
    rect small(0, 0, 100, 10);
    EXPECT_EQ(noRoom.PrepareTextBox(&narrow, kept, small, 100, 100, 100, 0), 0);
    EXPECT_EQ(Text(kept), "nie zmieniony tekst");
}

TEST(TextCellDrawing, FrameOnAnOrdinaryDevice)
{
    RecordingPaper paper;
    CXTextCell cell = PlainCell();
    cell.SetFrameColor(0xAA, 1);
    cell.SetFrameStyle(2, 1);
    cell.SetFrameWidth(3, 1);
    cell.SetFrameColor(0xBB, 4); // not used while the frame type is 0
    ov_string text("");
    rect box(10, 20, 40, 30);
    cell.DrawTextBox(&paper, text, box, 100, 100, 100);
    // The first five calls set the font and the colours, which the test of PrepareTextBox
    // compares, so they are skipped here.
    const Calls frame(paper.calls.begin() + 5, paper.calls.end());
    // The background comes first and reaches one unit past the right and bottom edges, so that the
    // frame lines drawn on those edges lie over it.
    const Calls expected = {"SetLineColor 10000000", "SetLineWidth 1", "SetLineStyle 5", "Rectangle 10,20,41,31,0",
                            "SetLineColor AA", "SetLineStyle 2", "SetLineWidth 3", "MoveTo 10,20", "LineTo 40,20",
                            "SetLineColor AA", "SetLineStyle 2", "SetLineWidth 3", "MoveTo 40,20", "LineTo 40,30",
                            "SetLineColor AA", "SetLineStyle 2", "SetLineWidth 3", "MoveTo 10,30", "LineTo 40,30",
                            "SetLineColor AA", "SetLineStyle 2", "SetLineWidth 3", "MoveTo 10,20", "LineTo 10,30"};
    EXPECT_EQ(frame, expected); // every side with the top side's pen, set anew: top, right, bottom, left
}

TEST(TextCellDrawing, EveryFrameSideSetsItsOwnPen)
{
    struct Case {
        const char* what;
        int sides;
        std::uint32_t colours[4]; // in drawing order: top, right, bottom, left
        Calls expected;
    };
    const Case cases[] = {
        {"one pen", 15, {0, 0, 0, 0}, {"SetLineColor 0", "SetLineColor 0", "SetLineColor 0", "SetLineColor 0"}},
        {"the right side's own colour",
         15,
         {0, 0xFF, 0, 0},
         {"SetLineColor 0", "SetLineColor FF", "SetLineColor 0", "SetLineColor 0"}},
        {"the right side missing", 7, {0, 0xFF, 0xEE, 0xEE}, {"SetLineColor 0", "SetLineColor EE", "SetLineColor EE"}},
        {"top and bottom", 3, {0, 0xFF, 0, 0xEE}, {"SetLineColor 0", "SetLineColor 0"}},
        {"no sides", 0, {0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        RecordingPaper paper;
        CXTextCell cell = PlainCell();
        cell.SetFrameType(1, 1); // every side its own pen
        // Colours are listed in drawing order, but sides are numbered top 1, bottom 2, left 3,
        // right 4. This table translates one into the other.
        const int sideNumbers[4] = {1, 4, 2, 3};
        for (int i = 0; i < 4; ++i)
            cell.SetFrameColor(c.colours[i], sideNumbers[i]);
        // The mask 7 lacks the 8 of the right side, so its colour FF must not appear. Equal
        // colours on neighbouring sides are still set again for each side.
        cell.DrawFrame(&paper, 0, 0, 100, 50, cell.sides, c.sides, cell.frameType);
        Calls pens;
        // The background sets a line colour as well; its value is left out so that just the pens
        // of the sides remain.
        for (const std::string& call : paper.calls)
            if (call.rfind("SetLineColor", 0) == 0 && call != "SetLineColor 10000000")
                pens.push_back(call);
        EXPECT_EQ(pens, c.expected) << c.what;
    }
}

TEST(TextCellDrawing, FrameSidesInOrder)
{
    struct Case {
        int kind;
        Calls expected;
    };
    // On kind 2 the bottom line lies inside the box at 49 and the horizontal lines run one unit
    // further, to 101. SetCurrLineInfo comes between MoveTo and LineTo and names the side's bit,
    // then the bits of the two sides it meets: 1,4,8 is the top with left and right.
    const Case cases[] = {
        {0, {"Rectangle 0,0,101,51,0", "MoveTo 0,0", "LineTo 100,0", "MoveTo 100,0", "LineTo 100,50", "MoveTo 0,50",
             "LineTo 100,50", "MoveTo 0,0", "LineTo 0,50"}},
        {2, {"Rectangle 0,0,101,50,0", "MoveTo 0,0", "SetCurrLineInfo 1,4,8", "LineTo 101,0", "MoveTo 100,0",
             "SetCurrLineInfo 8,1,2", "LineTo 100,50", "MoveTo 0,49", "SetCurrLineInfo 2,4,8", "LineTo 101,49",
             "MoveTo 0,0", "SetCurrLineInfo 4,1,2", "LineTo 0,50"}},
    };
    for (const Case& c : cases) {
        RecordingPaper paper(c.kind);
        CXTextCell cell = PlainCell();
        cell.SetFrameType(1, 1); // every side its own pen, so the kind-2 outline does not apply
        cell.DrawFrame(&paper, 0, 0, 100, 50, cell.sides, 15, cell.frameType);
        Calls shapes;
        // Pen settings are dropped, but SetCurrLineInfo also begins with "Set" and has to be kept
        // explicitly.
        for (const std::string& call : paper.calls)
            if (call.rfind("Set", 0) != 0 || call.rfind("SetCurrLineInfo", 0) == 0)
                shapes.push_back(call);
        EXPECT_EQ(shapes, c.expected) << c.kind;
    }

    RecordingPaper lineDevice(2);
    CXTextCell outlined = PlainCell();
    // With frame type 0 all sides share one pen, so kind 2 draws the frame as a single rectangle
    // after the background instead of four lines.
    outlined.DrawFrame(&lineDevice, 0, 0, 100, 50, outlined.sides, 15, 0);
    EXPECT_EQ(lineDevice.Calls("Rectangle"), (Calls{"Rectangle 0,0,101,50,0", "Rectangle 0,0,100,49,1"}));
    EXPECT_TRUE(lineDevice.Calls("MoveTo").empty());
}

TEST(TextCellDrawing, LineAlignment)
{
    struct Case {
        int kind;
        std::uint32_t justification;
        std::int32_t right; // the box is 10..right
        Calls expected;
    };
    const std::string line(30, 'x');
    // The rectangle handed along with the text is the cell's default 2000 by 1000, not the box
    // being drawn.
    const std::string cellRect = "[0,0,2000,1000] '" + line + "'";
    // Kinds 2 and 4 get the left end of the line computed: 110 - 30 = 80 for right, 10 + (100 -
    // 30) / 2 = 45 for centred. Kind 0 gets an alignment mode and a reference point instead, 110
    // or the middle 60. For the box 10..111 the middle 60.5 is cut to 60.
    const Case cases[] = {
        {2, 16, 110, {"ExtTextOutA 80,0,0 " + cellRect}},
        {4, 32, 110, {"ExtTextOutA 45,0,0 " + cellRect}},
        {0, 16, 110, {"SetTextAlign 2", "ExtTextOutA 110,0,0 " + cellRect}},
        {0, 32, 110, {"SetTextAlign 6", "ExtTextOutA 60,0,0 " + cellRect}},
        {0, 32, 111, {"SetTextAlign 6", "ExtTextOutA 60,0,0 " + cellRect}},
        {0, 48, 110, {"SetTextAlign 0", "ExtTextOutA 10,0,0 " + cellRect}},
    };
    for (const Case& c : cases) {
        RecordingPaper paper(c.kind);
        CXTextCell cell = PlainCell();
        cell.justification = c.justification;
        cell.frameSides = 0;
        ov_string text(line.c_str());
        rect box(10, 0, c.right, 50);
        cell.DrawTextBox(&paper, text, box, 100, 100, 100);
        Calls printed = paper.Calls("ExtTextOutA");
        const Calls aligned = paper.Calls("SetTextAlign");
        // The alignment calls are put in front of the printed lines, so the result shows which
        // calls were made but not how they were interleaved.
        printed.insert(printed.begin(), aligned.begin(), aligned.end());
        EXPECT_EQ(printed, c.expected) << c.kind << " " << c.justification;
    }
}

TEST(TextCellDrawing, LinesAdvanceWithSpacing)
{
    RecordingPaper paper;
    paper.textHeight = 15;
    CXTextCell cell = PlainCell();
    // 1500 means one and a half line heights: 15 * 1.5 = 22.5, rounded up to 23. The empty line
    // prints nothing but takes its place, so "b" lands at 10 + 2 * 23 = 56.
    cell.SetLineSpace(1500);
    ov_string text("a\n\nb");
    rect box(0, 10, 100, 200);
    cell.DrawTextBox(&paper, text, box, 100, 100, 100);
    EXPECT_EQ(paper.Calls("ExtTextOutA"),
              (Calls{"ExtTextOutA 0,10,0 [0,0,2000,1000] 'a'", "ExtTextOutA 0,56,0 [0,0,2000,1000] 'b'"}));
}

TEST(TextCellDrawing, SpecialCells)
{
    const std::uint8_t picture[4] = {1, 2, 3, 4};
    CXTextCell cell = PlainCell();
    cell.SetMargins(5, 5, 5, 5);
    // With type 4 the cell is drawn by DrawSpecial over the whole box, ignoring the margins, with
    // the special string and not the text.
    cell.SetFrameType(4, 1);
    cell.SetBinaryBuffer(picture, 4);
    cell.SetSpecialString("logo.png");
    RecordingPaper whole;
    ov_string text("tekst");
    rect box(0, 0, 100, 50);
    cell.DrawTextBox(&whole, text, box, 100, 100, 100);
    EXPECT_EQ(whole.Calls("DrawSpecial"), (Calls{"DrawSpecial 0,0,100,50,4,4,0 'logo.png'"}));
    EXPECT_TRUE(whole.Calls("ExtTextOutA").empty());

    // 256 is added to the 4 already set, giving 260. Now the margins of 5 shrink the area and the
    // text is handed over in place of the special string.
    cell.SetFrameType(256, 1);
    RecordingPaper inside;
    rect again(0, 0, 100, 50);
    cell.DrawTextBox(&inside, text, again, 100, 100, 100);
    EXPECT_EQ(inside.Calls("DrawSpecial"), (Calls{"DrawSpecial 5,5,95,45,260,4,0 'tekst'"}));
}

TEST(TextCellDrawing, ExpressionAndPreparedText)
{
    RecordingPaper paper;
    CXTextCell cell = PlainCell(rCell::kWrapWords);
    cell.SetExpr("jeden dwa trzy");
    // "jeden dwa" is exactly 9 letters wide, so "trzy" goes to a second line and two lines are
    // printed.
    rect box(0, 0, 9, 50);
    cell.DrawTextBox(&paper, box, 100, 100, 100);
    EXPECT_EQ(Text(cell.GetExpr()), "jeden dwa trzy"); // laid out on a copy
    EXPECT_EQ(paper.Calls("ExtTextOutA").size(), 2u);

    ov_string prepared("raz\ndwa");
    rect layout(0, 0, 50, 50);
    // Layout and drawing are separate steps: this call breaks the text and fixes the box, and
    // DrawPreparedTextBox then prints both on another device.
    cell.PrepareTextBox(&paper, prepared, layout, 100, 100, 100, 0);
    RecordingPaper again;
    cell.DrawPreparedTextBox(&again, layout, prepared);
    EXPECT_TRUE(again.Calls("SetFont").empty()); // no layout: the device keeps its font
    EXPECT_EQ(again.Calls("ExtTextOutA").size(), 2u);
}
