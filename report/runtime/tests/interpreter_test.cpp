/*
 * Runs script text through CBasicInterpreter and checks the variables, printed cell text and
 * errors that come out. The fixture ties one interpreter to a FakeHost, which supplies fields and
 * the page number and records table declarations. Variables live on in the interpreter between
 * calls, so a test declares them in one program, changes them in the next and reads them back
 * through GetVariable. Errors arrive as thrown basic_exeption objects, which ErrorOf turns into a
 * code and a comment to compare.
 */
#include "report/core/exeption.h"
#include "report/runtime/interpreter.h"
#include "report/runtime/script_sections.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace qx::report;

namespace {

// One table "Grid" whose fields come from a map; the current row is set by the test.
class FakeHost : public CScriptHost {
public:
    std::map<std::string, ov_variant> row;
    std::vector<std::string> declarations;
    int page = 1;

    bool FieldValue(std::string_view table, std::string_view field, ov_variant& value) override
    {
        // False means the table is unknown and surfaces as error 17, as for Brak.pole. A field
        // missing from Grid still succeeds with an empty value, which is why "{Grid.brak}x" prints
        // just "x".
        if (table != "Grid")
            return false;
        auto found = row.find(std::string(field));
        value = found != row.end() ? found->second : ov_variant();
        return true;
    }
    void DeclareTable(std::string_view declaration) override { declarations.emplace_back(declaration); }
    int PageNumber() const override { return page; }
};

class InterpreterTest : public ::testing::Test {
protected:
    void SetUp() override { interpreter.SetHost(&host); }

    std::string Var(const char* name)
    {
        ov_variant value;
        EXPECT_TRUE(interpreter.GetVariable(name, value)) << name;
        return PlainText(value);
    }
    unsigned short Type(const char* name)
    {
        ov_variant value;
        interpreter.GetVariable(name, value);
        return value.GetType();
    }
    // The engine code of the error a call throws, and its comment.
    template <class Call> std::pair<unsigned, std::string> ErrorOf(Call call)
    {
        try {
            call();
        } catch (const basic_exeption& error) {
            return {error.GetError(nullptr), std::string(error.GetErrComment().View())};
        }
        return {0, ""};
    }

