/*
 * Builds small reports in code, generates them onto a CCrtPaper and checks the stored pages: which
 * cells print, where and in what order. A layout test fills the manager's report through AddGroup
 * and AddCell, binds its tables if it has some, calls Generate and reads pages back from the paper
 * by index. Expected positions follow from page margins of 1000 and the paper's fixed character
 * sizes. The later tests generate nothing: they edit definitions through the managers and check
 * cell order, chain positions, lookups and small parsing helpers.
 */
#include "report/core/exeption.h"
#include "report/runtime/report_manager.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <concepts>

using namespace qx::report;

namespace {

std::string Text(const PlacedCell& cell)
{
    return std::string(cell.text.View());
}

// Generation on the text paper: characters are 254 wide and lines 423 high whatever fonts exist.
class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() : paper(400, 400, 10) { manager.SetCustomPaper(&paper); }

    // The table is passed by address, so the caller's RowsTable has to stay alive until the last
    // Generate that uses it.
    void Bind(const char* name, RowsTable& table)
    {
        manager.GetDatabase()->SetExtTable(&table, 0, "0", name, 0, "0", 0);
    }
    // Checks the definition again on each run, as tests change it directly between runs.
    void Generate()
    {
        manager.GetReport().CheckReport();
        manager.PrintReport("", "");
    }
    const StoredPage& Page(int index)
    {
        const StoredPage* page = paper.GetStoredPage(index);
        EXPECT_NE(page, nullptr) << index;
        static const StoredPage none;
        return page ? *page : none;
    }
    static std::vector<Row> Numbered(int count)
    {
        std::vector<Row> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back(MakeRow({{"n", Value(static_cast<long>(i))},
                                    {"nazwa", Value(("Wiersz " + std::to_string(i)).c_str())}}));
        return rows;
    }
    template <class Call> static std::pair<unsigned, std::string> ErrorOf(Call call)
    {
        try {
            call();
        } catch (const basic_exeption& error) {
            return {error.GetError(nullptr), std::string(error.GetErrComment().View())};
        }
        return {0, ""};
    }

    CCrtPaper paper;
    CReportManager manager;
};

TEST_F(LayoutTest, BandsFillPagesBetweenHeaderAndFooter)
{
    CReport& report = manager.GetReport();
    report = EmptyReport();
    const int header = AddGroup(report, "Nagłówek strony", groupPageHeader, 1000);
    AddCell(report, header, "Strona {PageNo()}", 0, 0, 5000, 500);
    const int title = AddGroup(report, "Tytuł", 0, 1500);
    AddCell(report, title, "Zestawienie", 0, 0, 8000, 500);
    const int rows = AddGroup(report, "Wiersze", 0, 500, "T");
    AddCell(report, rows, "{T.nazwa}", 0, 0, 5000, 500);
    AddCell(report, rows, "{T.n * 10}", 100, 0, 3000, 500, true);
    const int footer = AddGroup(report, "Stopka", groupPageFooter, 800);
    AddCell(report, footer, "koniec strony", 0, 0, 5000, 400);
    RowsTable table(Numbered(120));
    Bind("T", table);
    Generate();

    // Body from 2000 (margin and header) to 27900 (above the footer): 48 rows after the title,
    // then 51 a page.
    ASSERT_EQ(manager.GetPagesNo(), 3);
    // The body is 25900 high. After the title of 1500, 24400 / 500 gives 48 whole rows; a later
    // page holds 25900 / 500 = 51. So the pages end at rows 48, 99 and 120. Stored cells follow
    // print order: header, title, two cells a row, footer.
    const StoredPage& first = Page(0);
    EXPECT_EQ(first.width, 21000);
    EXPECT_EQ(Text(first.cells[0]), "Strona 1");
    EXPECT_EQ(Text(first.cells[1]), "Zestawienie");
    EXPECT_EQ(first.cells[1].cell.GetTop(), 2000);
    const PlacedCell& name = first.cells[2];
    const PlacedCell& amount = first.cells[3];
    EXPECT_EQ(Text(name), "Wiersz 1");
    EXPECT_EQ((std::vector<int>{name.cell.GetLeft(), name.cell.GetTop(), name.cell.GetWidth(), name.cell.GetHeight()}),
              (std::vector<int>{1000, 3500, 5000, 500}));
    EXPECT_EQ(Text(amount), "10");
    // The margin of 1000, the name's width of 5000 and the cell's own 100.
    EXPECT_EQ(amount.cell.GetLeft(), 6100) << "right of its neighbour, plus its own left";
    EXPECT_EQ(amount.cell.GetTop(), 3500);
    // The footer is stored last, so the cell before it is the amount of row 48: 48 * 10.
    EXPECT_EQ(Text(first.cells[first.cells.size() - 2]), "480");
    EXPECT_EQ(first.cells.back().cell.GetTop(), 27900);
    EXPECT_EQ(Text(first.cells.back()), "koniec strony");

    const StoredPage& second = Page(1);
    EXPECT_EQ(Text(second.cells[0]), "Strona 2");
    EXPECT_EQ(Text(second.cells[1]), "Wiersz 49");
    EXPECT_EQ(second.cells[1].cell.GetTop(), 2000);
    EXPECT_EQ(Text(Page(2).cells[1]), "Wiersz 100");
}

