/*
 * Checks the validation and lookup code of CReport on small reports built in memory: the run marks
 * left in cells, the declaration texts made from variables, the comparison of relation keys, and
 * the searches for groups and cells. AddCell and AddVariable append to the report's lists, and the
 * order of their calls matters, because runs, the table a column belongs to and the expected
 * indexes all follow from it. Each test builds its own reports, so nothing carries over between
 * them.
 */
#include "report/core/report.h"
#include "report_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qx::report;

namespace {

void AddCell(CReport& report, int group, int visible = 1, std::uint32_t tab = 0, const char* alias = "")
{
    CXTextCell cell(group);
    cell.visible = visible;
    cell.tab = tab;
    cell.alias = alias;
    report.cells.Insert(cell, -1);
}

void AddVariable(CReport& report, int kind, const char* name, const char* type = "", const char* source = "")
{
    rVariable variable;
    variable.kind = kind;
    variable.database.tableName = name;
    // An empty source falls back to the name, which is why table T without a source is declared
    // with "source T".
    variable.database.source = *source ? source : name;
    variable.database.typeName = type;
    report.variables.Insert(variable, -1);
}

std::vector<std::string> Declarations(const CReport& report)
{
    std::vector<std::string> texts;
    // The bounds come from the list itself, since not every list of a report starts at 0:
    // databases and variables start at 1.
    for (int i = report.declarations.GetFirstIndex(); i <= report.declarations.GetLastIndex(); ++i)
        texts.push_back(Text(report.declarations.Element(i)));
    return texts;
}

} // namespace

TEST(ReportCheck, MarksRunsByVisibleCells)
{
    // In the tab word 0x10000 marks the first cell of a run, 0x20000 the last, and both together a
    // run of one. Hidden cells do not count: the second cell loses its marks, and the first, now
    // alone in group 1, keeps 0x30000. The group's flags drop from 0x20001 to 1.
    CReport report;
    AddCell(report, 1, 1, 0x30000);
    AddCell(report, 1, 0, 0x30000);
    AddCell(report, 2);
    rGroup group;
    group.optionFlags = 2;
    group.flags = 0x20001;
    report.groups.Insert(group, -1);
    EXPECT_EQ(report.CheckReport(), 0);
    EXPECT_EQ(report.cells.Element(0).tab, 0x30000u);
    EXPECT_EQ(report.cells.Element(1).tab, 0u);
    EXPECT_EQ(report.cells.Element(2).tab, 0x30000u);
    EXPECT_EQ(report.groups.Element(0).flags, 1);

    // Marks of an earlier check go where the cells no longer stand at a run's end.
    CReport moved;
    AddCell(moved, 1, 1, 0x20000);
    AddCell(moved, 1, 1, 0x10000);
    AddCell(moved, 2, 1, 0x20000);
    AddCell(moved, 2, 0, 0x30000);
    moved.CheckReport();
    EXPECT_EQ(moved.cells.Element(0).tab, 0x10000u);
    EXPECT_EQ(moved.cells.Element(1).tab, 0x20000u);
    EXPECT_EQ(moved.cells.Element(2).tab, 0x30000u);
    EXPECT_EQ(moved.cells.Element(3).tab, 0u);

    // Even without cells the check rebuilds the declarations: the old text "stare" is replaced,
    // not kept beside the new one.
    CReport empty;
    empty.declarations.Insert(ov_string("stare"), -1);
    AddVariable(empty, 40, "T");
    empty.CheckReport();
    EXPECT_EQ(Declarations(empty), (std::vector<std::string>{"{declare table T ()  source T}"}));
}