    FakeHost host;
    CBasicInterpreter interpreter;
};

// The init program the report writes from its variables: declarations, literals of each kind and
// a text whose quotes become Chr (34).
TEST_F(InterpreterTest, RunsTheVariableSectionsTheReportWrites)
{
    interpreter.RunProgram("{\r\n"
                           "Dim s As String\r\n"
                           "s = \"a\" + Chr (34) + \"b\" + Chr (34) + \"\"\r\n"
                           "Dim c As Currency\r\n"
                           "c = 12.5000\r\n"
                           "Dim d As Date\r\n"
                           "d = 2024.01.31\r\n"
                           "Dim x As Double\r\n"
                           "x = 2.5\r\n"
                           "Dim big As Double\r\n"
                           "big = 1.5e+06 + 2.5e-03\r\n"
                           "Dim n As Integer\r\n"
                           "n = 42\r\n"
                           "Dim b As Integer\r\n"
                           "b = 0x0A\r\n"
                           "Dim t As Integer\r\n"
                           "t = TRUE\r\n"
                           "}\r\n"
                           "{\r\n"
                           "g_nPagesTotal = 7\r\n"
                           "}\r\n");
    EXPECT_EQ(Var("s"), "a\"b\"");
    EXPECT_EQ(Type("c"), ov_variant::vtCurrency);
    EXPECT_EQ(Var("c"), "12.5");
    ov_variant date;
    interpreter.GetVariable("d", date);
    EXPECT_EQ(static_cast<ov_date>(date).GetYear(), 2024);
    // Months count from 0 and days from 1, so January 31 reads as 0 and 31.
    EXPECT_EQ(static_cast<ov_date>(date).GetMonth(), 0);
    EXPECT_EQ(static_cast<ov_date>(date).GetDay(), 31);
    EXPECT_EQ(Var("x"), "2.5");
    EXPECT_EQ(Var("big"), "1500000.0025") << "%g writes exponents";
    EXPECT_EQ(Var("n"), "42");
    EXPECT_EQ(Var("b"), "10");
    EXPECT_EQ(Var("t"), "-1");
    EXPECT_EQ(Var("g_nPagesTotal"), "7") << "assigning declares";
}

// The record and sum-group programs of a grid printout: sums, minimum, average and folding.
TEST_F(InterpreterTest, RunsTheGridSumPrograms)
{
    interpreter.RunProgram("{\r\nDim g_cellVal As Currency\r\nDim g_sumPage(40) As Currency\r\n"
                           "Dim g_sumTable(40) As Currency\r\nDim g_countPage As Integer\r\n"
                           "Dim g_countTable As Integer\r\nDim ZERO_CUR As Currency\r\n}\r\n");
    // Slot 3 sums p3, slot 5 sums the products, slot 4 keeps the least p4 and slot 2 counts rows.
    // g_countPage has to rise last: while it is 0, the first row's p4 is taken as the minimum
    // whatever slot 4 holds. Raised earlier, the comparison 0 > 2 would fail and the minimum would
    // stay at 0.
    const std::string record =
        "\r\n{\r\n"
        "g_cellVal=AnythingToCurrency(Grid.p3); g_sumPage(3)=g_sumPage(3)+g_cellVal;\r\n\r\n"
        "g_cellVal=AnythingToCurrency(Grid.p3)*AnythingToCurrency(Grid.p4); g_sumPage(5)=g_sumPage(5)+g_cellVal;\r\n\r\n"
        "g_cellVal=AnythingToCurrency(Grid.p4); if( g_countPage=0 or g_sumPage(4)>g_cellVal) then "
        "g_sumPage(4)=g_cellVal endif;\r\n\r\n"
        "g_sumPage(2)=g_sumPage(2)+1;\r\n\r\n"
        "g_countPage=g_countPage+1;\r\n"
        "\r\n}";
    // Decimal commas and a space between thousands must be read as numbers: 12.50 + 1000.25 + 7 =
    // 1019.75 for slot 3, and 25 + 500.125 + 21 = 546.125 for slot 5.
    const struct {
        const char* p3;
        const char* p4;
    } rows[] = {{"12,50", "2"}, {"1 000,25", "0,5"}, {"7", "3"}};
    for (const auto& row : rows) {
        host.row["p3"] = row.p3; // the grid gives displayed text
        host.row["p4"] = row.p4;
        interpreter.RunProgram(record);
    }
    EXPECT_EQ(Var("g_countPage"), "3");
    const auto element = [&](const char* array, int i) {
        ov_variant value;
        interpreter.GetVariable(array, value);
        return value[i];
    };
    EXPECT_EQ(PlainText(element("g_sumPage", 3)), "1019.75");
    EXPECT_EQ(element("g_sumPage", 3).GetType(), ov_variant::vtCurrency);
    EXPECT_EQ(PlainText(element("g_sumPage", 5)), "546.125");
    EXPECT_EQ(PlainText(element("g_sumPage", 4)), "0.5") << "the minimum";
    EXPECT_EQ(PlainText(element("g_sumPage", 2)), "3") << "the count";

    // Folds the page's slots into the table's and clears them. The table's count grows in the
    // second block, after the minimum has tested g_countTable=0, so the first page's 0.5 is taken
    // over rather than compared with a starting 0. ZERO_CUR is never assigned and serves as the
    // zero that resets a slot.
    interpreter.RunProgram("\r\n{\r\n"
                           "g_sumTable(3)=g_sumTable(3)+g_sumPage(3); g_sumPage(3)=ZERO_CUR;\r\n"
                           "if(g_countTable=0 or g_sumTable(4)>g_sumPage(4)) then g_sumTable(4)=g_sumPage(4) endif; "
                           "g_sumPage(4)=ZERO_CUR\r\n"
                           "\r\n}\r\n{\r\ng_countTable=g_countTable+g_countPage;g_countPage=0\r\n}\r\n");
    EXPECT_EQ(PlainText(element("g_sumTable", 3)), "1019.75");
    EXPECT_EQ(PlainText(element("g_sumPage", 3)), "0");
    EXPECT_EQ(PlainText(element("g_sumTable", 4)), "0.5");
    EXPECT_EQ(Var("g_countTable"), "3");
    EXPECT_EQ(Var("g_countPage"), "0");

    host.row["p3"] = "8";
    const auto text = [](const ov_variant& v) { return "[" + PlainText(v) + "]"; };
    EXPECT_EQ(interpreter.EvaluateCell("{ g_cellVal=AnythingToCurrency(Grid.p3); g_cellVal; }kg", text), "[8]kg");
    EXPECT_EQ(interpreter.EvaluateCell("{ (g_sumTable(3)+g_sumPage(3)) }", text), "[1019.75]");
}

// Text outside braces prints as it stands, and a braced program gives way to its last value passed
// through the formatter. A program that ends in an assignment prints nothing.
TEST_F(InterpreterTest, CellExpressionsPrintTextAndTheLastValue)
{
    interpreter.RunProgram("Dim g_nStrona As Integer; Dim g_nLp As Integer; g_nLp = 4");
    // The cases share one interpreter and run in order: the second raises g_nStrona from 0 to 1,
    // which the fourth prints. A brace inside quotes does not end the program. The + binds tighter
    // than &, so "a" & 1 + 2 gives a3. Len and Mid count characters rather than bytes, with
    // positions from 1.
    const struct {
        const char* expression;
        const char* printed;
    } cases[] = {
        {"Strona", "Strona"},
        {"{g_nStrona = g_nStrona + 1}ABC", "ABC"},
        {"{g_nLp+1}", "5"},
        {"Str. {g_nStrona}", "Str. 1"},
        {"{\"a}b\"}", "a}b"},
        {"{g_dateWydruk=2024.05.01;g_dateWydruk}", "2024.05.01"},
        {"{IIF(g_nLp > 3, \"duzo\", \"malo\")}", "duzo"},
        {"{Len(\"Łódź\")}/{UCase(\"żółw\")}/{Mid(\"Zażółć\", 3, 2)}", "4/ŻÓŁW/żó"},
        {"{7/2} {7 mod 2} {7 \\ 2} {-3 + 1}", "3.5 1 3 -2"},
        {"{\"a\" & 1 + 2}", "a3"},
        {"{2024.01.31 + 1}", "2024.02.01"},
        {"{PageNo()}", "3"},
        {"{Grid.brak}x", "x"},
    };
    host.page = 3;
    const auto text = [](const ov_variant& v) {
        if (v.GetType() == ov_variant::vtDate) {
            const ov_date d = static_cast<ov_date>(v);
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "%04d.%02d.%02d", d.GetYear(), d.GetMonth() + 1, d.GetDay());
            return std::string(buffer);
        }
        return PlainText(v);
    };
    for (const auto& c : cases)
        EXPECT_EQ(interpreter.EvaluateCell(c.expression, text), c.printed) << c.expression;
    EXPECT_EQ(Var("g_nStrona"), "1") << "the assignment ran once";
}