// A width of 2540 holds ten characters of 254. "jeden dwa" takes nine, while "trzy cztery" and
// "cztery pięć" need eleven, so the text breaks into four lines and the cell grows from 500 to 4 *
// 423 = 1692.
TEST_F(LayoutTest, AGrowingCellStretchesItsBandAndRow)
{
    CReport& report = manager.GetReport();
    report = EmptyReport();
    const int rows = AddGroup(report, "Wiersze", 0, 500, "T");
    const int text = AddCell(report, rows, "{T.nazwa}", 0, 0, 2540, 500);
    report.cells.Element(text).SetWrdWrap(rCell::kWrapWords | rCell::kGrow | rCell::kPushesGroupBottom);
    AddCell(report, rows, "{T.n}", 0, 0, 1000, 500, true);
    RowsTable table({MakeRow({{"n", Value(1L)}, {"nazwa", Value("jeden dwa trzy cztery pięć")}}),
                     MakeRow({{"n", Value(2L)}, {"nazwa", Value("krótki")}})});
    Bind("T", table);
    Generate();

    const StoredPage& page = Page(0);
    ASSERT_EQ(page.cells.size(), 4u);
    EXPECT_EQ(Text(page.cells[0]), "jeden dwa\ntrzy\ncztery\npięć");
    EXPECT_EQ(page.cells[0].cell.GetHeight(), 4 * 423);
    EXPECT_EQ(page.cells[1].cell.GetHeight(), 4 * 423) << "the row's other cell reaches the band's new bottom";
    // The next row starts below the stretched band, at 1000 + 1692 = 2692 instead of 1500.
    EXPECT_EQ(page.cells[2].cell.GetTop(), 1000 + 4 * 423);
}

TEST_F(LayoutTest, ConditionsHiddenGroupsRepeatedHeadersAndRange)
{
    CReport& report = manager.GetReport();
    report = EmptyReport();
    report.page.height = 5000; // a body of 3000: six rows of 500
    const int head = AddGroup(report, "Nagłówek tabeli", groupRepeated, 500);
    AddCell(report, head, "Nazwa", 0, 0, 3000, 500);
    const int even = AddGroup(report, "Parzyste", groupHasCondition, 500, "T");
    GroupCondition(report.groups.Element(even)) = "{T.n mod 2 = 0}";
    AddCell(report, even, "{T.nazwa}", 0, 0, 3000, 500);
    const int hidden = AddGroup(report, "Ukryta", groupHidden, 500, "T");
    AddCell(report, hidden, "nigdy", 0, 0, 3000, 500);
    const int all = AddGroup(report, "Wszystkie", 0, 500, "T");
    AddCell(report, all, "#{T.n}", 0, 0, 3000, 500);
    GroupEndProgram(report.groups.Element(all)) = "{ g_ile = g_ile + 1 }";
    report.startScript = "{ Dim g_ile As Integer }";
    // The range limits are programs too: they give 3 and 8, so rows 3 to 8 of the 20 print.
    report.range.strings[2] = "{3}";
    report.range.strings[3] = "{ 2 * 4 }";
    RowsTable table(Numbered(20));
    Bind("T", table);
    Generate();

    std::vector<std::string> printed;
    for (int p = 0; p < manager.GetPagesNo(); ++p)
        for (const PlacedCell& cell : Page(p).cells)
            printed.push_back(Text(cell));
    // The header and five bands fill a page of six. Row 6 is split between pages, its even band
    // ending the first and "#6" opening the second under a repeated header, so bands of one row
    // are not held together.
    EXPECT_EQ(printed, (std::vector<std::string>{"Nazwa", "#3", "Wiersz 4", "#4", "#5", "Wiersz 6", "Nazwa", "#6",
                                                 "#7", "Wiersz 8", "#8"}));
    ov_variant count;
    manager.GetInterpreter()->GetVariable("g_ile", count);
    EXPECT_EQ(static_cast<long>(count), 6) << "end programs run once per printed band";
}