TEST(ReportCheck, Declarations)
{
    // Kinds 40, 50 and 60 each open a declaration, and the variables after them belong to it until
    // the next one opens. Kinds 10 and 14 add columns, kind 15 adds parameters, and kind 7 leaves
    // no text. An empty type is written as string, and the parameters part is left out when there
    // are none, as for U.
    CReport report;
    AddVariable(report, 40, "T", "", "S");
    AddVariable(report, 10, "A");
    AddVariable(report, 14, "B", "Double");
    AddVariable(report, 15, "P");
    AddVariable(report, 60, "U");
    AddVariable(report, 50, "V", "", "select");
    AddVariable(report, 10, "C");
    AddVariable(report, 15, "Q", "Long");
    AddVariable(report, 15, "R");
    AddVariable(report, 7, "skipped");
    report.BuildDbDeclarations();
    EXPECT_EQ(Declarations(report),
              (std::vector<std::string>{
                  "{declare table T (\"A\" as string, \"B\" as Double)  parameters (\"P\" as string) source S}",
                  "{declare table U ()  source U}",
                  "{declare table V (\"C\" as string)  parameters (\"Q\" as Long, \"R\" as string) source select}",
              }));
}

TEST(ReportCheck, RelationKeys)
{
    struct Case {
        const char *key1, *key2;
        bool agree;
    };
    // Text between the braces' groups is ignored and the second key may have more parts than the
    // first, but not fewer. Keys without braces must match in letter case too.
    for (const Case& c : {Case{"{a}x{b}", "{a}{b}{c}", true}, Case{"{a}{c}", "{a}{b}", false},
                          Case{"k", "k", true}, Case{"k", "K", false}, Case{"{a}{b}", "{a}", false}}) {
        CReport report;
        rDBInfo first;
        // The first database's keys differ on purpose: they must not affect the answer, which
        // depends on the second database alone.
        first.key1 = "{nie}";
        first.key2 = "{porównywana}";
        report.databases.Insert(first, -1);
        rDBInfo second;
        second.key1 = c.key1;
        second.key2 = c.key2;
        report.databases.Insert(second, -1);
        int index = -1;
        EXPECT_EQ(report.CheckRelationsValidation(index), c.agree ? 1 : 0) << c.key1 << " / " << c.key2;
        if (!c.agree) {
            // Databases are numbered from 1, so the second one is reported as 2.
            EXPECT_EQ(index, 2);
        }
    }
    CReport none;
    int index = -1;
    EXPECT_EQ(none.CheckRelationsValidation(index), 1);
}

TEST(ReportModel, FindGroupAndCell)
{
    CReport report;
    for (const char* name : {"Nagłówek", "Dane"}) {
        rGroup group;
        group.name = name;
        report.groups.Insert(group, -1);
    }
    EXPECT_EQ(report.FindGroup(1, "Dane"), 1);
    // The name exists, but a first argument of 2 does not find it.
    EXPECT_EQ(report.FindGroup(2, "Dane"), -1);
    EXPECT_EQ(report.FindGroup(1, "Brak"), -1);

    AddCell(report, 1, 1, 0, "a");    // 0
    AddCell(report, 1, 1, 1);         // 1: continues the line
    AddCell(report, 0, 1, 256);       // 2: below, no horizontal code
    AddCell(report, 1, 1, 2, "a");    // 3
    AddCell(report, 14383);           // 4: a special group id of an old report
    struct Case {
        int kind;
        const char* name;
        int index;
        int expected;
    };
    // Kind 3 with "Dane", which is group 1, gives cell 0; kind 4 gives cell 1, although cell 3 has
    // the same group. Kind 12 counts the cells with an alias from 0, so the second "a" is cell 3.
    // A name without a match and the unknown kind 99 give -1.
    const Case cases[] = {
        {1, "", 1, 0},       {2, "", 1, 1},       {1, "", 7, -1},      {3, "Dane", 0, 0},
        {4, "Dane", 0, 1},   {3, "Brak", 0, -1},  {10, "", 2, 0},      {10, "", 3, 3},
        {11, "", 1, 2},      {11, "", 0, -1},     {12, "a", 0, 0},     {12, "a", 1, 3},
        {12, "b", 0, -1},    {99, "", 0, -1},     {11, "", 3, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report.FindCell(c.kind, ov_string(c.name), c.index), c.expected)
            << "kind " << c.kind << " index " << c.index;
}
