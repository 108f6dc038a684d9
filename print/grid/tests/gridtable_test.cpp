// The rows of a list printout as the report reads them: "p<n>" is the text column n shows, read
// back by the column's data type.

#include "fakegrid.h"
#include "platform/base/error.h"
#include "print/grid/gridtable.h"
#include "print/grid/gridview.h"
#include "report/core/ov_date.h"

#include <QtCore/QFile>
#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace qx;
using namespace qx::print;
using report::ov_variant;

namespace {

// A grid whose every column shows one fixed text, its currency edit showing " EUR".
class ShownTexts : public FakeGrid {
public:
    explicit ShownTexts(std::vector<std::string> texts)
        : FakeGrid(std::vector<FakeColumn>(texts.size(), FakeColumn("", 10, 0)), ClientRows(2)), texts(std::move(texts))
    {
    }
    std::string DisplayText(ado::Recordset&, int c) const override { return texts[static_cast<std::size_t>(c - 1)]; }
    std::string CurrencyEditText(int) const override { return " EUR"; }

    std::vector<std::string> texts;
};

std::string Shown(const ov_variant& value)
{
    switch (value.GetType()) {
    case ov_variant::vtEmpty: return "empty";
    case ov_variant::vtLong: return "integer " + std::to_string(static_cast<long>(value));
    case ov_variant::vtString: return "text " + std::string(static_cast<report::ov_string>(value).View());
    case ov_variant::vtNumber: return "number " + std::to_string(static_cast<report::ov_number>(value).GetNumber());
    case ov_variant::vtDate: {
        const report::ov_date date = static_cast<report::ov_date>(value);
        char text[64];
        std::snprintf(text, sizeof text, "date %04d-%02d-%02d %02d:%02d", date.GetYear(), date.GetMonth() + 1,
                      date.GetDay(), date.GetHour(), date.GetMinute());
        return text;
    }
    default: return "type " + std::to_string(value.GetType());
    }
}

} // namespace

TEST(GridTable, ColumnsReadWhatTheGridShowsByTheirType)
{
    const struct Case {
        int dataType;
        const char* shown;
        const char* value;
    } cases[] = {
        {ado::adInteger, "1 234", "text 1 234"},
        {ado::adBigInt, "7", "text 7"},
        {ado::adBoolean, "Tak", "text Tak"},
        {ado::adVarChar, "Apteka „Pod Orłem”", "text Apteka „Pod Orłem”"},
        {ado::adDouble, "2.5", "number 25000"},
        {ado::adCurrency, "1 234,50", "number 12345000"},
        {ado::adCurrency, "12,50 EUR", "number 125000"},
        {ado::adNumeric, " EUR", "empty"},
        {ado::adCurrency, "", "empty"},
        {ado::adCurrency, "dużo EUR", "empty"},
        {ado::adDBTimeStamp, "01.12.2026 09:30:45", "date 2026-12-01 09:30"},
        {ado::adDate, "nie data", "empty"},
        {ado::adGUID, "{00000000-0000-0000-0000-000000000000}", "empty"},
    };
    std::vector<std::string> texts;
    std::vector<PRINT_GRID_COL_INFO> columns(1);
    for (const Case& c : cases) {
        texts.push_back(c.shown);
        columns.emplace_back().m_nDataType = c.dataType;
    }
    ShownTexts grid(texts);
    CVelRpGridTable table;
    table.SetGrid(&grid, grid.rs, 1, &columns);
    ASSERT_EQ(table.GoTop(), 0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "p" + std::to_string(i + 1);
        EXPECT_EQ(Shown(table.GetFieldValue(name.c_str())), cases[i].value) << cases[i].dataType << " " << cases[i].shown;
    }
}

// Columns past the fortieth have no field of the template and read as empty, however many the grid has.
TEST(GridTable, ColumnsOutsideOneToFortyReadEmpty)
{
    ShownTexts grid(std::vector<std::string>(41, "x"));
    std::vector<PRINT_GRID_COL_INFO> columns(42);
    for (auto& column : columns)
        column.m_nDataType = ado::adVarChar;
    CVelRpGridTable table;
    table.SetGrid(&grid, grid.rs, 1, &columns);
    table.GoTop();
    EXPECT_EQ(Shown(table.GetFieldValue("p40")), "text x");
    for (const char* name : {"p41", "p0", "p-1"})
        EXPECT_EQ(Shown(table.GetFieldValue(name)), "empty") << name;
    EXPECT_EQ(Shown(table.GetFieldNoValue(41)), "empty");
    EXPECT_EQ(Shown(table.GetFieldNoValue(0)), "empty");
}

// A list sorted by its recordset prints in the grid's order: each row's cells and its record's
// fields come from the same record the grid shows on that row.
TEST(GridTable, RowsOfASortedListComeInTheGridsOrder)
{
    auto grid = std::make_shared<FakeGrid>(ClientColumns(), ClientRows(4));
    grid->rs->setSort("kh_Ilosc DESC");
    CVelRpGridView view(grid);
    std::vector<PRINT_GRID_COL_INFO> columns(5);
    columns[2].m_nDataType = ado::adInteger;
    CVelRpGridTable table;
    table.SetGrid(grid.get(), view.RecordsetCopy(), 1, &columns);
    std::vector<std::string> shown;
    std::vector<std::string> fields;
    for (int code = table.GoTop(); code == 0; code = table.Skip(1)) {
        shown.push_back(Shown(table.GetFieldValue("p2")));
        fields.push_back(Shown(table.GetFieldValue("kh_Ilosc")));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"text 4", "text 3", "text 2", "text 1"}));
    EXPECT_EQ(fields, (std::vector<std::string>{"integer 4", "integer 3", "integer 2", "integer 1"}));
}

// The recordset's errors reach the report, and a table without a recordset has none to read.
TEST(GridTable, RecordsetErrorsReachTheReport)
{
    ShownTexts grid({"x"});
    std::vector<PRINT_GRID_COL_INFO> columns(2);
    CVelRpGridTable none;
    none.SetGrid(&grid, nullptr, 1, &columns);
    try {
        none.IsEOF();
        ADD_FAILURE() << "a table without a recordset";
    } catch (const base::Error& error) {
        EXPECT_EQ(error.hr(), E_POINTER);
    }
    CVelRpGridTable table;
    table.SetGrid(&grid, grid.rs, 1, &columns);
    ASSERT_EQ(table.GoTop(), 0);
    grid.rs->close();
    EXPECT_THROW(table.IsEOF(), base::Error);
    EXPECT_THROW(table.GetFieldValue("kh_Nazwa"), base::Error);
}

namespace {

// A host that finds the library's entry point by its bare name gets the library's pictures.
TEST(GridPrintEntry, InitialisationIsFoundByItsBareName)
{
    auto* init = reinterpret_cast<void (*)()>(::dlsym(RTLD_DEFAULT, "InitGridDll"));
    ASSERT_NE(init, nullptr);
    init();
    EXPECT_TRUE(QFile::exists(":/mirrel/8162"));
    EXPECT_TRUE(QFile::exists(":/mirrel/15574"));
}

} // namespace
