// The grid report: column layout, the definition generated into the grid template (aliases,
// expressions, programs, sums) and a whole printout of a list.

#include "platform/ado/testing/test_database.h"
#include "platform/base/files.h"
#include "controls/testing/loggedwarnings.h"
#include "platform/base/paths.h"
#include "platform/base/tempfile.h"
#include "controls/cells/gridcell_delegate.h"
#include "print/grid/gridreport.h"
#include "print/grid/gridsource.h"
#include "print/grid/gridtemplate.h"
#include "print/grid/gridview.h"
#include "print/grid/printgriddlg.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"
#include "print/grid/tests/fakegrid.h"
#include "report/runtime/page_settings.h"
#include "report/runtime/device.h"
#include "report/runtime/tests/recording_device.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <numeric>

#include <regex>

using namespace qx;
using namespace qx::print;
using namespace qx::report;

namespace {

// Opens protected steps of the report to the tests, so that a layout step can run alone, and adds
// lookups by the names that the template gives its cells and groups.
class TestReport : public CVelRpReportGridBase {
public:
    using CVelRpReportGridBase::CalcColWidths;
    using CVelRpReportGridBase::GetColsInfo;
    using CVelRpReportGridBase::GetColsOrder;
    using CVelRpReportGridBase::GetNumFormatFromType;
    using CVelRpReportGridBase::GetRecordGroupEndProgramLine;
    using CVelRpReportGridBase::GetStyleFromType;
    using CVelRpReportGridBase::ModifyStartProgramInitTables;
    using CVelRpReportGridBase::OnGetGridColumnInfo;
    using CVelRpReportGridBase::RemoveTableInfoInReport;

    // The template loaded as the print dialog loads it before each preparation.
    int Prepare(bool text = false)
    {
        // Preparation changes the definition in place, so a second one on the same report must
        // start from the template again. A test that alters the template calls OnPreparePrinting
        // itself, because Prepare would throw its change away.
        GetReport() = BuildGridTemplate();
        SetTextPrintout(text);
        return OnPreparePrinting();
    }
    std::string Expr(const char* alias)
    {
        // An alias that is not there gives "<brak>", so a comparison fails with a readable text
        // instead of reading the cell at a negative index.
        const int cell = FindCellByAlias(alias);
        return cell < 0 ? "<brak>" : std::string(GetReport().cells.Element(cell).GetExpr().View());
    }
    // The alias has to exist, as the index is used unchecked. The reference points into the
    // current definition, so do not keep it over a call of Prepare.
    const CXTextCell& Cell(const char* alias) { return GetReport().cells.Element(FindCellByAlias(alias)); }
    // The group has to exist here too. The reference can be written through, which the test of the
    // hidden bands uses to set flags before the preparation.
    rGroup& Group(const char* name) { return GetReport().groups.Element(FindGroupByName(name)); }
};

// Column descriptions for the layout steps alone: (row, position, width) each.
void Columns(TestReport& report, std::vector<std::tuple<int, int, int>> layout, int rows = 1)
{
    report.m_Params.m_aColInfo.clear();
    for (const auto& [row, position, width] : layout) {
        PRINT_GRID_COL_INFO column;
        column.m_nRow = row;
        column.m_nPosInRow = position;
        column.m_nWidth = width;
        // A width of 0 stands for a column that is not printed.
        column.m_bVisible = width > 0;
        report.m_Params.m_aColInfo.push_back(column);
    }
    report.m_Params.m_aRowInfo.assign(static_cast<std::size_t>(rows), PRINT_GRID_ROW_INFO{});
}

// The grid is declared before the report on purpose: members are destroyed in reverse order, so
// the report goes first and never outlives the grid it was given as a bare pointer.
struct GridReportTest : ::testing::Test {
    void Bind(std::vector<FakeColumn> columns, int rows = 4)
    {
        grid = std::make_unique<FakeGrid>(std::move(columns), ClientRows(rows));
        // A failed ASSERT leaves just Bind, not the test that called it.
        ASSERT_EQ(report.SetGrid(grid.get(), grid->rs, 1, 1, 2, 2), 1);
    }
    std::unique_ptr<FakeGrid> grid;
    TestReport report;
};

} // namespace

// Entry 2 is first in row 1, entry 0 second in that row, and entry 1 stands in row 2, which gives
// 2, 0, 1. Entry 3 has width 0 and is left out of the order.
TEST(GridReportLayout, PrintOrderByRowThenPosition)
{
    TestReport report;
    Columns(report, {{1, 2, 10}, {2, 1, 10}, {1, 1, 10}, {1, 3, 0}}, 2);
    report.GetColsOrder();
    EXPECT_EQ(report.m_aPrintOrder, (std::vector<int>{2, 0, 1}));
}

// The printer's paper sets the page break, the printable width and the page the runtime lays the
// printout on.
TEST(GridReportLayout, ThePapersWidthIsThePageBreak)
{
    // A device that reports letter paper: sizes are in hundredths of a millimetre, so 21590 is
    // 215.9 mm.
    struct LetterDC : CMeasuringDC {
        void GetPhysicalPageSize(std::int32_t& width, std::int32_t& height) const override
        {
            width = 21590;
            height = 27940;
        }
    } letter;
    TestReport report;
    Columns(report, {{1, 1, 10}}, 1);
    report.GetReport() = BuildGridTemplate();
    // The report has to know the device before GetColsInfo, which takes the paper's size from it.
    report.SetDC(&letter);
    report.GetColsOrder();
    ASSERT_EQ(report.GetColsInfo(), 1);
    EXPECT_EQ(PageBreak(report.GetReport().page), 21590);
    EXPECT_EQ(report.m_nPrintableWidth,
              21590 - PageLeftMargin(report.GetReport().page) - PageRightMargin(report.GetReport().page));
    EXPECT_EQ(report.GetReport().page.width, 21590);
    // Takes the bare pointer to the local device back before the test ends.
    report.SetDC(nullptr);
}

// Widths on a usable 190 mm: fitted, spread over pages across, clamped to the paper.
TEST(GridReportLayout, WidthsFittedSpreadAndClamped)
{
    // Fitted: 30 and 50 share 190 mm as 71.25 and 118.75, so 71 and 119. Spread: the second 100
    // would cross the edge at 190, so an offset of 91 moves its start from 100 to 191, onto the
    // second page. A single column of 250 is cut to 189, just inside the page. With fit 0 the
    // widths stay as they are, whatever room is left.
    const struct {
        int fit;
        std::vector<std::tuple<int, int, int>> columns;
        std::vector<int> widths;
        std::vector<int> offsets;
        int pages;
    } cases[] = {
        {1, {{1, 1, 30}, {1, 2, 50}}, {71, 119}, {0, 0}, 1},
        {2, {{1, 1, 100}, {1, 2, 100}, {1, 3, 50}}, {100, 100, 50}, {0, 91, 0}, 2},
        {2, {{1, 1, 250}}, {189}, {0}, 1},
        {0, {{1, 1, 30}, {1, 2, 50}}, {30, 50}, {0, 0}, 1},
    };
    for (const auto& test : cases) {
        TestReport report;
        report.GetReport() = BuildGridTemplate();
        report.SetTextPrintout(false);
        Columns(report, test.columns);
        report.m_Params.m_nFitTo = test.fit;
        report.GetColsOrder();
        // The room is given in hundredths of a millimetre, the column widths are in whole
        // millimetres: 19000 is 190 mm.
        report.CalcColWidths(19000);
        EXPECT_EQ(report.m_aColWidth, test.widths);
        std::vector<int> offsets;
        for (const auto& column : report.m_Params.m_aColInfo)
            offsets.push_back(column.m_nPageOffset);
        EXPECT_EQ(offsets, test.offsets);
        EXPECT_EQ(report.m_nPagesAcross, test.pages);
        if (test.pages == 2) {
            // Two printable widths of 190 mm side by side, with one margin of 10 mm at either end
            // and none between them.
            EXPECT_EQ(report.GetReport().page.width, 1000 + 38000 + 1000);
        }
    }
    // The clamp reaches the options, and an indent wider than the paper leaves no negative room.
    TestReport report;
    report.GetReport() = BuildGridTemplate();
    report.SetTextPrintout(false);
    Columns(report, {{1, 1, 30}, {1, 2, 50}});
    // An indent of 300 mm leaves nothing of the 190, so both fitted widths become 0.
    report.m_Params.m_aRowInfo[0].m_nRowIndent = 300;
    report.m_Params.m_nFitTo = 1;
    report.GetColsOrder();
    report.CalcColWidths(19000);
    EXPECT_EQ(report.m_aColWidth, (std::vector<int>{0, 0}));
}

