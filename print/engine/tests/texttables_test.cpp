/*
 * Checks the sources that feed text lines and a constant record to reports. Containers take their
 * lines from a text or a Qt item model, a CVelRpTextTable walks such a container as if its lines
 * were records, and a built-in table offers one record of zeros. Moves answer with a state number
 * and the field calls read the current line, so the order of the moves matters. The last two tests
 * go through a whole report and through the library's start functions.
 */
#include "print/engine/texttables.h"

#include <QtGui/QStandardItemModel>

#include <gtest/gtest.h>

using namespace qx::print;
using qx::report::ov_number;
using qx::report::ov_string;
using qx::report::ov_variant;

namespace {

std::vector<std::string> Lines(const CVelRpTextContainer& container)
{
    std::vector<std::string> lines;
    for (int i = 0; i < container.Size(); ++i)
        lines.push_back(container.GetAt(i));
    return lines;
}

// The cast makes a temporary ov_string; the characters are copied into a std::string before it
// ends.
std::string Text(const ov_variant& value)
{
    return std::string(static_cast<ov_string>(value).View());
}

TEST(TextCollection, AddTextCutsAtLineFeeds)
{
    // A line feed at the end opens no further line: ab, cd and a last line feed give 2, and an
    // empty text gives 0. A carriage return stays in its line.
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"ab\ncd\n", {"ab", "cd"}},
        {"ab\n\ncd", {"ab", "", "cd"}},
        {"a\r\nb", {"a\r", "b"}},
    };
    for (const auto& c : cases) {
        CVelRpStringCollection lines;
        EXPECT_EQ(lines.AddText(c.text), static_cast<int>(c.lines.size())) << c.text;
        EXPECT_EQ(Lines(lines), c.lines) << c.text;
    }
}

TEST(TextCollection, IndexesOutsideTheLinesChangeNothing)
{
    CVelRpStringCollection lines;
    lines.Add("a");
    lines.SetAt(5, "x");
    lines.RemoveAt(-1);
    // An insert past the end still takes effect: it appends, so b becomes the second line.
    lines.InsertAt(9, "b");
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(lines.GetAt(7), "");
    EXPECT_EQ(lines.GetRawAt(7), nullptr);
}

TEST(ModelContainers, ListAndTreeLines)
{
    QStandardItemModel list(3, 3);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            list.setItem(row, column, new QStandardItem(QString("r%1c%2").arg(row).arg(column)));
    // LoadItems(2) takes the first two of the three columns and puts the separator after both, so
    // a line also ends with it.
    CVelRpListCtrlContainer semicolons(&list, ";");
    semicolons.LoadItems(2);
    EXPECT_EQ(Lines(semicolons), (std::vector<std::string>{"r0c0;r0c1;", "r1c0;r1c1;", "r2c0;r2c1;"}));
    CVelRpListCtrlContainer joined(&list, "");
    joined.LoadItems(2);
    EXPECT_EQ(joined.GetAt(0), "r0c0r0c1");

    QStandardItemModel tree;
    auto* klienci = new QStandardItem("Klienci");
    auto* kowalski = new QStandardItem("Kowalski");
    kowalski->appendRow(new QStandardItem("Faktura 1"));
    klienci->appendRow(kowalski);
    tree.appendRow(klienci);
    tree.appendRow(new QStandardItem("Dostawcy"));
    // The constructor loads the lines itself. A blank line precedes each top-level item, and
    // deeper items are indented further before their dash.
    CVelRpTreeCtrlContainer lines(&tree, 1, 0, 0);
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{"", "Klienci", "   -   Kowalski", "          -   Faktura 1", "",
                                                      "Dostawcy"}));
}

TEST(ModelContainers, DeepTreesStopAtTheLevelLimit)
{
    QStandardItemModel tree;
    QStandardItem* parent = tree.invisibleRootItem();
    for (int level = 0; level < 300; ++level) {
        auto* item = new QStandardItem(QString::number(level));
        parent->appendRow(item);
        parent = item;
    }
    CVelRpTreeCtrlContainer lines(&tree, 0, 0, 0);
    EXPECT_EQ(lines.Size(), CVelRpTreeCtrlContainer::kMaxLevels);
}

