#include "platform/ado/testing/test_database.h"
#include "report/runtime/report_database.h"
#include "report/runtime/report_manager.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

using namespace qx;
using namespace qx::report;

namespace {

rVariable Variable(std::int32_t kind, const char* name, const char* source, const char* type = "")
{
    rVariable variable;
    variable.kind = kind;
    variable.name = name;
    variable.database.tableName = kind == 40 ? name : "";
    variable.database.source = source;
    variable.database.typeName = type;
    return variable;
}

// A table the report only declares is opened from its source on the report's connection, and its
// fields read as the declared types.
TEST(ReportDatabase, DeclaredTablesOpenFromTheirSource)
{
    ado::testing::TestDatabase db;
    db.exec("CREATE TABLE zam (nr text, kwota numeric(19,4));"
            "INSERT INTO zam VALUES ('1', 12.5), ('2', 1000.25);");
    CReportManager manager;
    CCrtPaper paper(400, 400, 10);
    manager.SetCustomPaper(&paper);
    CReport& report = manager.GetReport();
    report = EmptyReport();
    report.variables.Insert(Variable(40, "Zam", "SELECT nr, kwota FROM zam ORDER BY nr"), -1);
    report.variables.Insert(Variable(10, "nr", "nr", "long"), -1);
    report.variables.Insert(Variable(10, "kwota", "kwota", "currency"), -1);
    const int rows = AddGroup(report, "Zamówienia", 0, 500, "Zam");
    const int cell = AddCell(report, rows, "{Zam.nr + 1}: {Zam.kwota}", 0, 0, 8000, 500);
    report.cells.Element(cell).SetNumberFormat("Currency");
    report.CheckReport();
    ASSERT_EQ(report.declarations.GetElementsNo(), 1);

    manager.SetDatabaseHandle(db.connect());
    manager.PrintReport("", "");
    const StoredPage* page = paper.GetStoredPage(0);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->cells.size(), 2u);
    EXPECT_EQ(std::string(page->cells[0].text.View()), "2: 12,50") << "a text column declared long counts";
    EXPECT_EQ(std::string(page->cells[1].text.View()), "3: 1 000,25");

    report.variables.Element(report.variables.GetFirstIndex()).database.source = "SELECT * FROM brak_tabeli";
    report.CheckReport();
    try {
        manager.PrintReport("", "");
        FAIL() << "a source that cannot be opened";
    } catch (const basic_exeption& error) {
        EXPECT_EQ(error.GetError(nullptr), 25u);
        EXPECT_NE(std::string(error.GetErrComment().View()).find("Zam"), std::string::npos);
    }
}

// A table handed in is found by its exact name: sources whose names differ only in letter case
// are two sources.
TEST(ReportDatabase, TablesHandedInGoByTheirExactNames)
{
    CReportManager manager;
    CReportDatabase& database = *manager.GetDatabase();
    RowsTable upper({}), lower({});
    database.SetExtTable(&upper, 0, "0", "Faktury", 0, "0", 0);
    database.SetExtTable(&lower, 0, "0", "faktury", 0, "0", 0);
    EXPECT_EQ(database.Table("Faktury"), &upper);
    EXPECT_EQ(database.Table("faktury"), &lower);
    EXPECT_FALSE(database.IsTable("FAKTURY"));
    database.RemoveExtTable("FAKTURY");
    database.RemoveExtTable("faktury");
    EXPECT_EQ(database.Table("Faktury"), &upper);
    EXPECT_EQ(database.Table("faktury"), nullptr);
}

// A value is read from the table the name stands for at that moment: a table bound anew under the
// name, unbound, or declared in its place after values were read gives its own rows.
TEST(ReportDatabase, ValuesComeFromTheTableTheNameNowStandsFor)
{
    RowsTable first({MakeRow({{"nr", Value("pierwsza")}})});
    RowsTable second({MakeRow({{"nr", Value("druga")}})});
    CReportDatabase database;
    const auto read = [&](const char* table) -> std::string {
        ov_variant value;
        if (!database.FieldValue(table, "nr", value))
            return "(brak)";
        return std::string(static_cast<ov_string>(value).View());
    };
    database.SetExtTable(&first, 0, "", "P", 0, "", 0);
    EXPECT_EQ(read("P"), "pierwsza");
    database.SetExtTable(&second, 0, "", "P", 0, "", 0);
    EXPECT_EQ(read("P"), "druga");
    database.RemoveExtTable("P");
    EXPECT_EQ(read("P"), "(brak)");
    database.SetExtTable(&first, 0, "", "P", 0, "", 0);
    EXPECT_EQ(read("P"), "pierwsza");
    database.RemoveExtTables();
    EXPECT_EQ(read("P"), "(brak)");

    // A declaration read after the values of a bound table converts them to its types.
    RowsTable numbers({MakeRow({{"nr", Value("7")}})});
    database.SetExtTable(&numbers, 0, "", "L", 0, "", 0);
    ov_variant value;
    ASSERT_TRUE(database.FieldValue("L", "nr", value));
    EXPECT_EQ(value.GetType(), ov_variant::vtString);
    database.Declare(TableDeclaration::Parse("declare table L (nr as long) source x"));
    ASSERT_TRUE(database.FieldValue("L", "nr", value));
    EXPECT_NE(value.GetType(), ov_variant::vtString);
}

} // namespace