TEST(GridReportLayout, FrameLinesOfACell)
{
    const struct {
        int flags, row, rows, first, last, frame;
    } cases[] = {
        {0x77, 1, 1, 1, 1, 15}, {0x55, 1, 2, 1, 0, 1 | 4}, {0x55, 2, 2, 0, 1, 2 | 8}, {0x55, 1, 2, 0, 0, 1},
        {0x22, 2, 3, 0, 0, 15}, {0x22, 1, 1, 1, 1, 0},     {0x77, 0, 1, 1, 1, 2 | 4 | 8}, {0x77, 2, 1, 1, 1, 1 | 4 | 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVelRpReportGridBase::GetFrameForCell(c.flags, c.row, c.rows, c.first, c.last), c.frame)
            << c.flags << " row " << c.row << "/" << c.rows;
}

// Walks through one prepared definition: record cells, headers, the program that adds up the sums,
// the total line and the types of the declared fields.
TEST_F(GridReportTest, GeneratesCellsAndPrograms)
{
    Bind(ClientColumns());
    // Mode 1 prints one total under the table; the page's summary band is hidden further down.
    report.m_Params.m_nSumowanie = 1;
    report.m_Params.m_aColInfo[3].m_bSumowana = 1;
    report.m_Params.m_aColInfo[3].m_strValueSuffix = "kg";
    report.m_Params.m_aColInfo[1].m_bSumowana = 1; // text: printed plainly and never summed
    report.m_Params.m_strTitle1 = "Klienci {g_nLp}";
    ASSERT_EQ(report.Prepare(), 0) << report.GetErrorMsg(1);
    EXPECT_EQ(report.Expr("WartoscPola0(0)"), "{g_nLp+1}");
    EXPECT_EQ(report.Expr("WartoscPola1(1)"), "{Grid.p1}");
    // The value passes through g_cellVal, so the cell prints the converted amount. The unit stands
    // behind the closing brace and is plain text, not part of the expression.
    EXPECT_EQ(report.Expr("WartoscPola3(3)"), "{ g_cellVal=AnythingToCurrency(Grid.p3); g_cellVal; }kg");
    // Preparation switches the flag off in the options themselves, not just in the definition, so
    // the caller sees that the text column is not summed.
    EXPECT_EQ(report.m_Params.m_aColInfo[1].m_bSumowana, 0);
    EXPECT_EQ(report.Expr("NaglowekPola2(2)"), "Ilość");
    EXPECT_EQ(report.Expr("Tytuł - 1"), "{\"Klienci {g_nLp}\"}") << "a title prints as it is typed";
    EXPECT_EQ(report.Group("Nagłówek tabeli").height, 500u);
    EXPECT_EQ(report.Cell("WartoscPola3(3)").GetReplaceString(), "********************");
    // At the end of a record the amount is added to the page's sum and the page's count goes up by
    // one.
    const std::string end(GroupEndProgram(report.Group("Zawartość tabeli 1")).View());
    EXPECT_NE(end.find("\r\n{\r\ng_cellVal=AnythingToCurrency(Grid.p3); g_sumPage(3)=g_sumPage(3)+g_cellVal;\r\n\r\n"
                       "g_countPage=g_countPage+1;\r\n\r\n}"),
              std::string::npos)
        << end;
    // Cell 0 of the total line takes the label in place of the columns before the first summed
    // one, Lp, Nazwa and Ilość. So cell 1 belongs to Kwota and cell 2 to Data.
    EXPECT_EQ(report.Expr("SumaTabeli0"), "RAZEM: ");
    EXPECT_EQ(report.Expr("SumaTabeli1"), "{ (g_sumPage(3)) }kg");
    EXPECT_EQ(report.Expr("SumaTabeli2"), "") << "a column not summed has an empty sum cell";
    EXPECT_TRUE(report.Group("Podsumowanie strony").flags & groupHidden);
    // The page's sum is added to the table's sum and then set to zero, in that order; the other
    // way round the amount would be lost.
    const std::string fold(GroupEndProgram(report.Group("Podsumowanie tabeli")).View());
    EXPECT_NE(fold.find("g_sumTable(3)=g_sumTable(3)+g_sumPage(3); g_sumPage(3)=ZERO_CUR;"), std::string::npos);
    // The declared fields take the columns' types.
    const var_array& variables = report.GetReport().variables;
    // The first variable is the table Grid itself and its fields follow, so first plus 2 is p2,
    // the integer column Ilość.
    EXPECT_EQ(variables.Element(variables.GetFirstIndex() + 2).database.typeName, "long");
    EXPECT_EQ(variables.Element(variables.GetFirstIndex() + 3).database.typeName, "currency");
    EXPECT_EQ(variables.Element(variables.GetFirstIndex() + 4).database.typeName, "date");
}

// What a record cell of column 3 becomes, by its type, summing, bar code and suffix: its
// expression, its replace string, whether it stays summed and the type its field is declared with.
TEST_F(GridReportTest, RecordCellsByTheColumnsSettings)
{
    const std::string summed = "{ g_cellVal=AnythingToCurrency(Grid.p3); g_cellVal; }";
    const std::string stars = "********************";
    // Summing wins over a bar code: with both set, the cell gets the summing expression. The
    // suffix goes inside the bar code call but behind the brace of other cells. Text of type 200
    // loses its flag when summing is on, type 129 keeps it. With summing off, mode 0, a flagged
    // column keeps its flag and prints its plain field.
    const struct Case {
        const char* name;
        int type, sumowanie, sumowana, barCode;
        const char* suffix;
        std::string expression, replace;
        int stillSummed;
        const char* declared;
    } cases[] = {
        {"summed with a unit", 6, 1, 1, 0, "kg", summed + "kg", stars, 1, "currency"},
        {"summing before the bar code", 6, 1, 1, 2, "x", summed + "x", stars, 1, "currency"},
        {"a bar code", 3, 1, 0, 2, "x", "{BCAsciiTo_VelRp(2,Grid.p3+\"x\")}", stars, 0, "long"},
        {"plain", 20, 0, 1, 0, "", "{Grid.p3}", stars, 1, "long"},
        {"text 200 loses its summing", 200, 1, 1, 0, "", "{Grid.p3}", "", 0, "string"},
        {"text 129 keeps it", 129, 1, 1, 0, "", summed, "", 1, "string"},
        {"numeric", 131, 0, 0, 0, "", "{Grid.p3}", "", 0, "long"},
        {"single", 4, 0, 0, 0, "", "{Grid.p3}", stars, 0, "float"},
        {"byte", 16, 0, 0, 0, "", "{Grid.p3}", "", 0, "byte"},
        {"date", 135, 0, 0, 0, " r.", "{Grid.p3} r.", "", 0, "date"},
        {"small integer", 2, 0, 0, 0, "", "{Grid.p3}", "", 0, ""},
    };
    Bind(ClientColumns());
    for (const Case& c : cases) {
        // One report serves the cases in turn, and preparation can change the summing flag; so
        // type, flag, bar code, suffix and mode are set anew before each.
        PRINT_GRID_COL_INFO& column = report.m_Params.m_aColInfo[3];
        column.m_nDataType = static_cast<short>(c.type);
        column.m_bSumowana = c.sumowana;
        column.m_nBcTypeR = c.barCode;
        column.m_strValueSuffix = c.suffix;
        report.m_Params.m_nSumowanie = c.sumowanie;
        ASSERT_EQ(report.Prepare(), 0) << c.name << ": " << report.GetErrorMsg(1);
        EXPECT_EQ(report.Expr("WartoscPola3(3)"), c.expression) << c.name;
        EXPECT_EQ(std::string(report.Cell("WartoscPola3(3)").GetReplaceString().View()), c.replace) << c.name;
        EXPECT_EQ(column.m_bSumowana, c.stillSummed) << c.name;
        const var_array& variables = report.GetReport().variables;
        // The loop compares a type just when it meets p3; this flag makes sure that it did.
        bool declared = false;
        for (int i = variables.GetFirstIndex(); i <= variables.GetLastIndex(); ++i)
            if (variables.Element(i).name == "p3") {
                EXPECT_EQ(variables.Element(i).database.typeName, c.declared) << c.name;
                declared = true;
            }
        EXPECT_TRUE(declared) << c.name;
    }
}

// The table "Grid" of the template has exactly 40 fields; one more, or one less, fails the preparation.
TEST_F(GridReportTest, TheGridTableDeclaresExactlyFortyFields)
{
    Bind(ClientColumns());
    for (const int change : {+1, -1}) {
        // The template is loaded and altered by hand and then prepared directly, because Prepare
        // would load a whole one over the change.
        report.GetReport() = BuildGridTemplate();
        var_array& variables = report.GetReport().variables;
        int table = -1;
        // Looks for the entry that declares the table; its fields follow it, so table + 40 is the
        // last of the forty.
        for (int i = variables.GetFirstIndex(); i <= variables.GetLastIndex() && table < 0; ++i)
            if (variables.Element(i).name == "Grid")
                table = i;
        ASSERT_GE(table, 0);
        // Adding a copy of the last field makes 41 fields, deleting the last one leaves 39;
        // neither may pass.
        if (change > 0)
            ASSERT_GE(report.AddFieldToTableAtEnd(table, variables.Element(table + 40)), 0);
        else
            variables.Delete(table + 40, 1);
        report.SetTextPrintout(false);
        EXPECT_EQ(report.OnPreparePrinting(), CVelRpReport::errPrepare) << change;
    }
}

// The prepared definition goes through the user's TmpGrid.hdr: the file holds it as printed.
TEST_F(GridReportTest, ThePreparedDefinitionIsWrittenAndReadBack)
{
    const std::filesystem::path file = base::applicationFolder(base::XdgFolder::Cache) / "TmpGrid.hdr";
    // A file left by an earlier run is removed, so what is loaded below was written by this
    // preparation.
    std::filesystem::remove(file);
    Bind(ClientColumns());
    ASSERT_EQ(report.Prepare(), 0) << report.GetErrorMsg(1);
    // Read into a report of its own and compared with the one in memory: the prepared cell for
    // column 3 has to be there, and the number of cells must agree.
    CReport written;
    ASSERT_GT(written.LoadReport(ov_string(file.c_str()), 0, nullptr), 0);
    EXPECT_GE(written.FindCell(12, "WartoscPola3(3)", 0), 0);
    EXPECT_EQ(written.cells.GetElementsNo(), report.GetReport().cells.GetElementsNo());
}

// The preparation of a printout traces the definition's cells and groups, as loaded and again as
// prepared, to the diagnostic trace alone: off, as it is unless someone switches it on, nothing of it
// reaches the program's messages, and so nothing its standard error.
TEST(GridReportTrace, ThePreparationTracesTheDefinitionOnlyWhenTheTraceIsSwitchedOn)
{
    // Static because the message handler is a plain function pointer: a lambda that captures a
    // local variable cannot be turned into one.
    static std::vector<std::string> messages;
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "switched on" : "as it starts");
        QLoggingCategory::setFilterRules(on ? "qx.print.trace.debug=true" : "");
        messages.clear();
        FakeGrid grid(ClientColumns(), ClientRows(4));
        TestReport report;
        ASSERT_EQ(report.SetGrid(&grid, grid.rs, 1, 1, 2, 2), 1);
        // The handler covers just the preparation and is put back before the first check, so a
        // failed ASSERT cannot leave it installed for later tests.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { messages.push_back(text.toStdString()); });
        const int result = report.Prepare();
        qInstallMessageHandler(previous);
        // The filter rules belong to the whole process; the empty text takes the switch back
        // before the next test.
        QLoggingCategory::setFilterRules("");
        ASSERT_EQ(result, 0) << report.GetErrorMsg(1);
        if (!on) {
            EXPECT_EQ(messages, std::vector<std::string>{});
            continue;
        }
        std::vector<std::string> cells, groups;
        for (const std::string& text : messages) {
            if (text.find(": Group=") != std::string::npos)
                cells.push_back(text);
            if (text.find(": VisMask-") != std::string::npos)
                groups.push_back(text);
        }
        // Two traces of either kind are expected: the definition as loaded and as prepared.
        ASSERT_EQ(cells.size(), 2u) << ::testing::PrintToString(messages);
        ASSERT_EQ(groups.size(), 2u) << ::testing::PrintToString(messages);
        // The field of column 1 is not yet in the loaded template's trace; preparation puts it
        // into the cell, and so it appears in the second.
        EXPECT_EQ(cells[0].find("Expr='{Grid.p1}'"), std::string::npos);
        EXPECT_NE(cells[1].find("Expr='{Grid.p1}'"), std::string::npos);
        EXPECT_NE(groups[1].find("Name='Zawartość tabeli 1'"), std::string::npos);
    }
}