// A function returns either by assigning to its own name, as Brutto does, or with return, as
// Silnia does. A variable declared in the module is shared with programs run later.
TEST_F(InterpreterTest, FunctionsLoopsAndModules)
{
    interpreter.LoadModule("Kwoty", "Function Brutto(netto, stawka)\n"
                                    "  Brutto = netto * (100 + stawka) / 100\n"
                                    "End Function\n"
                                    "function Silnia(n)\n"
                                    "  if n <= 1 then return 1 endif\n"
                                    "  return n * Silnia(n - 1)\n"
                                    "endfunction\n"
                                    "Dim licznik As Integer\n");
    // The for loop includes its upper bound: 1 + 4 + 7 + 10 = 22. The while loop tests before its
    // body, so k goes 0, 2, 4, 6 and stops there.
    interpreter.RunProgram("{ for i = 1 to 10 step 3: licznik = licznik + i: next\r\n"
                           "  dim k: k = 0: while k < 5: k = k + 2: wend }");
    EXPECT_EQ(Var("licznik"), "22");
    EXPECT_EQ(Var("k"), "6");
    EXPECT_EQ(PlainText(interpreter.Evaluate("{Brutto(100, 23)}")), "123");
    EXPECT_EQ(PlainText(interpreter.Evaluate("Silnia(5)")), "120");
}