TEST_F(LayoutTest, CallbackStopsTheRunAndThePreviewRangeKeepsPages)
{
    CReport& report = manager.GetReport();
    report = EmptyReport();
    report.page.height = 3000; // one row a page
    const int rows = AddGroup(report, "Wiersze", 0, 1000, "T");
    AddCell(report, rows, "{T.nazwa}", 0, 0, 3000, 500);
    RowsTable table(Numbered(5));
    Bind("T", table);

    struct Progress {
        std::vector<unsigned> pages;
        unsigned stopAt = 0;
    } progress;
    // The callback gets page numbers from 1 and finds its Progress through the user value, which
    // carries the address, so progress must outlive the runs. Writing 0 to go stops the run, 1
    // lets it go on.
    const ProgressCallback callback = [](long code, unsigned page, unsigned, long user, unsigned, long* go) {
        auto& p = *reinterpret_cast<Progress*>(user);
        EXPECT_EQ(code, 0);
        p.pages.push_back(page);
        *go = page == p.stopAt ? 0 : 1;
    };
    manager.SetCallbackFn(callback, reinterpret_cast<long>(&progress), 0);
    progress.stopAt = 3;
    // The stop surfaces as a thrown kCancelCode, after page 3 was already reported.
    const auto [code, comment] = ErrorOf([&] { Generate(); });
    EXPECT_EQ(code, kCancelCode);
    EXPECT_EQ(progress.pages, (std::vector<unsigned>{1, 2, 3}));

    // This also puts stopAt back to 0, which no page number matches, so later runs are not
    // stopped.
    progress = {};
    // Range indexes start at 0: of the five possible pages, 0 to 2 are generated and 1 and 2 kept.
    manager.SetPreviewRange(1, 2);
    Generate();
    EXPECT_EQ(manager.GetPagesNo(), 3) << "the run ends after the last page asked for";
    EXPECT_EQ(paper.GetStoredPage(0), nullptr);
    EXPECT_EQ(Text(Page(1).cells[0]), "Wiersz 2");
    EXPECT_EQ(Text(Page(2).cells[0]), "Wiersz 3");

    // A range beyond the last page keeps nothing, yet generation has to reach the end to count the
    // pages.
    manager.SetPreviewRange(INT_MAX, INT_MAX);
    Generate();
    EXPECT_EQ(manager.GetPagesNo(), 5) << "counting generates every page";
    EXPECT_EQ(paper.GetFirstKeptPage(), -1) << "and keeps none";
}