// With the first title shown, the caption of the program's main window becomes it, a stored one too.
TEST_F(GridReportTest, TheFirstTitleIsTheMainWindowsCaption)
{
    QWidget main;
    main.setWindowTitle("Quillon QX - Biuro");
    // The application keeps the pointer to this local window, so it is cleared again at the end of
    // the test.
    ui::Application::instance()->setMainWindow(&main);
    Bind(ClientColumns());
    report.m_Params.m_bShowTitle1 = 1;
    report.m_Params.m_strTitle1 = "Zapisany tytuł";
    report.WindowName2Title();
    EXPECT_EQ(report.m_Params.m_strTitle1, "Quillon QX - Biuro");
    // With the title switched off the stored text stays, though the main window still has its
    // caption.
    report.m_Params.m_bShowTitle1 = 0;
    report.m_Params.m_strTitle1 = "Zapisany tytuł";
    report.WindowName2Title();
    EXPECT_EQ(report.m_Params.m_strTitle1, "Zapisany tytuł");
    ui::Application::instance()->setMainWindow(nullptr);
}

// A text printout has rows of fixed heights, 1200 for the header and 800 for a record, where the
// graphic one above has a header of 500. The band follows the height of its cells, and the line
// under the table is not hidden.
TEST_F(GridReportTest, TextPrintoutRowHeights)
{
    Bind(ClientColumns());
    ASSERT_EQ(report.Prepare(true), 0) << report.GetErrorMsg(1);
    EXPECT_EQ(report.Cell("NaglowekPola0(0)").GetHeight(), 1200);
    EXPECT_EQ(report.Group("Nagłówek tabeli").height, 1200u);
    EXPECT_EQ(report.Cell("WartoscPola0(0)").GetHeight(), 800);
    EXPECT_FALSE(report.Group("Linia pod tabelą").flags & groupHidden);
}

// Page sums with the carried-over line: labels merged, every aggregate and an expression on sums.
TEST_F(GridReportTest, PageSumsOfEveryKind)
{
    // Entries 1 and 2 are texts; 3 to 6 are summed, with 4, 5 and 6 reading the same currency
    // field under different functions.
    Bind({{"Nazwa", 40, 0}, {"Miasto", 30, 0}, {"Ilość", 20, 1}, {"Kwota", 30, 2}, {"Średnia", 30, 2}, {"Udział", 30, 2}});
    auto& c = report.m_Params.m_aColInfo;
    // Mode 3 sums by page and carries the earlier pages over: the Strona cells show this page, the
    // Folio cells the pages before it, the Tabela cells both together.
    report.m_Params.m_nSumowanie = 3;
    for (int i : {3, 4, 5, 6})
        c[static_cast<std::size_t>(i)].m_bSumowana = 1;
    c[3].m_nSumFunction = sumMinimum;
    c[5].m_nSumFunction = sumAverage;
    c[6].m_nSumFunction = sumExpression;
    c[6].m_strSumExpr = "#4/#3";
    ASSERT_EQ(report.Prepare(), 0) << report.GetErrorMsg(1);
    EXPECT_EQ(report.Expr("SumaStrony0"), "Suma folio: ");
    // Lp, Nazwa and Miasto carry no sum and become one label cell of 85 mm. Summed cells are
    // therefore numbered from 1 for column 3 to 4 for column 6.
    EXPECT_EQ(report.Cell("SumaStrony0").GetWidth(), (15 + 40 + 30) * 100) << "the label columns as one";
    EXPECT_EQ(report.Expr("SumaStrony2"), "{ (g_sumPage(4)) }");
    EXPECT_EQ(report.Expr("SumaFolio2"), "{ (g_sumTable(4)) }");
    EXPECT_EQ(report.Expr("SumaTabeli2"), "{ (g_sumTable(4)+g_sumPage(4)) }");
    EXPECT_EQ(report.Expr("SumaStrony3"), "{ (Iloraz(g_sumPage(5), g_countPage)) }") << "no division by an empty page";
    // A reference such as #4 is replaced with the sum of that column in brackets, so the operators
    // of the typed expression bind as they were written.
    EXPECT_EQ(report.Expr("SumaStrony4"), "{ ((g_sumPage(4))/(g_sumPage(3))) }");
    // Two minimums cannot be added, so the smaller is taken. On the first page nothing was counted
    // yet, and the table's starting value must not win, hence the test of g_countTable.
    EXPECT_EQ(report.Expr("SumaTabeli1"),
              "{ (IIF(g_countTable=0, g_sumPage(3), IIF(g_sumTable(3)<g_sumPage(3), g_sumTable(3), g_sumPage(3)))) }");
    EXPECT_EQ(report.Cell("SumaFolio1").GetHeight(), report.Cell("SumaStrony1").GetHeight());
    EXPECT_FALSE(report.Group("Podsumowanie strony").flags & groupHidden);
    EXPECT_TRUE(report.Group("Podsumowanie tabeli").flags & groupHidden);

    std::string line;
    // A column whose sum is an expression still adds up its own values, as another column may
    // refer to them.
    ASSERT_EQ(report.GetRecordGroupEndProgramLine(6, line), 1);
    EXPECT_EQ(line, "g_cellVal=AnythingToCurrency(Grid.p6); g_sumPage(6)=g_sumPage(6)+g_cellVal;\r\n\r\n");
    // The number after # is read to its last digit: #12 is column 12, not column 1 followed by a
    // 2. That this grid has no column 12 does not matter to this step.
    c[2].m_strSumExpr = "#1+#12";
    c[2].m_nSumFunction = sumTotal;
    ASSERT_EQ(report.GetRecordGroupEndProgramLine(2, line), 1);
    EXPECT_EQ(line, "g_cellVal=AnythingToCurrency(Grid.p1)+AnythingToCurrency(Grid.p12); g_sumPage(2)=g_sumPage(2)+g_cellVal;\r\n\r\n");
    // A count adds 1 for a record and leaves the cell's value out, so no conversion is written,
    // even though an expression is still set.
    c[2].m_nSumFunction = sumCount;
    ASSERT_EQ(report.GetRecordGroupEndProgramLine(2, line), 1);
    EXPECT_EQ(line, "g_sumPage(2)=g_sumPage(2)+1;\r\n\r\n");
}