// The host gets the declaration as written, double space before source included, without the
// enclosing braces.
TEST_F(InterpreterTest, DeclarationsGoToTheHost)
{
    interpreter.RunProgram("{declare table Grid (\"p1\" as long, \"p2\" as string)  source SELECT 1}");
    ASSERT_EQ(host.declarations.size(), 1u);
    EXPECT_EQ(host.declarations[0], "declare table Grid (\"p1\" as long, \"p2\" as string)  source SELECT 1");
}

// The place is sought within the error's comment, and an empty one checks the code alone. Columns
// count from 1 just after the opening brace: in the first case the line end is character 8.
TEST_F(InterpreterTest, ErrorsNameTheirCodeAndPlace)
{
    const struct {
        const char* program;
        unsigned code;
        const char* place;
    } cases[] = {
        {"{x = 1 +\n}", 21, "'koniec wiersza' (wiersz 1, kolumna 8)"},
        {"{if x = 1 then y = 2}", 20, "'endif'"},
        {"{y = brak + 1}", 6, "'brak' (wiersz 1, kolumna 5)"},
        {"{Dim a(3) As Integer\na(4) = 1}", 10, ""},
        {"{y = 1 / 0}", 19, "dzielenie przez zero"},
        {"{Dim n As Integer\nn = \"abc\"}", 4, "'abc'"},
        {"{y = Brak.pole}", 17, "'Brak'"},
        {"{y = Len(1, 2)}", 14, "'Len'"},
        {"{Dim q As Liczba}", 13, "Liczba"},
        {"{y = 1 # 2}", 21, "'#'"},
        {"{y = \"bez końca}", 20, ""},
        {"x = 1 } {", 21, "poza klamrami"},
        {"{while 1: wend}", 24, "pętla bez końca"},
    };
    // One interpreter takes the cases in turn, so a failed program must leave it able to run the
    // next.
    for (const auto& c : cases) {
        const auto [code, comment] = ErrorOf([&] { interpreter.RunProgram(c.program); });
        EXPECT_EQ(code, c.code) << c.program;
        EXPECT_NE(comment.find(c.place), std::string::npos) << c.program << " -> " << comment;
    }
    EXPECT_EQ(ErrorOf([&] { interpreter.LoadModule("../etc/passwd", ""); }).first, 12u);
    EXPECT_EQ(ErrorOf([&] { interpreter.LoadModule("Brak", ""); }).first, 12u);
}

// LiteralCellText must wrap braces and quotes so that evaluation gives them back: left as it is,
// "{g_nStrona = 1}" would run as an assignment and print nothing.
TEST(ScriptSections, LiteralCellTextPrintsItself)
{
    CBasicInterpreter interpreter;
    for (const char* text : {"Tytuł", "a {b} \"c\" }{", "{g_nStrona = 1}"})
        EXPECT_EQ(interpreter.EvaluateCell(script::LiteralCellText(text), {}), text);
}

} // namespace