// One generated page 40000 wide comes out as two sheets, and GetPagesNo counts sheets.
TEST_F(LayoutTest, AWidePageIsCutIntoSheetsAcross)
{
    CReport& report = manager.GetReport();
    report = EmptyReport();
    report.page.width = 40000;
    PageBreak(report.page) = 21000; // 19000 printable a sheet, 38000 on the page
    const int rows = AddGroup(report, "Wiersz", 0, 500);
    AddCell(report, rows, "lewa", 0, 0, 3000, 500);
    AddCell(report, rows, "prawa", 25000, 0, 3000, 500);
    Generate();

    ASSERT_EQ(manager.GetPagesNo(), 2);
    EXPECT_EQ(Page(0).width, 21000);
    ASSERT_EQ(Page(0).cells.size(), 1u);
    ASSERT_EQ(Page(1).cells.size(), 1u);
    EXPECT_EQ(Text(Page(1).cells[0]), "prawa");
    // The cell stands at 1000 + 25000 = 26000 on the page; taking off the 19000 of the first sheet
    // leaves 7000, which includes the second sheet's own left margin.
    EXPECT_EQ(Page(1).cells[0].cell.GetLeft(), 26000 - 19000);
    EXPECT_EQ(Page(1).sheet, 1);
    EXPECT_EQ(Page(1).number, 1);
}

// Three errors in turn go through one manager, so a failed run must not spoil the next. The
// comment has to lead the user to the group, cell or program concerned.
TEST_F(LayoutTest, ErrorsNameTheirPlace)
{
    CReport& report = manager.GetReport();
    report = EmptyReport();
    const int rows = AddGroup(report, "Wiersze", 0, 500, "Nikt");
    AddCell(report, rows, "{Nikt.pole}", 0, 0, 3000, 500);
    auto [code, comment] = ErrorOf([&] { Generate(); });
    EXPECT_EQ(code, 25u);
    EXPECT_NE(comment.find("Nikt"), std::string::npos) << comment;
    EXPECT_NE(comment.find("„Wiersze”"), std::string::npos) << comment;

    report = EmptyReport();
    const int sums = AddGroup(report, "Suma", 0, 500);
    AddCell(report, sums, "{ 10 / g_zero }", 0, 0, 3000, 500, false, "Średnia");
    report.startScript = "{ Dim g_zero As Integer }";
    std::tie(code, comment) = ErrorOf([&] { Generate(); });
    EXPECT_EQ(code, 19u);
    EXPECT_NE(comment.find("dzielenie przez zero"), std::string::npos) << comment;
    EXPECT_NE(comment.find("komórka „Średnia” grupy „Suma”"), std::string::npos) << comment;

    GroupEndProgram(report.groups.Element(sums)) = "{ x = }";
    // The cell becomes plain text so that the division no longer fails and the end program is what
    // raises the error.
    report.cells.Element(0).SetExpr("ok");
    std::tie(code, comment) = ErrorOf([&] { Generate(); });
    EXPECT_EQ(code, 21u);
    EXPECT_NE(comment.find("program końcowy grupy „Suma”"), std::string::npos) << comment;
}

// For a row of F, the relation takes key1 from the master and looks for the K row whose key2 gives
// the same value.
TEST_F(LayoutTest, LinkedTablesFindTheMastersRow)
{
    CReport& report = manager.GetReport();
    report = EmptyReport();
    const int rows = AddGroup(report, "Faktury", 0, 500, "F");
    AddCell(report, rows, "{F.nr} {K.nazwa}", 0, 0, 8000, 500);
    rDBInfo relation;
    relation.tableName = "K";
    relation.masterTable = "F";
    relation.key1 = "{F.klient}";
    relation.key2 = "{K.id}";
    report.databases.Insert(relation, -1);
    RowsTable invoices({MakeRow({{"nr", Value("FV 1")}, {"klient", Value(2L)}}),
                        MakeRow({{"nr", Value("FV 2")}, {"klient", Value(2L)}}),
                        MakeRow({{"nr", Value("FV 3")}, {"klient", Value(1L)}})});
    RowsTable clients({MakeRow({{"id", Value(1L)}, {"nazwa", Value("Kowalski")}}),
                       MakeRow({{"id", Value(2L)}, {"nazwa", Value("Nowak")}})});
    Bind("F", invoices);
    Bind("K", clients);
    Generate();
    const StoredPage& page = Page(0);
    ASSERT_EQ(page.cells.size(), 3u);
    EXPECT_EQ(Text(page.cells[0]), "FV 1 Nowak");
    EXPECT_EQ(Text(page.cells[1]), "FV 2 Nowak");
    EXPECT_EQ(Text(page.cells[2]), "FV 3 Kowalski");
    // The keys come as 2, 2, 1: a search for "FV 1", none for "FV 2", another for "FV 3".
    EXPECT_EQ(clients.seeks, 2) << "the linked table is searched again only when the key changes";
}