// The sums hide the band they do not use and leave the other as the template has it.
TEST_F(GridReportTest, TheSumsHideOnlyTheBandTheyDoNotUse)
{
    Bind({{"Nazwa", 40, 0}, {"Ilość", 20, 1}});
    report.m_Params.m_aColInfo[2].m_bSumowana = 1;
    // Mode 1 uses the table's summary band, mode 3 the page's.
    for (const int mode : {1, 3}) {
        for (const bool hiddenInTemplate : {false, true}) {
            report.m_Params.m_nSumowanie = mode;
            // Loaded and prepared by hand, so that the flags set in between survive up to the
            // preparation.
            report.GetReport() = BuildGridTemplate();
            for (const char* band : {"Podsumowanie strony", "Podsumowanie tabeli"})
                if (hiddenInTemplate)
                    report.Group(band).flags |= groupHidden;
            report.SetTextPrintout(false);
            ASSERT_EQ(report.OnPreparePrinting(), 0) << report.GetErrorMsg(1);
            const char* used = mode == 1 ? "Podsumowanie tabeli" : "Podsumowanie strony";
            const char* other = mode == 1 ? "Podsumowanie strony" : "Podsumowanie tabeli";
            EXPECT_TRUE(report.Group(other).flags & groupHidden) << mode;
            // The band in use keeps what the template says: one hidden there stays hidden, as
            // preparation does not show it.
            EXPECT_EQ((report.Group(used).flags & groupHidden) != 0, hiddenInTemplate) << mode << hiddenInTemplate;
        }
    }
}

// A mode outside those tried above is no failure: the preparation succeeds, and the sum cells get
// height 0.
TEST_F(GridReportTest, AnUnknownSumModeLaysOutEmptyBands)
{
    Bind({{"Nazwa", 40, 0}, {"Ilość", 20, 1}});
    report.m_Params.m_aColInfo[2].m_bSumowana = 1;
    report.m_Params.m_nSumowanie = 4;
    ASSERT_EQ(report.Prepare(), 0) << report.GetErrorMsg(1);
    for (const char* alias : {"SumaStrony1", "SumaFolio1", "SumaTabeli1"})
        EXPECT_EQ(report.Cell(alias).GetHeight(), 0) << alias;
}

// Preparations that cannot succeed say so and never loop; the cause goes to the log, and the
// extended text stays the engine's (no engine error here: empty).
TEST_F(GridReportTest, PreparationFailures)
{
    Bind(ClientColumns());
    // A case names what is spoiled and a piece of the warning that must reach the log. Eleven
    // record groups go one past the limit of ten.
    const struct {
        const char* what;
        std::function<void(TestReport&)> change;
        const char* cause;
    } cases[] = {
        {"no date cell", [](TestReport& r) { r.m_Params.m_nReserved = 1; }, "nagłówka"},
        {"eleven record groups", [](TestReport& r) { r.m_Params.m_aRecordGroups.resize(11); }, "od 1 do 10"},
        {"expressions in a cycle", [](TestReport& r) {
             r.m_Params.m_nSumowanie = 2;
             for (int i : {3, 4}) {
                 r.m_Params.m_aColInfo[static_cast<std::size_t>(i)].m_bSumowana = 1;
                 r.m_Params.m_aColInfo[static_cast<std::size_t>(i)].m_nSumFunction = sumExpression;
             }
             // Column 3 asks for column 4 and column 4 for column 3: replacing the references
             // would never come to an end, so the circle has to be noticed.
             r.m_Params.m_aColInfo[3].m_strSumExpr = "#4";
             r.m_Params.m_aColInfo[4].m_strSumExpr = "#3+1";
         }, "nawzajem"},
        {"a reference to a hidden column", [](TestReport& r) {
             r.m_Params.m_nSumowanie = 1;
             r.m_Params.m_aColInfo[3].m_bSumowana = 1;
             r.m_Params.m_aColInfo[3].m_nSumFunction = sumExpression;
             // Column 1 is Nazwa, a text that has no sum to put in place of the reference.
             r.m_Params.m_aColInfo[3].m_strSumExpr = "#1";
         }, "kolumny 1"},
    };
    static std::vector<std::string> warnings;
    for (const auto& test : cases) {
        // A new report for each case, so one spoiled setting does not reach the next.
        TestReport fresh;
        ASSERT_EQ(fresh.SetGrid(grid.get(), grid->rs, 1, 1, 1, 2), 1);
        test.change(fresh);
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings.push_back(text.toStdString());
        });
        if (fresh.m_Params.m_nReserved) {
            fresh.GetReport() = BuildGridTemplate();
            // The cell is deleted after the template is loaded, which is why this case does not go
            // through Prepare.
            fresh.GetReport().cells.Delete(fresh.FindCellByAlias("Nagłówek - data"), 1);
            EXPECT_EQ(fresh.OnPreparePrinting(), CVelRpReport::errPrepare) << test.what;
        } else {
            EXPECT_EQ(fresh.Prepare(), CVelRpReport::errPrepare) << test.what;
        }
        // Put back before the checks; the warnings gathered so far stay in the static list.
        qInstallMessageHandler(previous);
        EXPECT_EQ(fresh.m_nError, CVelRpReport::errPrepare);
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.find(test.cause) != std::string::npos; }))
            << test.what << ": " << ::testing::PrintToString(warnings);
        EXPECT_EQ(fresh.GetErrorMsgExt(), "") << test.what;
        EXPECT_EQ(fresh.GetErrorMsg(1), fresh.GetErrorMsg(CVelRpReport::errPrepare)) << "the cause is not part of the message";
    }
    // A report that never got a grid fails the same way, even with a complete template.
    TestReport unbound;
    unbound.GetReport() = BuildGridTemplate();
    EXPECT_EQ(unbound.OnPreparePrinting(), CVelRpReport::errPrepare);
}

// Lp with 15, Nazwa with 120 and Ilość with 50 fill 185 of the 190 mm; Kwota with 60 no longer
// fits and starts the second page across.
TEST_F(GridReportTest, SpreadOverTwoPagesAcross)
{
    Bind({{"Nazwa", 120, 0}, {"Ilość", 50, 1}, {"Kwota", 60, 2}});
    report.m_Params.m_nFitTo = 2;
    ASSERT_EQ(report.Prepare(), 0) << report.GetErrorMsg(1);
    EXPECT_EQ(report.m_nPagesAcross, 2);
    // Cells of the page's header and footer are repeated for the second page under the same alias
    // with " - 2" added, and the footer tells which part it stands on.
    EXPECT_EQ(report.Expr("Stopka"), "Strona {g_nStrona} (część 1/2)");
    EXPECT_EQ(report.Expr("Stopka - 2"), "Strona {g_nStrona} (część 2/2)");
    EXPECT_EQ(report.Expr("Nagłówek - firma - 2"), "{strPdm1}") << "the page is counted once";
    std::int32_t l1, t1, w1, h1, l2, t2, w2, h2;
    report.GetCellRealPos(report.FindCellByAlias("Stopka"), l1, t1, w1, h1);
    report.GetCellRealPos(report.FindCellByAlias("Stopka - 2"), l2, t2, w2, h2);
    // The copy stands exactly one printable width further right, at the same height, so both parts
    // look alike when laid side by side.
    EXPECT_EQ(l2 - l1, report.m_nPrintableWidth);
    EXPECT_EQ(t2, t1);
}

// Every style the type table names is one of the template's, so a derived report's cells get its look.
TEST(GridReportTypes, StyleAndNumberFormatOfEachType)
{
    // A type outside the table, such as 131 or 202, gives -1 and no style or format.
    const struct {
        short type;
        const char* style;
        const char* format;
    } cases[] = {
        {3, "Wartość w kolumnie - liczba", "0."},    {16, "Wartość w kolumnie - liczba", "0."},
        {20, "Wartość w kolumnie - liczba", "0."},   {4, "Wartość w kolumnie - liczba", "0.00"},
        {5, "Wartość w kolumnie - liczba", "0.00"},  {6, "Wartość w kolumnie - kwota", "0.00"},
        {7, "Wartość w kolumnie", "0.00"},           {11, "Wartość w kolumnie", "0.00"},
        {135, "Wartość w kolumnie", "0.00"},         {129, "Wartość w kolumnie - string", "0.00"},
        {200, "Wartość w kolumnie - string", "0.00"}, {201, "Wartość w kolumnie - string", "0.00"},
        {131, nullptr, nullptr},                     {0, nullptr, nullptr},
        {2, nullptr, nullptr},                       {202, nullptr, nullptr},
    };
    TestReport report;
    report.GetReport() = BuildGridTemplate();
    for (const auto& test : cases) {
        // A text that no type produces, so the checks below can see that an unknown type leaves
        // the caller's string untouched.
        std::string style = "bez zmian", format = "bez zmian";
        EXPECT_EQ(TestReport::GetStyleFromType(style, test.type), test.style ? 1 : -1) << test.type;
        EXPECT_EQ(TestReport::GetNumFormatFromType(format, test.type), test.format ? 1 : -1) << test.type;
        EXPECT_EQ(style, test.style ? test.style : "bez zmian") << test.type;
        EXPECT_EQ(format, test.format ? test.format : "bez zmian") << test.type;
        // Applying the style succeeds just when the loaded template has one of that name, which
        // ties the type table to the template.
        if (test.style) {
            CXTextCell cell(0);
            EXPECT_EQ(report.ApplyStyleToCell(cell, test.style), 1) << test.style;
        }
    }
}

