/*
 * Each test runs a small report through a CReportManager, which keeps the finished pages, and then
 * prints those pages onto something that can be read back. The text paper is compared character by
 * character; the metafile paper is checked through a RecordingDC and through a PDF read by
 * pdftotext. The paper is handed to the manager before PrintReport. Kept pages count from 0 and
 * can be printed more than once.
 */
#include "platform/base/files.h"
#include "platform/base/process.h"
#include "platform/base/tempfile.h"
#include "platform/base/utf8.h"
#include "recording_device.h"
#include "report/runtime/report_manager.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <type_traits>

using namespace qx;
using namespace qx::report;

namespace {

std::filesystem::path TempFile(const char* name)
{
    // The process id keeps two test processes that run at once from writing to the same file.
    return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
}

// Prints every kept page into the paper's own file device.
void PrintIntoFile(CCustomPaper& paper, CReportManager& manager, const std::filesystem::path& file)
{
    // The file is named first, then the job started; the file device takes pages between
    // StartPrinting and EndPrinting.
    paper.SetFilePrinting(ov_string(file.c_str()), "\n", "\f", 0, 0);
    // A failed assertion here leaves only this helper; the test that called it goes on.
    ASSERT_EQ(paper.StartPrinting(1, 1, "", nullptr), 1);
    for (int page = 0; page < manager.GetPagesNo(); ++page)
        EXPECT_EQ(manager.PrintPage(paper.GetFileDevice(), page), 1);
    paper.EndPrinting();
    paper.ResetFilePrinting();
}

TEST(TextPrintout, FramesAndTextOnTheCharacterGrid)
{
    CReportManager manager;
    CCrtPaper paper(400, 400, 10);
    manager.SetCustomPaper(&paper);
    CReport& report = manager.GetReport();
    report = EmptyReport();
    PageLeftMargin(report.page) = 0;
    // The sizes are whole steps of the character grid, 254 across and 423 down: 846 / 423 gives
    // the two blank lines, 1016 / 254 the four spaces, 2540 / 254 the ten columns from corner to
    // corner and 1269 / 423 the three rows from top edge to bottom edge.
    report.page.topMargin = 846;
    const int group = AddGroup(report, "Adres", 0, 1269);
    const int cell = AddCell(report, group, "Łódź", 1016, 0, 2540, 1269);
    report.cells.Element(cell).SetFrameAttr(15);
    report.cells.Element(cell).SetMargins(30, 30, 30, 30);
    report.cells.Element(cell).SetJustFlag(rCell::kAlignRight, 1);
    manager.PrintReport("", "");

    const std::filesystem::path file = TempFile("wydruk.txt");
    PrintIntoFile(paper, manager, file);
    // Alignment counts characters, not bytes: "Łódź" is 4 characters in 7 bytes, so 5 spaces fill
    // the 9 columns inside the frame.
    const std::string expected = "\n"
                                 "\n"
                                 "    +---------+\n"
                                 "    |     Łódź|\n"
                                 "    |         |\n"
                                 "    +---------+\n"
                                 "\f";
    EXPECT_EQ(base::readFileIfExists(file).value_or(""), expected) << "a text file is UTF-8";

    // A code page table turns the windows-1250 bytes into what the printer has.
    std::string table;
    // Entry i of the table stands for byte 0x80 + i, so it needs all 128 characters in order. Only
    // the three Polish letters of "Łódź" are replaced; "d" lies below 0x80 and needs no entry.
    for (char32_t byte = 0x80; byte <= 0xFF; ++byte)
        base::appendUtf8(table, byte == 0xA3 ? U'L' : byte == 0xF3 ? U'o' : byte == 0x9F ? U'z' : byte);
    paper.CrtSetCodePage(table.c_str());
    PrintIntoFile(paper, manager, file);
    EXPECT_NE(base::readFileIfExists(file).value_or("").find("|     Lodz|"), std::string::npos);
    std::filesystem::remove(file);
}

// Two pages of 4000: a page header "Strona {PageNo()}" and one row of rowText per row of table, "T".
void PrintTwoPages(CReportManager& manager, RowsTable& table, const char* rowText, int rowWidth)
{
    CReport& report = manager.GetReport();
    report = EmptyReport();
    // With margins of 1000 the body is 2000 high. The header takes 600 and the first row 1000,
    // which leaves 400, so the second row moves to a page of its own.
    report.page.height = 4000;
    const int header = AddGroup(report, "Nagłówek", groupPageHeader, 600);
    AddCell(report, header, "Strona {PageNo()}", 0, 0, 6000, 600);
    const int rows = AddGroup(report, "Wiersze", 0, 1000, "T");
    AddCell(report, rows, rowText, 0, 0, rowWidth, 1000);
    manager.GetDatabase()->SetExtTable(&table, 0, "0", "T", 0, "0", 0);
    manager.PrintReport("", "");
}

TEST(GraphicPrintout, PagesReplayOnADeviceAndIntoAPdf)
{
    CReportManager manager;
    CWmfPaper paper(nullptr, nullptr, "");
    manager.SetCustomPaper(&paper);
    RowsTable table({MakeRow({{"n", Value(1L)}}), MakeRow({{"n", Value(2L)}})});
    PrintTwoPages(manager, table, "Zażółć gęślą jaźń {T.n}", 12000);
    ASSERT_EQ(manager.GetPagesNo(), 2);

    RecordingDC device;
    EXPECT_EQ(manager.PrintPage(&device, 1), 1);
    EXPECT_EQ(device.log, (std::vector<std::string>{"StartPage 21000x4000", "EndPage"}));
    // "page 1" counts the pages started on this device, while "Strona 2" is the report's own
    // number for index 1. The row stands at 1600, the top margin of 1000 plus the header's 600.
    EXPECT_EQ(device.text, (std::vector<std::string>{"page 1: Strona 2 @1000,1000", "page 1: Zażółć gęślą jaźń 2 @1000,1600"}));
    EXPECT_EQ(manager.PrintPage(&device, 2), 0) << "no such page";

    const std::filesystem::path pdf = TempFile("wydruk.pdf");
    PrintIntoFile(paper, manager, pdf);
    const std::string bytes = base::readFileIfExists(pdf).value_or("");
    ASSERT_EQ(bytes.substr(0, 5), "%PDF-");
    // The last argument sends the text to standard output, where runProcess collects it.
    const std::vector<std::string> arguments{"-layout", pdf.string(), "-"};
    const base::ProcessResult text = base::runProcess("pdftotext", arguments);
    EXPECT_EQ(text.exitCode, 0) << text.errors;
    EXPECT_NE(text.output.find("Strona 1"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("Zażółć gęślą jaźń 2"), std::string::npos) << text.output;
    // pdftotext ends each page with a form feed, so the feeds count the pages.
    EXPECT_EQ(std::count(text.output.begin(), text.output.end(), '\f'), 2) << "two pages";

    // A print stopped by the user leaves no file.
    paper.SetFilePrinting(ov_string(pdf.c_str()), "", "", 0, 0);
    // The file of the finished print must go first, or the check below would find that one.
    std::filesystem::remove(pdf);
    ASSERT_EQ(paper.StartPrinting(1, 1, "", nullptr), 1);
    manager.PrintPage(paper.GetFileDevice(), 0);
    paper.EndPrinting(false);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

// Turning the pages of a preview: each draws on the paper's output device and becomes the current
// page; a page that is not kept draws nothing and leaves the current one. A cleared page is blank.
TEST(GraphicPrintout, PagesTurnedOnTheOutputDevice)
{
    // The second pair of parentheses keeps the comma between the template arguments from splitting
    // the macro's argument.
    EXPECT_TRUE((std::is_base_of_v<CMfcDCPaper, CWmfPaper>)) << "the metafile paper is a device-context paper";
    CReportManager manager;
    RecordingDC device;
    CWmfPaper paper(&device, nullptr, "");
    manager.SetCustomPaper(&paper);
    RowsTable table({MakeRow({{"n", Value(1L)}}), MakeRow({{"n", Value(2L)}})});
    PrintTwoPages(manager, table, "{T.n}", 6000);
    ASSERT_EQ(manager.GetPagesNo(), 2);

    // Gives the text drawn last and empties the record, so that the next check sees only later
    // draws. The row is drawn after the page header, so "page 1: 2 @1000,1600" yields "2", the
    // number of the row and of its page.
    const auto shown = [&] {
        const std::string last = device.text.empty() ? "" : device.text.back();
        device.text.clear();
        return last.substr(last.find(": ") + 2, last.find(" @") - last.find(": ") - 2);
    };
    // After PrintReport the current page is index 0, so the first step forward draws index 1.
    EXPECT_EQ(manager.PrintNextPage(), 1);
    EXPECT_EQ(manager.GetCurrentPage(), 1);
    EXPECT_EQ(shown(), "2");
    EXPECT_EQ(manager.PrintNextPage(), 0) << "no page after the last";
    EXPECT_EQ(manager.GetCurrentPage(), 1);
    EXPECT_EQ(manager.PrintPrevPage(), 1);
    EXPECT_EQ(shown(), "1");
    EXPECT_EQ(manager.PrintPrevPage(), 0) << "no page before the first";
    EXPECT_EQ(manager.GetCurrentPage(), 0);
    EXPECT_EQ(manager.PrintPage(1), 1);
    EXPECT_EQ(manager.PrintCurrentPage(), 1);
    EXPECT_EQ(shown(), "2");

    // The record was emptied by the last shown(), so text found below could come only from the
    // cleared page.
    manager.ClearPage(1);
    EXPECT_EQ(manager.PrintCurrentPage(), 1);
    EXPECT_TRUE(device.text.empty()) << "a cleared page prints as a blank sheet";
    // An index past the last page must be harmless.
    manager.ClearPage(7);
    paper.SetOutputHandle(nullptr, 0, nullptr);
    // Page 0 is still kept, so the 0 returned here comes from the missing device and not from a
    // missing page.
    EXPECT_EQ(manager.PrintPage(0), 0) << "no output device";
}

} // namespace