TEST(ReportEditing, CellsChainsAndPositions)
{
    CReportManager manager;
    CReport& report = manager.GetReport();
    report = EmptyReport();
    const int header = AddGroup(report, "Nagłówek", 0, 500);
    const int other = AddGroup(report, "Inna", 0, 500);
    AddCell(report, other, "x", 0, 0, 1000, 500);

    CXTextCell first(0);
    first.SetPos(200, 100, 3000, 400);
    first.SetXTab(xTabLineStart);
    first.SetYTab(yTabNewLine);
    // The list already holds "x" of the second group at 0; the new cell takes index 0 and moves it
    // to 1.
    const int a = manager.AddCellToGroup(header, first, 0);
    EXPECT_EQ(a, 0) << "a group's cells stay together, before the next group's";
    CXTextCell next(0);
    next.SetPos(0, 0, 2000, 400);
    next.SetXTab(xTabAfter);
    next.SetYTab(yTabSameLine);
    // Both calls name a, yet the second cell lands after b, so c is 2 and "x" moves on to 3.
    const int b = manager.AddCellToDomino(a, next);
    const int c = manager.AddCellToDomino(a, next);
    EXPECT_EQ((std::vector<int>{b, c}), (std::vector<int>{1, 2})) << "appended at the end of the chain";
    EXPECT_EQ(manager.FindFirstCellInGroup(header), 0);
    EXPECT_EQ(manager.FindLastCellInGroup(header), 2);

    rect bounds;
    // Asked through the middle cell, the rectangle still covers the whole chain: left 1000 + 200,
    // width 3000 + 2000 + 2000, and a height of 400 from 100.
    ASSERT_EQ(manager.GetDominoBoundingRect(b, bounds), 1);
    EXPECT_EQ((std::vector<int>{bounds.GetLeft(), bounds.GetTop(), bounds.GetRight(), bounds.GetBottom()}),
              (std::vector<int>{1200, 100, 1200 + 3000 + 4000, 500}));
    // The neighbour b ends at 1200 + 3000 + 2000 = 6200, so placing c at 20000 stores a left of
    // 13800, and reading the real position adds the chain back on.
    manager.SetCellRealPos(c, 20000, 100, 2000, 400);
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    manager.GetCellRealPos(c, left, top, width, height);
    EXPECT_EQ((std::vector<int>{left, top, width, height}), (std::vector<int>{20000, 100, 2000, 400}));
    EXPECT_EQ(report.cells.Element(c).GetLeft(), 20000 - 6200) << "kept as an offset from its neighbour";

    CReportManager target;
    target.GetReport() = EmptyReport();
    const int page2 = AddGroup(target.GetReport(), "Strona druga", 0, 500);
    AddCell(target.GetReport(), page2, "stara", 0, 0, 1000, 500);
    // The three copies replace what the target group held: "stara" is gone and the count is 3, not
    // 4. A source group of -1 copies nothing.
    EXPECT_EQ(CReportManager::CopyCellsBetweenGroups(&manager, &target, header, page2), 3);
    EXPECT_EQ(target.GetReport().cells.GetElementsNo(), 3);
    EXPECT_EQ(CReportManager::CopyCellsBetweenGroups(&manager, &target, -1, page2), 0);

    manager.RemoveAllCellsFromGroup(header);
    EXPECT_EQ(report.cells.GetElementsNo(), 1);
}