// The description of column 3 as a derived report gets it: the header from the grid, the field p3,
// and type, style and format as for text, since the grid hands over shown text.
TEST_F(GridReportTest, ColumnInfoForADerivedReport)
{
    Bind(ClientColumns());
    std::string header, field, style, format;
    short type = 0;
    int flag = 0;
    ASSERT_EQ(report.OnGetGridColumnInfo(3, header, field, type, style, format, flag), 1);
    EXPECT_EQ(header, "Kwota");
    EXPECT_EQ(field, "p3");
    EXPECT_EQ(type, 200) << "shown as text whatever the field holds";
    EXPECT_EQ(style, "Wartość w kolumnie - string");
    EXPECT_EQ(format, "0.00");
    EXPECT_EQ(flag, 1);
    // Without a grid the call gives -1.
    TestReport unbound;
    EXPECT_EQ(unbound.OnGetGridColumnInfo(3, header, field, type, style, format, flag), -1) << "no grid to ask";
}

// The table's 40 fields and its declaration go, and nothing else; a table of another shape stays.
TEST_F(GridReportTest, RemovingTheGridTableFromTheTemplate)
{
    const auto withFollowingTable = [](CReport& r) {
        // Both entries are copied before the inserts; after the first insert the last variable
        // would be the new table, not a field.
        rVariable table = r.variables.Element(r.variables.GetFirstIndex());
        table.name = "Inne";
        // The name stands in two places, in the variable and in its database part, and both have
        // to change for this to be another table.
        table.database.tableName = "Inne";
        rVariable field = r.variables.Element(r.variables.GetLastIndex());
        r.variables.Insert(table, -1);
        r.variables.Insert(field, -1);
        r.CheckReport();
    };
    const struct {
        const char* what;
        const char* table;
        std::function<void(CReport&)> change;
        int result;
    } cases[] = {
        {"the template's table", "Grid", withFollowingTable, 1},
        {"a table of 39 fields", "Grid",
         [](CReport& r) {
             // The last variable of the plain template is the table's fortieth field, so deleting
             // it leaves 39.
             r.variables.Delete(r.variables.GetLastIndex(), 1);
             r.CheckReport();
         },
         -1},
        {"a table of 41 fields", "Grid",
         [](CReport& r) {
             // A copy of the last field at the end gives the table a forty-first.
             r.variables.Insert(r.variables.Element(r.variables.GetLastIndex()), -1);
             r.CheckReport();
         },
         -1},
        {"no declaration", "Grid", [](CReport& r) { r.declarations.DeleteAll(); }, -1},
        {"an unknown table", "Brak", [](CReport&) {}, -1},
        {"a table of another name declared as Grid", "Grid",
         [](CReport& r) { r.variables.Element(r.variables.GetFirstIndex()).name = "Siatka"; }, -1},
    };
    for (const auto& test : cases) {
        TestReport r;
        r.GetReport() = BuildGridTemplate();
        test.change(r.GetReport());
        // A whole copy taken after the change, so the comparison shows what the removal itself
        // did.
        const CReport before = r.GetReport();
        ASSERT_EQ(r.RemoveTableInfoInReport(test.table), test.result) << test.what;
        const CReport& after = r.GetReport();
        // A refusal must leave variables and declarations as they were, not half removed.
        if (test.result < 0) {
            EXPECT_EQ(after.variables.GetElementsNo(), before.variables.GetElementsNo()) << test.what;
            EXPECT_EQ(after.declarations.GetElementsNo(), before.declarations.GetElementsNo()) << test.what;
            continue;
        }
        // Forty fields and the entry of the table itself make 41.
        ASSERT_EQ(after.variables.GetElementsNo(), before.variables.GetElementsNo() - 41);
        // The other table moves up to the first place with its own declaration, which shows that
        // the removal stopped at the right entry.
        EXPECT_EQ(after.variables.Element(after.variables.GetFirstIndex()).name.View(), "Inne");
        ASSERT_EQ(after.declarations.GetElementsNo(), 1);
        EXPECT_TRUE(after.declarations.Element(after.declarations.GetFirstIndex()).View().starts_with("{declare table Inne ("));
    }
}

// The table accumulators of the summed visible columns start from zero, in print order.
TEST_F(GridReportTest, StartProgramZeroesTheTableSums)
{
    Bind({{"Nazwa", 40, 0}, {"Ilość", 20, 1}, {"Kwota", 30, 2}, {"Saldo", 30, 2}});
    auto& c = report.m_Params.m_aColInfo;
    report.m_Params.m_nSumowanie = 1;
    for (int i : {2, 3, 4})
        c[static_cast<std::size_t>(i)].m_bSumowana = 1;
    // Still flagged as summed but not visible, so it must not show up in the program.
    c[3].m_bVisible = 0;
    // Trading places puts column 4 before column 2 in print order, and the expected program zeroes
    // g_sumTable(4) first.
    std::swap(c[2].m_nPosInRow, c[4].m_nPosInRow);
    ASSERT_EQ(report.Prepare(), 0) << report.GetErrorMsg(1);
    // Taken after the preparation, because the step under test appends its block to whatever the
    // start script holds.
    const std::string start(report.GetReport().startScript.View());
    EXPECT_EQ(report.ModifyStartProgramInitTables(), 0);
    EXPECT_EQ(std::string(report.GetReport().startScript.View()),
              start + "\r\n{\r\ng_sumTable(4)=ZERO_CUR;\r\ng_sumTable(2)=ZERO_CUR;\r\n}\r\n");

    // With no summed column the block is still appended, just empty. The template is loaded again
    // first, so the block from the earlier call is gone.
    for (auto& column : c)
        column.m_bSumowana = 0;
    ASSERT_EQ(report.Prepare(), 0) << report.GetErrorMsg(1);
    EXPECT_EQ(report.ModifyStartProgramInitTables(), 0);
    EXPECT_EQ(std::string(report.GetReport().startScript.View()), start + "\r\n{\r\n}\r\n");
}

namespace {

// The list's print dialog drawing on a recording device.
class RecordingGridDlg : public CVelRpPrintGridDlg {
public:
    // Works without a printer: the progress flag is cleared, and the printer's name is not looked
    // at by CreatePrinterDC below.
    RecordingGridDlg()
    {
        ClearFlags(flagProgress);
        SetPrinter("Biuro");
    }
    // Filled when a recording device is destroyed, so read it after DoPrint. A second printout on
    // the same dialog adds to it.
    std::vector<std::string> text;
    int pages = 0;
    // A dialog derived by a host reads the shared folder as its own member.
    static const std::string& ReportPathMember() { return m_strReportPath; }
    // The printer settings as a chosen printer gives them.
    void SetOrientation(int orientation) { AllocDevMode()->orientation = orientation; }

protected:
    std::unique_ptr<CDC> CreatePrinterDC(const std::string&, bool) override
    {
        // The device holds a reference to the dialog and writes to it up to its destructor, so the
        // dialog has to outlive it.
        struct Device : RecordingDC {
            RecordingGridDlg& owner;
            explicit Device(RecordingGridDlg& o) : owner(o) {}
            // The recorded lines would go with the device, so they are handed to the dialog at the
            // last moment.
            ~Device() override { owner.text.insert(owner.text.end(), RecordingDC::text.begin(), RecordingDC::text.end()); }
            bool StartPage(std::int32_t w, std::int32_t h) override
            {
                // Counts the sheets that were really started on the device.
                ++owner.pages;
                return RecordingDC::StartPage(w, h);
            }
        };
        return std::make_unique<Device>(*this);
    }
    // A message to the user counts as a failure of the test; a test that expects one overrides
    // this again.
    void ShowError(const std::string& message) override { ADD_FAILURE() << message; }
};

// Prints the report through the built-in template on the recording printer, with room for its
// lines.
void PrintRecorded(CVelRpReportGridBase& report, RecordingGridDlg& dialog)
{
    report.m_Params.m_aRowInfo[0] = {6, 6, 6, 0, 0};
    base::TempFile file(".hdr");
    // The added ".brak" names a file that does not exist, so GridTemplateFile gives the built-in
    // template.
    dialog.SetRpFileName(GridTemplateFile(file.path().string() + ".brak").string().c_str());
    dialog.SetRpReport(&report);
    dialog.DoPrint();
}

bool Printed(const std::vector<std::string>& lines, const std::string& text)
{
    // The text has to fill the whole place between the colon and the @ of a recorded line; so
    // looking for "1" does not find "61".
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(": " + text + " @") != std::string::npos; });
}

} // namespace