TEST(TextTable, WalksTheLines)
{
    CVelRpStringCollection lines;
    lines.AddText("jeden\ndwa\ntrzy\n");
    CVelRpTextTable table(&lines, false);
    EXPECT_EQ(table.GoTop(), 0);
    EXPECT_EQ(Text(table.GetFieldValue("cokolwiek")), "jeden");
    // Skip answers 0 while it lands on a line: jeden to dwa, dwa to trzy. The third step leaves
    // the last line and answers 2.
    EXPECT_EQ(table.Skip(1), 0);
    EXPECT_EQ(table.Skip(1), 0);
    EXPECT_EQ(table.Skip(1), 2);
    EXPECT_EQ(table.RecNo(0), 2);
    EXPECT_EQ(table.GetFieldNoValue(0).GetType(), ov_variant::vtEmpty) << "no line is current";
    // Line positions are zero-based indexes plus 2000, so 2001 is dwa. This keeps them apart from
    // 1 and 2, which stand for before the first and after the last line.
    EXPECT_EQ(table.Go(2001), 0);
    EXPECT_EQ(Text(table.GetFieldNoValue(0)), "dwa");
    EXPECT_EQ(table.GetFieldNoValue(1).GetType(), ov_variant::vtEmpty);
    const long position = table.RecNo(0);
    table.Skip(1);
    table.Go(position);
    EXPECT_EQ(Text(table.GetFieldNoValue(0)), "dwa");
    EXPECT_EQ(table.Go(1), 1) << "1 is no line of a text table";
    EXPECT_TRUE(table.IsBOF());

    CVelRpStringCollection empty;
    CVelRpTextTable none(&empty, false);
    // Without lines both ends hold at once, so a loop testing IsEOF ends before its first read.
    EXPECT_EQ(none.GoTop(), 1);
    EXPECT_TRUE(none.IsBOF());
    EXPECT_TRUE(none.IsEOF());
}

TEST(TextTable, OwnsItsContainerOnlyWhenTold)
{
    auto* owned = new CVelRpStringCollection;
    owned->Add("x");
    { CVelRpTextTable table(owned, true); } // the table deletes it; a leak checker would say otherwise
    CVelRpStringCollection kept;
    kept.Add("y");
    { CVelRpTextTable table(&kept, false); }
    EXPECT_EQ(kept.GetAt(0), "y");
}

// A copy stands where the original stood, over the same lines, with the same owner flag; a container
// that copies own together is destroyed once, by the last of them.
TEST(TextTable, CopiesCarryEveryMember)
{
    // Counts destructions in an int that outlives it. The table deletes through a base pointer,
    // which reaches this destructor because the base's is virtual.
    struct Counted : CVelRpStringCollection {
        explicit Counted(int& destroyed) : destroyed(destroyed) {}
        ~Counted() override { ++destroyed; }
        int& destroyed;
    };
    int destroyed = 0;
    auto* lines = new Counted(destroyed);
    lines->AddText("jeden\ndwa\n");
    {
        CVelRpTextTable original(lines, true);
        original.GoTop();
        original.Skip(1);
        CVelRpTextTable copy(original);
        CVelRpStringCollection other;
        CVelRpTextTable assigned(&other, false);
        // Assignment replaces a container that assigned did not own; other is on the stack and
        // must not be deleted here.
        assigned = original;
        for (CVelRpTextTable* table : {&copy, &assigned}) {
            EXPECT_EQ(table->GetData(), lines);
            EXPECT_TRUE(table->DeleteDataOnDestroy());
            EXPECT_EQ(table->RecNo(0), 2001);
            EXPECT_EQ(Text(table->GetFieldNoValue(0)), "dwa");
        }
    }
    // Three tables with the owner flag have gone by now, and a delete by each would count 3.
    EXPECT_EQ(destroyed, 1);

    CVelRpST_OneRecord record;
    record.Skip(1);
    CVelRpST_OneRecord copy(record);
    CVelRpST_OneRecord assigned;
    assigned = record;
    EXPECT_TRUE(copy.IsEOF());
    EXPECT_TRUE(assigned.IsEOF());
}