// Tables, queries, their fields and parameters among the variables: found by the variable's name
// or by the alias its declaration uses, and told apart by kind.
TEST(ReportEditing, VariablesFoundAndToldApart)
{
    CReportManager manager;
    CReport& report = manager.GetReport();
    const auto add = [&](std::int32_t kind, const char* name, const char* alias = "") {
        rVariable variable;
        variable.kind = kind;
        variable.name = name;
        variable.database.tableName = alias;
        return report.variables.Insert(variable, -1);
    };
    // Order gives ownership: a field belongs to the table or query it follows, up to the next one.
    // That tells the two "nazwa" fields apart, and "Moje", last in the list, has no fields.
    const int clients = add(40, "Klienci", "K");
    const int clientName = add(rVariable::kField, "nazwa");
    const int year = add(rVariable::kParameter, "rok");
    const int query = add(50, "Faktury", "F");
    const int invoiceName = add(rVariable::kField, "nazwa");
    const int own = add(60, "Moje", "M");

    EXPECT_EQ(manager.FindTableByName("Klienci"), clients);
    EXPECT_EQ(manager.FindTableByName("K"), -1) << "an alias is no name";
    EXPECT_EQ(manager.FindTableByName("nazwa"), -1) << "a field is no table";
    EXPECT_EQ(manager.FindTableByAlias("F"), query);
    EXPECT_EQ(manager.FindTableByAlias("Faktury"), -1);
    EXPECT_EQ(manager.FindFieldInTableByName(clients, "nazwa"), clientName);
    EXPECT_EQ(manager.FindFieldInTableByName(query, "nazwa"), invoiceName);
    EXPECT_EQ(manager.FindFieldInTableByName(clients, "rok"), -1) << "a parameter is no field";
    EXPECT_EQ(manager.FindFieldInTableByName(own, "nazwa"), -1) << "fields of another table";
    EXPECT_EQ(manager.FindFieldInTableByName(clientName, "nazwa"), -1) << "not a table";

    // 60 & 40 is 40, so the user's query passes as a table too, while 50 & 40 is 32 and the plain
    // query does not. Index 99 is past the list and belongs to no kind.
    const struct {
        int variable;
        std::vector<bool> kinds; // table, query, user's query, field, parameter
    } cases[] = {{clients, {true, false, false, false, false}},
                 {query, {false, true, false, false, false}},
                 {own, {true, false, true, false, false}}, // its kind holds the table's bits too
                 {clientName, {false, false, false, true, false}},
                 {year, {false, false, false, false, true}},
                 {99, {false, false, false, false, false}}};
    for (const auto& test : cases)
        EXPECT_EQ((std::vector<bool>{manager.IsTable(test.variable), manager.IsQuery(test.variable),
                                     manager.IsUserQuery(test.variable), manager.IsField(test.variable),
                                     manager.IsParam(test.variable)}),
                  test.kinds)
            << test.variable;
}