// One call prints the list: its visible columns, its rows in the grid's order, the total, and
// the grid keeps its place and filter.
TEST(GridPrintout, PrintsTheListAndKeepsTheGridsPlace)
{
    auto grid = std::make_shared<FakeGrid>(ClientColumns(), ClientRows(70));
    // Of the 70 rows 60 pass the filter. Filter and position are set before the printout, so that
    // the checks at the end can tell whether it moved them.
    grid->rs->setFilter(com::Variant("kh_Ilosc <= 60"));
    grid->rs->setAbsolutePosition(5);
    CVelRpGridView view(grid);
    auto report = view.CreateReport(nullptr, "Klienci biura", "", 1, 1, 0);
    ASSERT_TRUE(report);
    report->m_Params.m_aColInfo[4].m_bVisible = 0; // the date column is not printed
    report->m_Params.m_aRowInfo[0] = {6, 6, 6, 0, 0}; // room for the recording device's lines
    base::TempFile file(".hdr");
    const std::filesystem::path templateFile = GridTemplateFile(file.path().string() + ".brak");

    RecordingGridDlg dialog;
    dialog.SetRpFileName(templateFile.string().c_str());
    dialog.SetRpReport(report.get());
    dialog.DoPrint();
    ASSERT_EQ(dialog.GetError(), 0) << dialog.GetErrorMsg(1);
    EXPECT_EQ(dialog.pages, 2) << "60 rows of 5 mm";
    for (const char* text : {"Klienci biura", "Lp", "Nazwa", "Ilość", "Kwota", "1", "60", "Apteka Pod Orłem", "RAZEM: "})
        EXPECT_TRUE(Printed(dialog.text, text)) << text;
    EXPECT_FALSE(Printed(dialog.text, "Data"));
    // Row 61 exists in the list but not behind the filter, so the printout must have kept to the
    // filter.
    EXPECT_FALSE(Printed(dialog.text, "61"));
    // 12,50 × (1 + 2 + … + 60)
    EXPECT_TRUE(Printed(dialog.text, "22 875,00 zł")) << ::testing::PrintToString(dialog.text);
    // Printing reads the rows to the end, and yet the grid must stand on its fifth row with its
    // filter unchanged.
    EXPECT_EQ(grid->rs->absolutePosition(), 5);
    EXPECT_EQ(grid->rs->filter().converted(VT_BSTR).get<VT_BSTR>().str(), "kh_Ilosc <= 60");

    // The same printout into a PDF file through the printer list's PDF entry.
    CVelRpPrintGridDlg pdfDialog;
    pdfDialog.ClearFlags(CVelRpPrintDlg::flagProgress);
    pdfDialog.SetRpFileName(templateFile.string().c_str());
    pdfDialog.SetRpReport(report.get());
    // This name sends the printout to the file named by SetPdfFile instead of a printer.
    pdfDialog.SetPrinter(CVelRpPrintDlg::kPdfPrinter);
    base::TempFile pdf(".pdf");
    pdfDialog.SetPdfFile(pdf.path().string());
    pdfDialog.DoPrint();
    ASSERT_EQ(pdfDialog.GetError(), 0) << pdfDialog.GetErrorMsg(1);
    const std::string bytes = base::readFileIfExists(pdf.path()).value_or("");
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    // Matches the objects of single pages; the excluded s keeps out /Pages, the node that groups
    // them, which would make the count too high.
    const std::regex page("/Type\\s*/Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()), 2);
}

// A list whose rows could not be copied still gets its report and dialog; the preparation fails
// with the engine's own message, and no message of the list's comes before it.
TEST(GridPrintout, ARecordsetThatCannotBeCopiedStillOpensTheDialog)
{
    auto grid = std::make_shared<FakeGrid>(ClientColumns(), nullptr);
    const auto closed = ClientRows(2);
    closed->close();
    // Tries a missing recordset and one that is closed: both must give a null copy without an
    // exception.
    for (const auto& rows : {RecordsetPtr(), closed}) {
        grid->rs = rows;
        EXPECT_NO_THROW(EXPECT_EQ(CVelRpGridView(grid).RecordsetCopy(), nullptr)) << (rows ? "closed" : "none");
        EXPECT_EQ(grid->locked, 0) << "the grid's updates are given back";
    }
    // The grid still has the closed recordset from the last round of the loop, and the report has
    // to be made all the same.
    CVelRpGridView view(grid);
    auto report = view.CreateReport(nullptr, "Klienci", "", 1, 1, 0);
    ASSERT_TRUE(report);
    base::TempFile file(".hdr");
    // Gathers the messages instead of failing on them, because here the exact list of them is
    // under test.
    struct ShownErrors : RecordingGridDlg {
        void ShowError(const std::string& message) override { shown.push_back(message); }
        std::vector<std::string> shown;
    } dialog;
    dialog.SetRpFileName(GridTemplateFile(file.path().string() + ".brak").string().c_str());
    dialog.SetRpReport(report.get());
    dialog.DoPrint();
    EXPECT_NE(dialog.GetError(), 0);
    // One message and no more: the engine's general one.
    EXPECT_EQ(dialog.shown, std::vector<std::string>{"Nie mogę przygotować wydruku."});
}

// Firm data that cannot be read leaves the heading without it, and nothing is said or logged.
TEST(GridPrintout, FirmDataThatCannotBeReadIsPassedOver)
{
    ado::testing::TestDatabase database; // no address table
    const auto connection = database.connect();
    auto grid = std::make_shared<FakeGrid>(ClientColumns(), ClientRows(3));
    CVelRpGridView view(grid);
    auto report = view.CreateReport(nullptr, "Klienci", "", 1, 1, 0);
    ASSERT_TRUE(report);
    // Set up after the report is created, right before the call whose warnings are of interest.
    const controls::testing::LoggedWarnings logged;
    EXPECT_NO_THROW(SetFirmVariables(*report, connection));
    EXPECT_EQ(controls::testing::LoggedWarnings::own(), std::vector<std::string>{});
}

// The firm's heading from its address record: a field without a value prints as nothing; a record
// that cannot be read as a whole leaves all three lines to the template.
TEST(GridPrintout, TheFirmsHeadingComesFromItsAddress)
{
    const struct {
        // The phone is written into the SQL as it stands here, so a text brings its own quotes and
        // NULL goes in bare. A null pointer leaves out both column and value.
        const char* name;
        const char* columns;
        const char* phone;
        std::vector<std::string> heading;
    } cases[] = {
        {"whole", "adr_Telefon text,", "'22 628 11 05'",
         {"Biuro Rachunkowe Kowalski", "ul. Długa 5, 00-950 Warszawa", "Tel: 22 628 11 05, NIP:  5260001246"}},
        {"no phone", "adr_Telefon text,", "NULL",
         {"Biuro Rachunkowe Kowalski", "ul. Długa 5, 00-950 Warszawa", "Tel: , NIP:  5260001246"}},
        {"no phone column", "", nullptr, {}},
    };
    for (const auto& c : cases) {
        // A new database for each case, as the address table is created anew with other columns.
        ado::testing::TestDatabase database;
        const auto connection = database.connect();
        connection->executeNoRecords(std::string("CREATE TABLE adr__Ewid (adr_Id int, adr_TypAdresu int, "
                                                 "adr_NazwaPelna text, adr_Adres text, ") +
                                     c.columns + " adr_Kod text, adr_Miejscowosc text, adr_NIP text)");
        connection->executeNoRecords(
            std::string("INSERT INTO adr__Ewid (adr_Id, adr_TypAdresu, adr_NazwaPelna, adr_Adres, ") +
            (c.phone ? "adr_Telefon, " : "") +
            "adr_Kod, adr_Miejscowosc, adr_NIP) VALUES (1, 8, 'Biuro Rachunkowe Kowalski', 'ul. Długa 5', " +
            (c.phone ? std::string(c.phone) + ", " : "") + "'00-950', 'Warszawa', '5260001246')");
        auto grid = std::make_shared<FakeGrid>(ClientColumns(), ClientRows(1));
        CVelRpGridView view(grid);
        auto report = view.CreateReport(nullptr, "Klienci", "", 1, 1, 0);
        ASSERT_TRUE(report);
        SetFirmVariables(*report, connection);
        std::vector<std::string> heading;
        // Goes through the names in the order of the heading's lines. A variable that was not set
        // adds nothing, so the empty list of the last case means that not even the name was set,
        // though its column could be read.
        for (const char* name : {"strPdm1", "strPdm2", "strPdm3"})
            for (const CVelRpReport::CustomVariable& variable : report->GetVariables())
                if (variable.strName == name)
                    heading.push_back(variable.varValue.toText());
        EXPECT_EQ(heading, c.heading) << c.name;
    }
}

// A cache folder that cannot take the built-in template leaves the printout to the dialog, which
// tells the user when it reads the file; the cause goes to the log, no message box comes first.
TEST(GridPrintout, ATemplateThatCannotBeWrittenIsLoggedAndNamedAnyway)
{
    // A plain file takes the place of the cache folder, so no folder or file can be made below it.
    base::TempFile blocker(".plik");
    // Kept as a byte array because a null one tells an unset variable from an empty one; the two
    // are restored differently below.
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(blocker.path().string()));
    static std::vector<std::string> warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg)
            warnings.push_back(text.toStdString());
    });
    std::filesystem::path file;
    // An empty path asks for the built-in template. Writing it fails, but the call must still
    // return the name and not throw.
    EXPECT_NO_THROW(file = GridTemplateFile({}));
    qInstallMessageHandler(previous);
    if (saved.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", saved);
    EXPECT_EQ(file.filename(), "Grid.hdr");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings.front().find("nie można zapisać szablonu"), std::string::npos) << warnings.front();
}

