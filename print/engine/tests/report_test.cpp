/*
 * Drives a report from definition to output and checks what reaches the device, the file or the
 * error state. A small counting table feeds the rows, and recording devices stand for screen and
 * printer, so a test compares logged calls and page texts instead of paper. The usual path is
 * preparing, beginning, checking the definition, generating, and then printing the kept pages;
 * printing at once needs the preparation alone. Variables travel by another road: they become
 * script text in the init program, which cells then read. The last tests exercise the two real
 * printer devices, one through a PDF and one through a queue program.
 */
#include "controls/testing/loggedwarnings.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/base/tempfile.h"
#include "platform/base/testing/failing_allocation.h"
#include "print/engine/velrpreport.h"
#include "report/runtime/page_settings.h"
#include "report/runtime/tests/recording_device.h"

#include <QtPrintSupport/QPrinter>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

using namespace qx;
using namespace qx::print;
using namespace qx::report;

namespace {

// A table that counts how often it is destroyed.
class CountedTable : public CCustomDataTable {
public:
    // Keeps a reference to the caller's counter, which the destructor raises, so a test can tell
    // who deleted the table and when.
    explicit CountedTable(int& destroyed) : m_destroyed(destroyed) {}
    ~CountedTable() override { ++m_destroyed; }
    int OpenTable(unsigned long, ov_string, int, ov_string, int, string_array*, variant_array*) override { return 1; }
    int CloseTable(int) override { return 1; }
    int Go(long) override { return 0; }
    // Moves on even past the end. With 3 rows the third call sets m_row to 3 and answers 2, while
    // the first two answer 0.
    int Skip(long) override { ++m_row; return m_row < rows ? 0 : 2; }
    long RecNo(int) override { return 0; }
    // Ignores the field name: whatever column is asked for, the value is the row number counted
    // from 1. "Strona {T.n}" therefore prints "Strona 1" while m_row is 0.
    ov_variant GetFieldValue(ov_string) override
    {
        // Code 0 makes this an engine error without a code, which printing at once reports with
        // another result than a numbered script error such as a division by zero.
        if (failWithoutCode)
            throw_basic_exeption(0, "tabela bez kodu błędu");
        ov_variant v;
        v = static_cast<long>(m_row + 1);
        return v;
    }
    ov_variant GetFieldNoValue(int) override { return ov_variant(0, 0); }
    // The rewind lets one table serve several runs; without it a second generation would start at
    // the end and find no rows.
    int GoTop() override { m_row = 0; return 0; }
    int Seek(variant_array*, int) override { return 0; }
    int SetIndex(ov_string) override { return 0; }
    int SetOrderBy(ov_string) override { return 0; }
    int IsBOF() override { return 0; }
    int IsEOF() override { return m_row >= rows; }
    int SetSeekExpr(ov_string) override { return 0; }
    int IsDeleted() override { return 0; }
    int rows = 3;
    bool failWithoutCode = false;

private:
    int& m_destroyed;
    int m_row = 0;
};

// One page per row of table "T", each printing "Strona N".
void ThreePages(CVelRpReport& report)
{
    // A reference into the report, so the assignment below replaces the definition in place and
    // the later lines fill the report itself, not a copy.
    CReport& definition = report.GetReport();
    definition = CReport();
    // The page height and the group height of 1000 belong together: the tests count on one row to
    // a page, three pages for the table's three rows. Changing either may change that count.
    definition.page.height = 3000;
    rGroup group;
    group.name = "Wiersze";
    group.height = 1000;
    GroupTable(group) = "T";
    definition.groups.Insert(group, -1);
    // The 0 ties the cell to the group inserted just before, which has index 0; the dump test
    // shows it as Group=0.
    CXTextCell cell(0);
    cell.SetExpr("Strona {T.n}");
    cell.SetPos(0, 0, 5000, 1000);
    cell.SetXTab(xTabLineStart);
    cell.SetYTab(yTabNewLine);
    cell.SetMargins(0, 0, 0, 0);
    cell.SetFrameAttr(0);
    definition.cells.Insert(cell, -1);
}

TEST(VelRpReport, ANewReport)
{
    CVelRpReport report;
    EXPECT_TRUE(report.GetTextPrintout());
    EXPECT_EQ(report.GetCustomPaper(), nullptr);
    EXPECT_TRUE(report.GetRowSources().empty());
    EXPECT_TRUE(report.GetVariables().empty());
    EXPECT_EQ(report.m_nError, 0);
    EXPECT_STREQ(report.GetCPConversionTable(), "");
    // Asked with 1, the report describes its own last result, which is success as long as nothing
    // has run. Zero and negative codes ask for the text of that particular code.
    EXPECT_EQ(report.GetErrorMsg(1), "Operacja powiodła się.");
    EXPECT_EQ(report.GetErrorMsg(-7), "Wydruk został przerwany przez użytkownika.");
    EXPECT_EQ(report.GetErrorMsg(-6), "Wystąpił błąd podczas wydruku.\n");
    EXPECT_EQ(report.GetErrorMsg(-42), "Wystąpił nieznany błąd (kod -42).") << "no read outside the table";
    // Error codes run downwards from 0 and the table is indexed by the negated code, so -6 reads
    // entry 6. Only the beginning is compared, because a message may carry details after the
    // table's text.
    for (int code = 0; code >= CVelRpReport::errStopped; --code)
        EXPECT_EQ(report.GetErrorMsg(code).rfind(CVelRpReport::g_pchErrMsg[-code], 0), 0u) << code;
}

TEST(VelRpReport, RowSourcesAndWhoDeletesTheirTables)
{
    // Declared outside the block, so the counter is still there when the report's destructor
    // deletes the second table and writes to it.
    int destroyed = 0;
    {
        CVelRpReport report;
        auto* first = new CountedTable(destroyed);
        report.SetRowSource("T", first, 0);
        report.SetRowSource("T", new CountedTable(destroyed), 0);
        EXPECT_EQ(destroyed, 0) << "a caller's table survives its replacement";
        EXPECT_EQ(report.GetRowSources().size(), 1u);
        // The replaced table is the caller's to delete, which brings the counter to 1. The
        // report's end adds the second one, hence the 2 checked after the block.
        delete first;
        // Sources given as recordsets need no deleting by the caller. Replacing and removing "U"
        // leaves just "T", and removing the unknown name "Brak" changes nothing.
        report.SetRowSource("U", ado::Recordset::create(), 0);
        report.SetRowSource("U", ado::Recordset::create(), 0);
        report.RemoveRowSource("U");
        report.RemoveRowSource("Brak");
        EXPECT_EQ(report.GetRowSources().size(), 1u);
    }
    EXPECT_EQ(destroyed, 2) << "the report deletes the caller's table still registered";
}

// Out of memory at any allocation, either form leaves the list as it was, records -2 and answers
// false; a table it made is deleted, a caller's table stays the caller's.
TEST(VelRpReport, ARowSourceOutOfMemoryIsNotSet)
{
    CVelRpReport report;
    report.SetRowSource("T", ado::Recordset::create(), 0);
    const auto recordset = ado::Recordset::create();
    int destroyed = 0;
    auto* table = new CountedTable(destroyed);
    const std::function<bool()> forms[] = {
        [&] { return report.SetRowSource("U", recordset, 0); },
        [&] { return report.SetRowSource("U", table, 0); },
    };
    for (const auto& form : forms) {
        // Each round lets one more allocation through before one fails, so every allocation on the
        // way gets its turn. The first round in which none fails must have set the source, and it
        // ends the loop.
        for (std::size_t skip = 0;; ++skip) {
            bool set = false;
            bool failed = false;
            report.m_nError = 0;
            {
                // The scope closes before the expectations, since they may allocate too and must
                // not be hit by the failure. For the same reason Failed() is read inside, while
                // the object still exists.
                qx::base::testing::FailingAllocation failing(skip);
                set = form();
                failed = failing.Failed();
            }
            if (!failed) {
                EXPECT_TRUE(set);
                break;
            }
            EXPECT_FALSE(set) << skip;
            EXPECT_EQ(report.m_nError, CVelRpReport::errRowSource) << skip;
            EXPECT_EQ(report.GetRowSources().size(), 1u) << skip;
            // A count of 1 means only the test's own pointer is left, so a half-made table can't
            // be holding on to the recordset.
            EXPECT_EQ(recordset.use_count(), 1) << skip << ": the table made for the recordset is gone";
        }
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(report.GetRowSources().size(), 2u);
}

TEST(VelRpReport, VariablesBecomeScriptText)
{
    // Bit 1 of the flags asks for the declaration and bit 2 for the assignment, so 3 gives both
    // lines. Quotes split a string into literals joined by Chr (34), and a decimal becomes quoted
    // text with a comma: 1250 with scale 2, negative, gives "-12,5". Floating values use the
    // shortest digits that read back the same, so 0.1f gives 0.1 and 0.1 + 0.2 gives
    // 0.30000000000000004.
    const struct {
        com::Variant value;
        unsigned flags;
        const char* text;
    } cases[] = {
        {com::Variant("a\"b\"c"), 3, "Dim v As String\r\nv = \"a\" + Chr (34) + \"b\" + Chr (34) + \"c\"\r\n"},
        {com::Variant(com::Currency::fromTenThousandths(125000)), 2, "v = 12.5000\r\n"},
        {com::Variant(com::OleDateTime(2024, 1, 31)), 2, "v = 2024.01.31\r\n"},
        {com::Variant(2.5), 3, "Dim v As Double\r\nv = 2.5\r\n"},
        {com::Variant(1234567.89), 3, "Dim v As Double\r\nv = 1234567.89\r\n"},
        {com::Variant(0.1 + 0.2), 2, "v = 0.30000000000000004\r\n"},
        {com::Variant(-1e20), 2, "v = -1e+20\r\n"},
        {com::Variant(0.1f), 2, "v = 0.1\r\n"},
        {com::Variant(std::int32_t{-7}), 3, "Dim v As Integer\r\nv = -7\r\n"},
        {com::Variant(std::uint8_t{10}), 2, "v = 0x0A\r\n"},
        {com::Variant(true), 2, "v = TRUE\r\n"},
        {com::Variant(true), 3, "Dim v As v = TRUE\r\n"},
        {com::Variant(std::int32_t{1}), 1, "Dim v As Integer\r\n"},
        {com::Variant(*com::Decimal::fromParts(1250, 2, true)), 3, "Dim v As String\r\nv = \"-12,5\"\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVelRpReport::FormatCustomVariable({"v", c.value, c.flags}), c.text) << c.text;

    // Every value is taken: what the script cannot read, its interpreter reports when it runs.
    CVelRpReport report;
    EXPECT_TRUE(report.SetVariable("b", com::Variant(true), 1));
    EXPECT_TRUE(report.SetVariable("d", com::Variant(com::Decimal(7)), 3)) << "a database numeric is declared as text";
    // Not-a-number and both infinities share one name, so each replaces the one before, and a
    // single RemoveVariable clears them.
    for (const double odd : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_TRUE(report.SetVariable("x", odd, 3)) << odd;
    EXPECT_EQ(report.m_nError, 0);
    EXPECT_TRUE(report.RemoveVariable("x"));

    report.RemoveAllVariables();
    // Bit 4 takes a variable into the section written before the existing program: 7 and 0xF both
    // have it, while 3 lacks it, so "nowhere" stays registered but appears in neither section.
    report.SetVariable("s", "x\"y", 7);
    report.SetVariable("only", 1L, 0xF);
    report.SetVariable("nowhere", 2L, 3);
    report.SetInitProgram("{ Dim wlasna As Integer }\r\n");
    // Wraps the existing program: one section goes in front of it and one behind, even when the
    // latter is empty. The caller's own section in the middle stays as it was.
    report.ApplyVariables();
    EXPECT_EQ(report.GetInitProgram(), "{\r\nDim s As String\r\ns = \"x\" + Chr (34) + \"y\"\r\n"
                                      "Dim only As Integer\r\nonly = 1\r\n}\r\n"
                                      "{ Dim wlasna As Integer }\r\n"
                                      "{\r\n}\r\n");
    EXPECT_EQ(report.GetInitProgramSectionCount(), 3);
    // Applying is not idempotent. The second call wraps the result of the first, so 3 sections
    // become 5 and the earlier pair stays in the text.
    report.ApplyVariables();
    EXPECT_EQ(report.GetInitProgramSectionCount(), 5);
    EXPECT_TRUE(report.RemoveVariable("nowhere"));
    EXPECT_FALSE(report.RemoveVariable("nowhere"));
}

TEST(VelRpReport, InitProgramSections)
{
    CVelRpReport report;
    report.SetInitProgram("{A}\r\nB{C}\r\nD");
    report.InitProgramRemoveSection(0);
    EXPECT_EQ(report.GetInitProgram(), "B{C}\r\nD") << "the line break after A goes with it; D stays";
    // An index past the last section is ignored, and the program text stays byte for byte the
    // same.
    report.InitProgramRemoveSection(5);
    EXPECT_EQ(report.GetInitProgram(), "B{C}\r\nD");

    report.SetInitProgram("{ s = \"a}b\" }{x}");
    EXPECT_EQ(report.GetInitProgramSectionCount(), 2) << "a brace in a quoted value is text";
    report.InitProgramRemoveSection(1);
    EXPECT_EQ(report.GetInitProgram(), "{ s = \"a}b\" }");

    // The second brace is never closed, so the count is -1 rather than 1. Removing a section from
    // such a program does nothing, not even for the complete {a}.
    report.SetInitProgram("{a}{b");
    EXPECT_EQ(report.GetInitProgramSectionCount(), -1);
    report.InitProgramRemoveSection(0);
    EXPECT_EQ(report.GetInitProgram(), "{a}{b");
}

TEST(VelRpReport, FontsLookupsAndDumps)
{
    CVelRpReport report;
    ThreePages(report);
    CReport& definition = report.GetReport();
    definition.cells.Element(0).SetAlias("Data");
    // A copy of the first cell, alias included, so "Data" names two cells and the lookups have a
    // second match to find.
    CXTextCell second = definition.cells.Element(0);
    definition.cells.Insert(second, -1);

    // The font is a list split by semicolons. Its last field is the colour in hexadecimal and may
    // be left out, and the leading 11 reads back as font size 8.
    EXPECT_EQ(report.SetCellFont("Data", "11;0;0;0;700;0;0;0;238;3;2;1;34;Arial;FF0000"), 1);
    EXPECT_EQ(definition.cells.Element(0).GetFontColor(), 0xFF0000u);
    EXPECT_EQ(definition.cells.Element(0).GetFontSize(), 8);
    // Without the colour field the colour goes back to 0; the FF0000 set just before is not kept.
    EXPECT_EQ(report.SetCellFont(0, "11;0;0;0;400;0;0;0;238;3;2;1;34;Arial"), 1);
    EXPECT_EQ(definition.cells.Element(0).GetFontColor(), 0u);
    EXPECT_EQ(report.SetCellFont("Brak", "11"), -1);

    EXPECT_EQ(report.FindCellByAlias("Data"), 0);
    // The second argument is the index to start from, and that index itself is included: starting
    // at 1 finds cell 1.
    EXPECT_EQ(report.FindCellByAlias("Data", 1), 1);
    // Changes all cells with the alias, not just the first. The next search starts at 1 and so
    // proves that the second cell got the expression as well.
    EXPECT_EQ(report.SetCellsExprByAlias("Data", "{ admVelRpPrintDate }"), 1);
    EXPECT_EQ(report.FindCellByExpr("{ admVelRpPrintDate }", 1), 1);
    EXPECT_EQ(report.FindGroupByName("Wiersze"), 0);
    EXPECT_EQ(report.FindGroupByName("Brak"), -1);

    EXPECT_EQ(report.DumpKomorek(),
              " - Nr 0: Group=0, Loc=(2,2816), Pos=(x-0,y-0,xx-5000,yy-1000), Expr='{ admVelRpPrintDate '\n"
              " - Nr 1: Group=0, Loc=(2,2816), Pos=(x-0,y-0,xx-5000,yy-1000), Expr='{ admVelRpPrintDate '\n")
        << "expressions are cut to 20 characters";
    EXPECT_EQ(report.DumpGrup(), " - Nr 0: VisMask-0, Name='Wiersze'\n");
}

// Gives each test a fresh three-page report with the recording screen as the caller's device and
// graphic output switched on. Tests that want text output switch it themselves and must then
// prepare again.
class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ThreePages(report);
        table = new CountedTable(destroyed);
        report.SetRowSource("T", table, 0);
        report.SetTextPrintout(false);
        report.SetDC(&screen);
    }
    // Runs everything up to the finished pages in the order the report needs and returns the
    // result of the generation, 0 on success. The preparation is checked with EXPECT because
    // ASSERT can't be used in a function that returns a value.
    int Prepare()
    {
        EXPECT_EQ(report.OnPreparePrinting(), 0);
        report.OnBeginPrinting();
        report.GetReport().CheckReport();
        return report.OnGenerate();
    }

    int destroyed = 0;
    // Owned by the report while it is registered as "T"; the pointer is kept so that a test can
    // change how the table behaves.
    CountedTable* table = nullptr;
    RecordingDC screen;
    // Declared last and so destroyed first: its destructor deletes the table, which writes to the
    // counter, and it still holds the address of the screen. Both must outlive it.
    CVelRpReport report;
};

TEST_F(PrintingTest, PagesRangesCopiesAndCollation)
{
    ASSERT_EQ(Prepare(), 0);
    ASSERT_EQ(report.GetPagesNo(), 3);
    // First and last count from 1, with 0 for an open end, and a last page past the end is cut to
    // it: 2 to 9 prints pages 2 and 3. Collated copies repeat the whole run, uncollated ones
    // repeat each page. Zero copies still open and close the job but print nothing.
    const struct {
        int first, last, copies;
        bool collate;
        std::vector<std::string> pages;
    } cases[] = {
        {0, 0, 1, true, {"Strona 1", "Strona 2", "Strona 3"}},
        {2, 3, 1, true, {"Strona 2", "Strona 3"}},
        {2, 9, 1, true, {"Strona 2", "Strona 3"}},
        {0, 0, 2, true, {"Strona 1", "Strona 2", "Strona 3", "Strona 1", "Strona 2", "Strona 3"}},
        {0, 0, 2, false, {"Strona 1", "Strona 1", "Strona 2", "Strona 2", "Strona 3", "Strona 3"}},
        {0, 0, 0, true, {}},
        {0, 0, 0, false, {}},
    };
    for (const auto& c : cases) {
        RecordingDC printer;
        // The pages were generated once and printing doesn't use them up, so each case prints from
        // the same set. A null title becomes "Dokument" in the job.
        EXPECT_EQ(report.PrintPreparedPages(&printer, nullptr, c.first, c.last, c.copies, c.collate, "", nullptr), 1);
        EXPECT_EQ(PagesPrinted(printer), c.pages) << c.first << "-" << c.last << " x" << c.copies;
        EXPECT_EQ(printer.log.front(), "StartDoc Dokument");
        EXPECT_EQ(printer.log.back(), "EndDoc");
    }
    RecordingDC refusing;
    refusing.failStartDoc = true;
    EXPECT_EQ(report.PrintPreparedPages(&refusing, "Lista", 0, 0, 1, true, "", nullptr), -6);

    // A page the device refuses mid-job stops the job: no printout with a hole reported as printed.
    RecordingDC failing;
    // Page 1 goes out before the refusal, so the job has output already and must be aborted rather
    // than ended.
    failing.failStartPageAt = 2;
    {
        const qx::controls::testing::LoggedWarnings logged;
        EXPECT_EQ(report.PrintPreparedPages(&failing, "Lista", 0, 0, 1, true, "", nullptr), -6);
        EXPECT_EQ(PagesPrinted(failing), std::vector<std::string>{"Strona 1"});
        EXPECT_EQ(failing.log.back(), "AbortDoc");
        EXPECT_EQ(report.GetErrorMsg(1), "Wystąpił błąd podczas wydruku.\n") << "the cause goes to the log";
        EXPECT_EQ(qx::controls::testing::LoggedWarnings::own(),
                  std::vector<std::string>{"Wydruk: nie można wydrukować strony 2."});
    }

    // A range without pages prints none and is done, on a device and into a file.
    for (const auto& [first, last] : {std::pair(5, 9), std::pair(3, 2)}) {
        RecordingDC printer;
        // A leftover error is planted so that the 0 checked afterwards must come from this call.
        report.m_nError = -1;
        EXPECT_EQ(report.PrintPreparedPages(&printer, "Lista", first, last, 1, true, "", nullptr), 1) << first;
        EXPECT_EQ(report.m_nError, 0);
        EXPECT_EQ(printer.log, (std::vector<std::string>{"StartDoc Lista", "EndDoc"})) << first;
    }
    // The process id in the name keeps test runs going on at the same time from using one file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("qx-range-" + std::to_string(::getpid()) + ".pdf");
    // Page 4 lies past the three pages, so the open end of the range leaves nothing to print, and
    // that still counts as done.
    EXPECT_EQ(report.PrintPreparedPages(file.c_str(), 4, 0), 1);
    std::filesystem::remove(file);
}

// A preparation that fails keeps the caller's device; a text printout's paper gets no output of
// its own from the preparation, and printing at once draws on the report's device while the
// pages go to the printer.
TEST_F(PrintingTest, ThePreparationAndTheImmediateOutputUseTheCallersDevice)
{
    bool failed = false;
    // The preparation may survive some failed allocations, so the loop goes on until one makes it
    // answer errPrepare. The assertion in the other branch stops the loop if skip ever passes the
    // last allocation, which would otherwise run for ever.
    for (std::size_t skip = 0; !failed; ++skip) {
        qx::base::testing::FailingAllocation failing(skip);
        if (report.OnPreparePrinting() == CVelRpReport::errPrepare) {
            failed = true;
            EXPECT_EQ(report.GetDC(), &screen);
        } else {
            ASSERT_TRUE(failing.Failed()) << "a preparation always allocates its papers";
        }
    }
    report.SetTextPrintout(true);
    ASSERT_EQ(report.OnPreparePrinting(), 0);
    EXPECT_EQ(report.GetCustomPaper()->GetOutputDevice(), nullptr);

    report.SetTextPrintout(false);
    ASSERT_EQ(report.OnPreparePrinting(), 0);
    RecordingDC printer;
    // Success is 0 here, whereas PrintPreparedPages answers 1. No generation goes before it, since
    // the pages are made while they are printed.
    EXPECT_EQ(report.PrintImmediately(&printer, "Lista", 0, 0, 1, "", nullptr), 0);
    EXPECT_EQ(report.GetCustomPaper()->GetOutputDevice(), &screen);
    EXPECT_EQ(PagesPrinted(printer), (std::vector<std::string>{"Strona 1", "Strona 2", "Strona 3"}));
}

TEST_F(PrintingTest, ACancelStopsThePrintAndAbortsTheJob)
{
    ASSERT_EQ(Prepare(), 0);
    // The callback runs for each page and stops the work by setting its last argument to 0. With
    // page < 2 the first page passes and the second one stops.
    report.SetCallbackFn([](long, unsigned page, unsigned, long, unsigned, long* go) { *go = page < 2; }, 0, 0);
    RecordingDC printer;
    report.m_nError = -1;
    EXPECT_EQ(report.PrintPreparedPages(&printer, "Lista", 0, 0, 1, true, "", nullptr), 1) << "a stop is no failure";
    EXPECT_EQ(report.m_nError, 0);
    EXPECT_EQ(PagesPrinted(printer), std::vector<std::string>{"Strona 1"});
    EXPECT_EQ(printer.log.back(), "AbortDoc");

    // The same callback is still set, so now it stops the generation. There the stop is reported
    // as -7, unlike the printing above, which counts it as done.
    EXPECT_EQ(Prepare(), -7) << "a cancel while generating";
    EXPECT_EQ(report.GetErrorMsg(1), "Wydruk został przerwany przez użytkownika.");

    // Stopped while printing at once: done, with the job aborted.
    ASSERT_EQ(report.OnPreparePrinting(), 0);
    RecordingDC stopped;
    EXPECT_EQ(report.PrintImmediately(&stopped, "Lista", 0, 0, 1, "", nullptr), 0);
    EXPECT_EQ(report.m_nError, 0);
    EXPECT_EQ(stopped.log.back(), "AbortDoc");

    // The callback has to go first, or it would stop the run at page 2 and could hide the script
    // errors tested next.
    report.SetCallbackFn(nullptr, 0, 0);
    report.GetReport().cells.Element(0).SetExpr("{ 1 / 0 }");
    // The preparation succeeds because it doesn't evaluate the cell; the division by zero shows up
    // only when the page is made.
    EXPECT_EQ(report.OnPreparePrinting(), 0);
    RecordingDC immediate;
    EXPECT_EQ(report.PrintImmediately(&immediate, "Lista", 0, 0, 1, "", nullptr), -5);
    EXPECT_EQ(immediate.log.back(), "AbortDoc");
    const std::string message = report.GetErrorMsg(1);
    EXPECT_EQ(message.rfind("Wystąpił błąd podczas przygotowywania wydruku.\nerr 19:", 0), 0u) << message;
    EXPECT_NE(message.find("dzielenie przez zero"), std::string::npos) << message;

    // Generates without a new preparation, with the faulty expression still in the cell, so the
    // run fails with the same -5.
    report.GetReport().CheckReport();
    EXPECT_EQ(report.OnGenerate(), -5);
    EXPECT_EQ(report.GetPagesNo(), 0) << "a failed run counts no pages it dropped";

    // An engine error without a code fails printing at once as a run that failed.
    report.GetReport().cells.Element(0).SetExpr("{T.n}");
    table->failWithoutCode = true;
    ASSERT_EQ(report.OnPreparePrinting(), 0);
    RecordingDC uncoded;
    // The result is -1 here, against -5 for the numbered error 19 above, so a caller can tell the
    // two apart.
    EXPECT_EQ(report.PrintImmediately(&uncoded, "Lista", 0, 0, 1, "", nullptr), -1);
    EXPECT_EQ(uncoded.log.back(), "AbortDoc");
    table->failWithoutCode = false;
}

// An amount keeps every digit on its way through the init program into a cell.
TEST_F(PrintingTest, ADoubleVariablePrintsExactly)
{
    // The flags 7 declare the variable, assign it and take it into the init program; without the
    // last bit the cell would find no v.
    report.SetVariable("v", 1234567.89, 7);
    report.GetReport().cells.Element(0).SetExpr("{v}");
    ASSERT_EQ(Prepare(), 0) << report.GetErrorMsg(1);
    RecordingDC printer;
    ASSERT_EQ(report.PrintPreparedPages(&printer, "Lista", 1, 1, 1, true, "", nullptr), 1);
    // The value has nine significant digits, so a script text cut to six would already show here.
    // The cell adds the spaces between thousands and the decimal comma.
    EXPECT_EQ(PagesPrinted(printer), std::vector<std::string>{"1 234 567,89"});
}

// A source taken away is gone from the run too, even one without a new preparation.
TEST_F(PrintingTest, ARemovedSourceIsNotReadAgain)
{
    ASSERT_EQ(Prepare(), 0);
    report.RemoveRowSource("T");
    report.GetReport().CheckReport();
    EXPECT_EQ(report.OnGenerate(), -5);
    EXPECT_NE(report.GetErrorMsg(1).find("T: raport jej nie deklaruje"), std::string::npos) << report.GetErrorMsg(1);
    // Removing the source gave the table back to the test, so the report's destructor will not
    // delete it.
    delete table;
}

// Without a caller's device the report measures on one of its own, made afresh for each preparation.
TEST(VelRpReport, PreparesAgainWithoutADevice)
{
    int destroyed = 0;
    CVelRpReport report;
    ThreePages(report);
    report.SetRowSource("T", new CountedTable(destroyed), 0);
    // The rounds cover a change from graphic to text output and then text twice in a row, each
    // with a device that has to answer after the former one is gone.
    for (const bool text : {false, true, true}) {
        report.SetTextPrintout(text);
        ASSERT_EQ(report.OnPreparePrinting(), 0) << text;
        ASSERT_NE(report.GetDC(), nullptr);
        EXPECT_GT(report.GetDC()->LogPixelsY(), 0) << "the device of this preparation, not the last one's";
        report.GetReport().CheckReport();
        ASSERT_EQ(report.OnGenerate(), 0) << report.GetErrorMsg(1);
        // Three pages in each round also show that the shared table is read from its first row
        // again.
        EXPECT_EQ(report.GetPagesNo(), 3) << text;
    }
}

// A variable's text (a firm's name from the database) stays text: braces, quotes and line breaks
// in it neither end the init program's section nor run as script.
TEST_F(PrintingTest, VariableTextStaysText)
{
    // Were any of this to run as script, the 1 / 0 would fail the generation, so a result of 0
    // from Prepare already shows that it stayed text.
    const std::string firm = "Biuro \"Ala}{ 1 / 0 }\"\r\nsp. z o.o.";
    report.SetVariable("g_firma", firm.c_str(), 7);
    report.GetReport().cells.Element(0).SetExpr("{g_firma}");
    ASSERT_EQ(Prepare(), 0) << report.GetErrorMsg(1);
    RecordingDC printer;
    ASSERT_EQ(report.PrintPreparedPages(&printer, "Lista", 1, 1, 1, true, "", nullptr), 1);
    // One page gives two entries here, because the list holds printed texts and the line break
    // splits the cell into two.
    EXPECT_EQ(PagesPrinted(printer), (std::vector<std::string>{"Biuro \"Ala}{ 1 / 0 }\"", "sp. z o.o."}))
        << "two lines of literal text";
}

TEST_F(PrintingTest, ImmediatePrintingAndRedirection)
{
    EXPECT_EQ(report.OnPreparePrinting(), 0);
    RecordingDC printer;
    EXPECT_EQ(report.PrintImmediately(&printer, "", 0, 0, 1, "", nullptr), 0);
    EXPECT_EQ(PagesPrinted(printer), (std::vector<std::string>{"Strona 1", "Strona 2", "Strona 3"}));
    EXPECT_EQ(printer.log.back(), "EndDoc");

    // A text printout redirected into a file takes the printer's call.
    report.SetTextPrintout(true);
    // Changing to text output calls for a whole new preparation and generation; the pages made so
    // far belong to the graphic printout.
    ASSERT_EQ(Prepare(), 0);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("qx-" + std::to_string(::getpid()) + ".txt");
    report.SetRedirectToFile(true, file.c_str());
    RecordingDC unused;
    EXPECT_EQ(report.PrintPreparedPages(&unused, "Lista", 2, 2, 1, true, "", nullptr), 1);
    EXPECT_TRUE(unused.log.empty());
    EXPECT_EQ(base::readFileIfExists(file).value_or(""), "\n\n\n    Strona 2\n\n\n\n") << "lines end with 10, the page with 10,10,10";
    std::filesystem::remove(file);

    // Without a name the text goes into PrintOut.prn, in a folder only the user can write to; the
    // next printout without a name replaces it.
    const std::filesystem::path cache = std::filesystem::temp_directory_path() / ("qx-cache-" + std::to_string(::getpid()));
    // Saved so that the user's own setting can be put back at the end. The checks until then use
    // EXPECT, since a failing ASSERT would leave the test with the variable still changed.
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.string()));
    report.SetRedirectToFile(false, nullptr);
    EXPECT_EQ(report.PrintPreparedPages(nullptr, 1, 1), 1);
    // Two printouts in a row into the same file: only page 3 is found afterwards, so the file is
    // replaced and not appended to.
    EXPECT_EQ(report.PrintPreparedPages(nullptr, 3, 3), 1);
    const std::filesystem::path own = cache / base::applicationFolderName / "PrintOut.prn";
    EXPECT_EQ(base::readFileIfExists(own).value_or(""), "\n\n\n    Strona 3\n\n\n\n");
    // An empty name is a name, of no file: only a null one prints into PrintOut.prn. A file that
    // cannot be made is a print that failed, not one that is done.
    EXPECT_EQ(report.PrintPreparedPages("", 2, 2), -6);
    EXPECT_EQ(report.PrintImmediately("", 0, 0), -6);
    EXPECT_EQ(report.m_nError, -6);
    EXPECT_EQ(base::readFileIfExists(own).value_or(""), "\n\n\n    Strona 3\n\n\n\n");
    // One entry means that PrintOut.prn stands alone: neither the replacement nor the failed
    // prints left another file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(own.parent_path()), {}), 1);
    EXPECT_EQ((std::filesystem::status(own.parent_path()).permissions() &
               (std::filesystem::perms::group_write | std::filesystem::perms::others_write)),
              std::filesystem::perms::none);
    // A null array means the variable was not set at all, which differs from set but empty, so it
    // is removed instead of being written back as empty.
    if (savedCache.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", savedCache);
    std::filesystem::remove_all(cache);
}

} // namespace

namespace {

// A page keeps its shape on a printer: a wide page is laid out wide, whatever size the printer
// takes it for. Printed into a PDF, which needs no queue.
TEST(PrinterDevice, APageKeepsItsShape)
{
    const struct {
        std::int32_t width, height;
    } pages[] = {{29700, 21000}, {21000, 29700}, {25000, 12000}, {10000, 15000}};
    for (const auto& page : pages) {
        // Declared before the printer and so destroyed after it, which leaves the file in place
        // until the printer has let go of it.
        base::TempFile pdf(".pdf");
        CPrinterDC printer("", nullptr);
        // Format and file name come before StartPage, as Qt accepts neither while a printer is
        // active.
        printer.Printer().setOutputFormat(QPrinter::PdfFormat);
        printer.Printer().setOutputFileName(QString::fromStdString(pdf.path().string()));
        ASSERT_TRUE(printer.StartPage(page.width, page.height));
        std::int32_t width = 0, height = 0;
        printer.GetPhysicalPageSize(width, height);
        // The tolerance of 10 forgives rounding but not a turned page: with the sides of 29700 by
        // 21000 swapped, each would be off by 8700.
        EXPECT_NEAR(width, page.width, 10) << page.width << "x" << page.height;
        EXPECT_NEAR(height, page.height, 10) << page.width << "x" << page.height;
        printer.EndDoc();
    }
}

// A text printer gets one raw job: the page bytes through `lp` as an argument vector.
TEST(RawPrinter, OneJobThroughTheQueue)
{
    CRawPrinterDC queue("Biuro; rm -rf /", "/bin/true");
    // The title after -t is empty because no document has been started yet. The -- ends the
    // options, so a file name can't be taken for one.
    EXPECT_EQ(queue.JobArguments("/tmp/x.prn"),
              (std::vector<std::string>{"-d", "Biuro; rm -rf /", "-o", "raw", "-t", "", "--", "/tmp/x.prn"}))
        << "the queue's name is one argument, never shell text";
    ASSERT_TRUE(queue.StartDoc("Lista"));
    queue.WriteText("strona 1\f");
    EXPECT_TRUE(queue.EndDoc());

    // /bin/false takes the place of lp and always exits with a failure, which EndDoc has to pass
    // on together with the queue's name.
    CRawPrinterDC refusing("Biuro", "/bin/false");
    ASSERT_TRUE(refusing.StartDoc("Lista"));
    refusing.WriteText("x");
    EXPECT_FALSE(refusing.EndDoc());
    EXPECT_NE(refusing.LastError().find("Biuro"), std::string::npos);

    CRawPrinterDC missing("Biuro", "/nie/ma/programu/lp");
    // StartDoc succeeds even though the program doesn't exist, because it is not started before
    // EndDoc. A caller therefore has to check the result of EndDoc to know whether the job went
    // out.
    ASSERT_TRUE(missing.StartDoc("Lista"));
    EXPECT_FALSE(missing.EndDoc());
    EXPECT_FALSE(missing.LastError().empty());
}

} // namespace