// A group added after the others; the rectangle of a group's cells; its chains moved together, one
// placed from the page's right edge too; some of its cells deleted; its cells copied in the report.
TEST(ReportEditing, GroupsBoundsMovesDeletesAndCopies)
{
    CReportManager manager;
    CReport& report = manager.GetReport();
    report = EmptyReport();
    const int lines = AddGroup(report, "Wiersze", 0, 1000);
    AddCell(report, lines, "a", 200, 100, 3000, 400);
    AddCell(report, lines, "b", 0, 0, 2000, 400, true);
    AddCell(report, lines, "c", 500, 300, 1000, 400);
    const int fromRight = AddCell(report, lines, "d", 1000, 0, 2000, 400);
    // From here the cell's left of 1000 is the gap between its right edge and the right margin at
    // 20000, so it spans 17000 to 19000.
    report.cells.Element(fromRight).SetXTab(xTabFromRight);

    rGroup added;
    added.name = "Nowa";
    added.height = 700;
    const int group = manager.AddGroup(added);
    EXPECT_EQ(group, lines + 1);
    EXPECT_EQ(std::string(report.groups.Element(group).name.View()), "Nowa");

    rect bounds;
    // The top of 0 comes from "d" and the bottom of 700 from "c", as 300 + 400.
    ASSERT_EQ(manager.GetGroupBoundingRect(lines, bounds), 1);
    const auto corners = [](const rect& r) {
        return std::vector<int>{r.GetLeft(), r.GetTop(), r.GetRight(), r.GetBottom()};
    };
    // The page is 21000 wide with margins of 1000: "a" from 1200, "d" ending 1000 left of the right
    // margin, "c" lowest.
    EXPECT_EQ(corners(bounds), (std::vector<int>{1200, 0, 19000, 700}));
    EXPECT_EQ(manager.GetGroupBoundingRect(group, bounds), 0) << "no cells";

    // Holds the positions expected after the move, not the present ones.
    std::vector<std::vector<int>> before;
    for (int i = 0; i <= fromRight; ++i) {
        std::int32_t l, t, w, h;
        manager.GetCellRealPos(i, l, t, w, h);
        before.push_back({l + 300, t + 50, w, h});
    }
    // "b" hangs on "a" and has to move by 300 once, not by 600 with its neighbour's shift added.
    // For "d" the stored left must shrink by 300, because it counts from the right margin.
    EXPECT_EQ(manager.MoveDominosInGroup(lines, 300, 50), 3) << "three chains";
    for (int i = 0; i <= fromRight; ++i) {
        std::int32_t l, t, w, h;
        manager.GetCellRealPos(i, l, t, w, h);
        EXPECT_EQ((std::vector<int>{l, t, w, h}), before[static_cast<std::size_t>(i)]) << i;
    }

    EXPECT_EQ(manager.CopyCellsBetweenGroups(lines, group), 4);
    EXPECT_EQ(manager.FindFirstCellInGroup(group), 4);
    // Positions count within the group from 0: two cells from position 1 are "b" and "c", which
    // leaves 2 originals and 4 copies.
    EXPECT_EQ(manager.DeleteCellsInGroup(lines, 1, 2), 2);
    ASSERT_EQ(report.cells.GetElementsNo(), 6);
    EXPECT_EQ(std::string(report.cells.Element(0).GetExpr().View()), "a");
    EXPECT_EQ(std::string(report.cells.Element(1).GetExpr().View()), "d");
    EXPECT_EQ(manager.DeleteCellsInGroup(lines, 5, 1), 0) << "past the group's cells";
    EXPECT_EQ(manager.DeleteCellsInGroup(7, 0, 1), 0) << "no such group";
}

// Editing a definition is the extended manager's part: the general manager offers none of it,
// and the manager reports derive from has both.
template <class Manager>
concept EditsDefinitions = requires(Manager& manager, const rGroup& group) {
    manager.AddGroup(group);
    manager.FindTableByName(ov_string());
    manager.CopyCellsBetweenGroups(0, 1);
};

TEST(ReportEditing, OnlyTheExtendedManagerEdits)
{
    // Checked at compile time, so a wrong class hierarchy stops the build rather than failing the
    // run.
    static_assert(!EditsDefinitions<CCustomReportManager>);
    static_assert(EditsDefinitions<CExtReportManager>);
    static_assert(std::derived_from<CExtReportManager, CCustomReportManager>);
    static_assert(std::derived_from<CReportManager, CExtReportManager>);
}

TEST(ReportManagerBasics, FontTextsEndCodesAndLoading)
{
    CReportManager manager;
    CXTextCell cell(0);
    // The first number sets the size: 16 * 72 / 96 = 12. The face name is the fourteenth field,
    // and a text of three fields is refused with 0.
    EXPECT_EQ(manager.SetCellFont(cell, "-16;0;0;0;700;1;0;0;238;3;2;1;34;Times New Roman"), 1);
    EXPECT_EQ(cell.GetFontSize(), 12);
    EXPECT_EQ(cell.GetFontAttrFlag(0xF), 3u);
    EXPECT_EQ(std::string(cell.GetFontName().View()), "Times New Roman");
    EXPECT_EQ(manager.SetCellFont(cell, "11;0;0"), 0);

    EXPECT_EQ(std::string(CReportManager::ParseEndString("10,10,10").View()), "\n\n\n");
    // Codes are decimal and split at commas: the space is skipped, "x" is not a number and 300
    // fits no single byte, so just 13 and 10 remain.
    EXPECT_EQ(std::string(CReportManager::ParseEndString("13, 10,x,300").View()), "\r\n");

    EXPECT_EQ(manager.LoadReport("/nie/ma/takiego/pliku.hdr"), 0);
    EXPECT_FALSE(manager.GetLoadError().empty());
}

} // namespace