// A subtitle longer than a line goes on in lines below it, and the table starts under its last line.
TEST(GridPrintout, ALongSubtitleIsNotCoveredByTheTable)
{
    auto grid = std::make_shared<FakeGrid>(ClientColumns(), ClientRows(3));
    CVelRpGridView view(grid);
    // Four long pieces make the subtitle run over several lines; the word KONIEC at its end marks
    // the last of them.
    std::string subtitle;
    for (int i = 0; i < 4; ++i)
        subtitle += "Klienci o statusie: (dowolny), obsługiwani programem: (dowolny program), z grupy: (dowolna) ";
    auto report = view.CreateReport(nullptr, "Klienci", (subtitle + "KONIEC").c_str(), 0, 0, 0);
    ASSERT_TRUE(report);
    RecordingGridDlg dialog;
    PrintRecorded(*report, dialog);
    ASSERT_EQ(dialog.GetError(), 0) << dialog.GetErrorMsg(1);
    // Gives the number after the last comma of the first recorded line that holds the text, which
    // is its place down the page, or -1 if nothing matches.
    const auto top = [&](const std::string& text) {
        for (const std::string& line : dialog.text)
            if (line.find(text) != std::string::npos && line.find(" @") != std::string::npos)
                return std::stoi(line.substr(line.rfind(',') + 1));
        return -1;
    };
    // First makes sure that the subtitle did wrap; on a single line the next check would say
    // nothing.
    ASSERT_GT(top("KONIEC"), top("Klienci o statusie")) << ::testing::PrintToString(dialog.text);
    EXPECT_GT(top(": Lp @"), top("KONIEC")) << ::testing::PrintToString(dialog.text);
}

// A column of pictures prints the words the screen shows for them, not the codes it stores; it
// keeps the type of its field and the width the grid gives it, also when its words are wider.
TEST(GridPrintout, PicturesPrintAsTheirWordsInTheirFieldsTypeAndWidth)
{
    // The second and third columns read the same integer field and differ in width and words.
    std::vector<FakeColumn> columns{{"Nazwa", 70, 0}, {"K", 4, 1}, {"Forma księgowości", 40, 1}};
    columns[1].words = {{1, "-"}, {2, "R"}, {3, "H"}};
    columns[2].words = {{1, "KPiR"}, {2, "Ryczałt"}, {3, "Księga handlowa"}};
    // Three rows give the field the values 1, 2 and 3, so each word is needed once.
    auto grid = std::make_shared<FakeGrid>(columns, ClientRows(3));
    CVelRpGridView view(grid);
    auto report = view.CreateReport(nullptr, "Klienci", "", 0, 0, 0);
    ASSERT_TRUE(report);
    const auto& printed = report->m_Params.m_aColInfo;
    // The widths are taken over unchanged: the narrow column stays at 4 mm.
    EXPECT_EQ((std::vector<int>{printed[1].m_nWidth, printed[2].m_nWidth, printed[3].m_nWidth}),
              (std::vector<int>{70, 4, 40}));
    EXPECT_EQ(printed[2].m_nDataType, ado::adInteger);
    EXPECT_EQ(printed[3].m_nDataType, ado::adInteger);
    RecordingGridDlg dialog;
    PrintRecorded(*report, dialog);
    ASSERT_EQ(dialog.GetError(), 0) << dialog.GetErrorMsg(1);
    for (const char* word : {"KPiR", "Ryczałt", "Księga handlowa"})
        EXPECT_TRUE(Printed(dialog.text, word)) << word << ::testing::PrintToString(dialog.text);
}