TEST(OneRecordTable, OneRecordOfZeros)
{
    qx::report::CCustomDataTable* table = dbOpen(1, "VelRpST_OneRecord", 0, "");
    ASSERT_NE(table, nullptr);
    // OpenTable answers 1 for success, the reverse of GoTop and Skip, where 0 means a record is
    // current.
    EXPECT_EQ(table->OpenTable(0, "VelRpST_OneRecord", 0, "", 0, nullptr, nullptr), 1);
    EXPECT_EQ(table->OpenTable(0, "Inna", 0, "", 0, nullptr, nullptr), 0);
    EXPECT_EQ(table->GoTop(), 0);
    EXPECT_EQ(static_cast<ov_number>(table->GetFieldValue("X")), ov_number(0L));
    EXPECT_EQ(table->Skip(-1), 2) << "any skip moves forward";
    EXPECT_TRUE(table->IsEOF());
    EXPECT_EQ(static_cast<ov_number>(table->GetFieldValue("X")), ov_number(0L));
    EXPECT_EQ(table->CloseTable(0), 1); // deletes itself

    // The name must match in case, and a first argument of 0 also yields no table.
    EXPECT_EQ(dbOpen(1, "velrpst_onerecord", 0, ""), nullptr);
    EXPECT_EQ(dbOpen(0, "VelRpST_OneRecord", 0, ""), nullptr);
}

} // namespace

#include "print/engine/velrpreport.h"
#include "report/runtime/page_settings.h"

namespace {

// A report that declares the table with the engine as its driver reads one record of zeros.
TEST(OneRecordTable, ServesTheReportsThatDeclareIt)
{
    using namespace qx::report;
    CVelRpReport report;
    CReport& definition = report.GetReport();
    rVariable table;
    table.kind = 40;
    table.database.tableName = "VelRpST_OneRecord";
    table.database.source = "x";
    table.database.driver = kDriverLibrary;
    definition.variables.Insert(table, -1);
    rGroup group;
    // The group runs over the table's records; with one record it prints once, hence the one cell
    // expected on the page.
    GroupTable(group) = "VelRpST_OneRecord";
    group.height = 500;
    definition.groups.Insert(group, -1);
    CXTextCell cell(0);
    // The field is declared nowhere and reads as 0, so 0 + 5 is printed as 5,00.
    cell.SetExpr("{VelRpST_OneRecord.cokolwiek + 5}");
    cell.SetXTab(xTabLineStart);
    cell.SetYTab(yTabNewLine);
    definition.cells.Insert(cell, -1);
    definition.CheckReport();
    ASSERT_EQ(report.OnPreparePrinting(), 0);
    ASSERT_EQ(report.OnGenerate(), 0);
    const StoredPage* page = report.GetCustomPaper()->GetStoredPage(0);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->cells.size(), 1u);
    EXPECT_EQ(std::string(page->cells[0].text.View()), "5,00");
}

} // namespace

#include <QtCore/QFile>

#include <dlfcn.h>

namespace {

// A program that finds the library's entry points by name: the plain C one by its bare name.
TEST(LibraryInitialisation, EntryPointsAddTheResources)
{
    // dlsym looks for the unmangled name, so this works as long as InitVelRpDll keeps C linkage
    // and stays exported.
    auto* init = reinterpret_cast<void (*)()>(::dlsym(RTLD_DEFAULT, "InitVelRpDll"));
    ASSERT_NE(init, nullptr);
    init();
    qx::print::InitRpDll();
    EXPECT_TRUE(QFile::exists(":/pressan/8004/small"));
}

} // namespace