// What the grid kit's cells print: what the screen shows, the descriptions of their pictures and
// the wording of their marks; a mark without wording prints nothing.
TEST(GridPrintout, CellsPrintWhatTheScreenShows)
{
    using namespace qx::controls;
    CellStyle image;
    image.control = kCtrlImage;
    // Codes and descriptions are two lists divided by line ends and matched by place: code 2 is
    // the third, and so is Ryczałt. A code that is not listed, such as 7, prints as it is.
    image.userAttributes[kAttrImageCodes] = "0\n1\n2\n3";
    image.userAttributes[kAttrFieldFormat] = "nieokreślona\nKPiR\nRyczałt\nKsięga handlowa";
    CellStyle activity = image;
    // The codes stand in the order 1, 0: TRUE finds the first and prints a blank, FALSE finds the
    // second and prints N.
    activity.userAttributes[kAttrImageCodes] = "1\n0";
    activity.userAttributes[kAttrFieldFormat] = " \nN";
    CellStyle check;
    check.control = kCtrlCheckBox;
    CellStyle worded = check;
    // The first line is the wording of a set mark, the empty one after it of a mark not set. The
    // text -1 counts as set, like TRUE.
    worded.userAttributes[kAttrFieldFormat] = "Podstawowy\n";
    CellStyle minutes;
    minutes.control = kCtrlTimeStatic;
    CellStyle text;
    // The cases hold references, so the styles above have to be complete and stay alive while the
    // table is used.
    struct Case {
        const CellStyle& style;
        const char* text;
        const char* printed;
    } cases[] = {
        {image, "2", "Ryczałt"},  {image, "7", "7"},     {activity, "TRUE", " "}, {activity, "FALSE", "N"},
        {check, "TRUE", ""},  {check, "FALSE", ""},  {worded, "-1", "Podstawowy"},
        {minutes, "75", "01:15"}, {text, "Apteka", "Apteka"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintedCellText(c.style, c.text), c.printed) << c.text;
}

// A landscape printer setting turns the template's page, once per preparation; the cells of the
// page's header and footer stay where the template has them.
TEST(GridPrintout, LandscapeTurnsThePage)
{
    auto grid = std::make_shared<FakeGrid>(ClientColumns(), ClientRows(3));
    CVelRpGridView view(grid);
    auto report = view.CreateReport(nullptr, "Klienci", "", 0, 0, 0);
    ASSERT_TRUE(report);
    base::TempFile file(".hdr");
    RecordingGridDlg dialog;
    dialog.SetRpFileName(GridTemplateFile(file.path().string() + ".brak").string().c_str());
    dialog.SetRpReport(report.get());
    dialog.SetOrientation(PrinterSettings::kLandscape);
    // The second printout on the same dialog shows that the turn does not add up: if the page
    // already turned were turned again, it would stand upright.
    for (int run = 0; run < 2; ++run) {
        dialog.DoPrint();
        ASSERT_EQ(dialog.GetError(), 0) << dialog.GetErrorMsg(1);
        EXPECT_EQ(report->GetReport().page.height, 21000);
        EXPECT_EQ(report->GetReport().portrait, 0);
        // The long side of 297 mm is now the width, less 10 mm of margin on either side.
        EXPECT_EQ(report->m_nPrintableWidth, 29700 - 2000);
        // The header, the titles and the page number keep the template's places.
        const CReport layout = BuildGridTemplate();
        // Compared with an untouched template: these cells keep their width though the page is
        // wider now.
        for (const char* alias : {"Tytuł - 1", "Tytuł - 2", "Stopka", "Nagłówek - data"})
            EXPECT_EQ(report->GetReport().cells.Element(report->FindCellByAlias(alias)).GetWidth(),
                      layout.cells.Element(layout.FindCell(12, alias, 0)).GetWidth())
                << alias;
    }
}

// An amount the list shows empty (NULL) adds nothing to the total.
TEST(GridPrintout, AnEmptyAmountAddsNothingToTheTotal)
{
    for (const int summed : {1, 0}) {
        SCOPED_TRACE(summed ? "summed" : "not summed");
        auto rows = ClientRows(3);
        // From the first row on to the second, whose 25.00 becomes null; 12.50 and 37.50 remain
        // and make 50.00.
        rows->move(1);
        rows->fields()[2L].setValue(com::Variant::null());
        rows->update();
        rows->moveFirst();
        auto grid = std::make_shared<FakeGrid>(ClientColumns(), rows);
        CVelRpGridView view(grid);
        auto report = view.CreateReport(nullptr, "Klienci", "", 1, summed, 0);
        ASSERT_TRUE(report);
        RecordingGridDlg dialog;
        PrintRecorded(*report, dialog);
        ASSERT_EQ(dialog.GetError(), 0) << dialog.GetErrorMsg(1);
        for (const char* amount : {"12,50 zł", "37,50 zł"})
            EXPECT_TRUE(Printed(dialog.text, amount)) << amount << ::testing::PrintToString(dialog.text);
        // The total is looked for just in the summed round; both rounds must print the two amounts
        // that are left.
        if (summed) {
            EXPECT_TRUE(Printed(dialog.text, "50,00 zł")) << ::testing::PrintToString(dialog.text);
        }
    }
}

// An averaged column in a printout that carries totals over: the first page's carried-over line
// has no earlier records to divide by, and the printout still comes out, ending with the average
// of every row.
TEST(GridPrintout, AnAverageCarriedOverFromNoPagePrints)
{
    auto grid = std::make_shared<FakeGrid>(ClientColumns(), ClientRows(70));
    CVelRpGridView view(grid);
    auto report = view.CreateReport(nullptr, "Klienci", "", 1, 1, 0);
    ASSERT_TRUE(report);
    // Mode 3 prints the carried-over line, and the average makes it divide by the records of
    // earlier pages, which are none on the first.
    report->m_Params.m_nSumowanie = 3;
    report->m_Params.m_aColInfo[3].m_nSumFunction = sumAverage;
    RecordingGridDlg dialog;
    PrintRecorded(*report, dialog);
    ASSERT_EQ(dialog.GetError(), 0) << dialog.GetErrorMsg(1);
    // With a single page nothing would be carried over, so at least two are needed for the test to
    // mean anything.
    EXPECT_GE(dialog.pages, 2);
    // 12,50 × (1 + 2 + … + 70) / 70
    EXPECT_TRUE(Printed(dialog.text, "443,75 zł")) << ::testing::PrintToString(dialog.text);
}

// Paper narrower than the template's page: each page comes out on one sheet of that paper, not
// followed by a sheet that holds only what the template places beyond it.
TEST(GridPrintout, NarrowPaperPrintsEachPageOnOneSheet)
{
    // Brings a device of its own, because the one of the base class is local to the method
    // overridden here. It reports small paper and notes the width of each sheet started.
    struct NarrowPaperDlg : RecordingGridDlg {
        std::vector<std::int32_t> widths;

    protected:
        std::unique_ptr<CDC> CreatePrinterDC(const std::string&, bool) override
        {
            struct Device : RecordingDC {
                NarrowPaperDlg& owner;
                explicit Device(NarrowPaperDlg& o) : owner(o) {}
                ~Device() override { owner.text.insert(owner.text.end(), RecordingDC::text.begin(), RecordingDC::text.end()); }
                void GetPhysicalPageSize(std::int32_t& width, std::int32_t& height) const override
                {
                    // In hundredths of a millimetre: 148 by 210 mm, against the 210 mm width of
                    // the template's page.
                    width = 14800; // A5
                    height = 21000;
                }
                bool StartPage(std::int32_t w, std::int32_t h) override
                {
                    ++owner.pages;
                    owner.widths.push_back(w);
                    return RecordingDC::StartPage(w, h);
                }
            };
            return std::make_unique<Device>(*this);
        }
    };
    auto grid = std::make_shared<FakeGrid>(ClientColumns(), ClientRows(3));
    CVelRpGridView view(grid);
    auto report = view.CreateReport(nullptr, "Klienci", "", 0, 0, 0);
    ASSERT_TRUE(report);
    NarrowPaperDlg dialog;
    PrintRecorded(*report, dialog);
    ASSERT_EQ(dialog.GetError(), 0) << dialog.GetErrorMsg(1);
    EXPECT_EQ(dialog.pages, 1) << ::testing::PrintToString(dialog.text);
    // One entry means one sheet, and its width is that of the paper, not of the template.
    EXPECT_EQ(dialog.widths, std::vector<std::int32_t>{14800});
}

// The list's print dialog has a layout of its own; the printer and the text switch go to the report
// whenever the dialog saves its controls (here on OK), and a preparation points the modules folder
// and the current folder where the template and the modules are.
TEST(GridPrintout, TheDialogSavesTheChoicesAndPointsToTheFolders)
{
    auto grid = std::make_shared<FakeGrid>(ClientColumns(), ClientRows(2));
    CVelRpGridView view(grid);
    auto report = view.CreateReport(nullptr, "Klienci", "", 0, 0, 0);
    ASSERT_TRUE(report);
    {
        CVelRpPrintGridDlg dialog;
        // In this mode the button keeps the choices and does not print, as the check after the
        // click shows.
        dialog.SetFlags(CVelRpPrintDlg::flagOkMode);
        dialog.SetRpReport(report.get());
        ASSERT_TRUE(dialog.create(nullptr));
        EXPECT_EQ(dialog.windowTitle(), "Wydruk listy");
        EXPECT_EQ(dialog.item(CVelRpPrintDlg::idHelp), nullptr) << "no help button";
        EXPECT_NE(dialog.item(CVelRpPrintGridDlg::idSettings), nullptr);
        ASSERT_NE(dialog.item(CVelRpPrintGridDlg::idRestore), nullptr);
        EXPECT_TRUE(ui::windowStyle(dialog.item(CVelRpPrintGridDlg::idRestore)) & BS_MULTILINE);
        qobject_cast<QAbstractButton*>(dialog.item(CVelRpPrintDlg::idTextPrintout))->setChecked(true);
        // click() runs the handler before it returns, so the report can be checked on the next
        // line.
        qobject_cast<QAbstractButton*>(dialog.item(CVelRpPrintDlg::idPrint))->click();
        EXPECT_EQ(report->m_bDialogTextPrintout, 1) << "kept on OK, without a printout";
    }

    // A slash is added at the end unless there is one already; an empty path stays empty and does
    // not become the root folder.
    const struct {
        const char* set;
        const char* stored;
    } paths[] = {{"/srv/raporty", "/srv/raporty/"}, {"/srv/raporty/", "/srv/raporty/"}, {"", ""}};
    for (const auto& path : paths) {
        CVelRpPrintGridDlg::SetReportPath(path.set);
        EXPECT_EQ(CVelRpPrintGridDlg::GetReportPath(), path.stored) << path.set;
        // The path is static, so the derived class sees the same value through its own name for
        // it.
        EXPECT_EQ(RecordingGridDlg::ReportPathMember(), path.stored) << path.set;
    }
    CVelRpPrintGridDlg::SetReportPath("/srv/raporty");
    // The current folder belongs to the whole process, and the printout changes it; it is kept
    // here and put back right after the printout, before the first check that could leave the
    // test.
    const QString before = QDir::currentPath();
    QTemporaryDir folder;
    const std::string templateFile = folder.filePath("Grid.hdr").toStdString();
    base::writeFileAtomically(templateFile, std::string_view(reinterpret_cast<const char*>(BuildGridTemplate().GetBinaryReport().bytes.data()),
                                                             BuildGridTemplate().GetBinaryReport().bytes.size()));
    // The click above left the text switch on; without this the printout would come out as text.
    report->m_bDialogTextPrintout = 0;
    report->m_Params.m_aRowInfo[0] = {6, 6, 6, 0, 0};
    RecordingGridDlg dialog;
    dialog.SetRpFileName(templateFile.c_str());
    dialog.SetRpReport(report.get());
    dialog.DoPrint();
    const QString during = QDir::currentPath();
    QDir::setCurrent(before);
    CVelRpPrintGridDlg::SetReportPath("");
    ASSERT_EQ(dialog.GetError(), 0) << dialog.GetErrorMsg(1);
    // Compared in canonical form, as the temporary folder's path can lead through a symbolic link
    // that the current path has already resolved.
    EXPECT_EQ(during, QDir(folder.path()).canonicalPath());
    // The stored path already ends in a slash and the modules path adds another, hence the two.
    EXPECT_EQ(std::string(report->GetInterpreter()->GetDefaultModulesPath().View()), "/srv/raporty//");
}

// The dialog's first line names the program's main window, not the window the list is printed from.
TEST(GridPrintout, TheFirstLineIsTheMainWindowsTitle)
{
    QWidget main;
    main.setWindowTitle("Quillon QX - Biuro na serwerze (local)");
    QWidget picker;
    picker.setWindowTitle("Wybór klienta");
    // The picker is shown and made active, so a dialog that took its line from the active window
    // would print the wrong title.
    picker.show();
    QApplication::setActiveWindow(&picker);
    auto grid = std::make_shared<FakeGrid>(ClientColumns(), ClientRows(1));
    CVelRpGridView view(grid);
    auto report = view.CreateReport(nullptr, "Klienci", "", 0, 0, 0);
    ASSERT_TRUE(report);
    // Builds a new dialog at each call, because the line is filled when the dialog is created.
    const auto firstLine = [&] {
        CVelRpPrintGridDlg dialog;
        dialog.SetRpReport(report.get());
        EXPECT_TRUE(dialog.create(nullptr));
        const auto* label = qobject_cast<QLabel*>(dialog.item(CVelRpPrintDlg::idMessage));
        return label ? label->text().toStdString() : std::string("(brak)");
    };
    auto& app = *ui::Application::instance();
    EXPECT_EQ(firstLine(), "") << "no main window yet";
    app.setMainWindow(&main);
    EXPECT_EQ(firstLine(), "Quillon QX - Biuro na serwerze (local)");
    // Takes the pointer back before the local window is destroyed.
    app.setMainWindow(nullptr);
}
