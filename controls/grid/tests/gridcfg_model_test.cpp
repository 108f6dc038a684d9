// The configuration model: taking the plug-in's records, the column orders, lookups, the sort check,
// columns made from a recordset, copies and the filter operators.

#include "controls/grid/formatenum.h"
#include "controls/grid/tests/tasklist.h"
#include "platform/ado/error.h"
#include "platform/ado/recordset.h"
#include "platform/ui/styles.h"
#include "platform/ui/window.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

#include <vector>

namespace qx::controls {
namespace {

using namespace testing;

// Starts from a zeroed record, so a field not set here is 0 or null. Every column gets the same
// field name, "pole", which leaves the id as the only thing that tells two of them apart.
CVelColInfo plainColumn(std::int32_t id, std::int32_t allowShow, std::int32_t visible, std::int32_t force = 0)
{
    CVelColInfo column{};
    column.bForceInSQL = force;
    column.bAllowShow = allowShow;
    column.bAllowSort = 1;
    column.bVisible = visible;
    column.szField = "pole";
    column.nColumnID = id;
    return column;
}

TEST(GridCfgModel, ColumnsWithoutIdAreNumberedAfterTheColumnBefore)
{
    // Id 0 means "number me". With nothing before it the first column gets 1 and the second 2, the
    // third keeps its own 7, and the last counts on from there to 8 instead of taking its place,
    // 4.
    const std::array columns{plainColumn(0, 1, 1), plainColumn(0, 1, 1), plainColumn(7, 1, 1), plainColumn(0, 1, 1)};
    CMapCustGridCfg cfg(&kTaskList, columns.data(), 4, kTaskTables.data(), 2);
    std::vector<std::int32_t> ids;
    for (const auto& column : cfg.columns())
        ids.push_back(column.nColumnID);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 7, 8}));
}

TEST(GridCfgModel, VersionZeroIsOneAndRecordsTakeTheListsVersion)
{
    CVelListInfo list = kTaskList;
    CMapCustGridCfg cfg(&list, kTaskColumns.data(), 5, kTaskTables.data(), 2);
    EXPECT_EQ(cfg.GetGridVersion(), 1u);
    EXPECT_EQ(cfg.listInfo().nVersion, 1);

    list.nVersion = 4;
    // A copy, so that one column can carry its own version. Column 0 has none and takes the list's
    // 4, column 1 keeps its 2; the tables follow the same rule.
    std::array columns{kTaskColumns[0], kTaskColumns[1]};
    columns[1].nVersion = 2;
    cfg = CMapCustGridCfg(&list, columns.data(), 2, kTaskTables.data(), 2);
    EXPECT_EQ(cfg.GetGridVersion(), 4u);
    EXPECT_EQ(cfg.columns()[0].nVersion, 4);
    EXPECT_EQ(cfg.columns()[1].nVersion, 2);
    EXPECT_EQ(cfg.tables()[1].nVersion, 4);

    // The version is signed in the record and unsigned when read back, so -1 comes out as 2^32 -
    // 1. It is not treated like the zero that becomes 1.
    list.nVersion = -1;
    cfg = CMapCustGridCfg(&list, columns.data(), 2, kTaskTables.data(), 2);
    EXPECT_EQ(cfg.GetGridVersion(), 4294967295u) << "a negative version keeps its 32-bit pattern";
}

TEST(GridCfgModel, AForcedColumnNobodyMayShowIsQueriedButNotOrdered)
{
    CMapCustGridCfg cfg = taskConfiguration();
    // Id (forced, never shown), Tytuł and Wykonawca shown, Kwota and Status hidden.
    EXPECT_EQ(cfg.GetColumnsCount(), 3u);
    // Two orders are kept. columnOrder holds the indexes a user may choose from, hidden ones
    // included, and visibleOrder only those on show. Index 0 is in neither, yet it is counted in
    // the 3 above because the query needs it.
    EXPECT_EQ(cfg.columnOrder(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(cfg.visibleOrder(), (std::vector<int>{1, 2}));
    EXPECT_EQ(cfg.GetMaxVisibleColumns(), 2);

    // Pairs of column index and expected field number. Hidden columns 3 and 4 answer 2, the number
    // last reached by the queried columns before them, so a result of 0 or more does not prove
    // that the column is in the query. Only an index outside the columns gives -1.
    const std::vector<std::pair<int, long>> fields{{-1, -1}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, -1}};
    for (const auto& [index, field] : fields)
        EXPECT_EQ(cfg.GetFieldFromIndex(index), field) << "column " << index;

    // Here the argument is a place among the visible columns and the result a column index. The 0
    // for a place beyond the end is also the index of the Id column, so callers must check the
    // place themselves.
    EXPECT_EQ(cfg.GetIndexFromColWoH(0), 1);
    EXPECT_EQ(cfg.GetIndexFromColWoH(1), 2);
    EXPECT_EQ(cfg.GetIndexFromColWoH(2), 0) << "beyond the visible columns";
    EXPECT_EQ(cfg.GetColFromColumnIdWoH(kPerformer), 1u);
    // A known but hidden column and an unknown id give the same answer: -1 turned into an unsigned
    // long, the largest value of that type. Compare with the cast, not with a test for less than
    // zero.
    EXPECT_EQ(cfg.GetColFromColumnIdWoH(kAmount), static_cast<unsigned long>(-1));
    EXPECT_EQ(cfg.GetColFromColumnIdWoH(99), static_cast<unsigned long>(-1));
    EXPECT_EQ(cfg.GetColumnIndexFromColumnID(kStatus), 4);
    // Index 0 again stands for "not found" as well as for the first column.
    EXPECT_EQ(cfg.GetColumnIndexFromColumnID(99), 0);

    int index = -1;
    // The return value tells whether a column was found and the index comes back through the
    // second argument. Read the index only after a 1; for the miss below only the return value is
    // checked.
    EXPECT_EQ(cfg.GetVisibleColIndex(2, index), 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(cfg.GetVisibleColIndex(0, index), 1) << "the first column, not shown, matches 0";
    EXPECT_EQ(index, 0);
    EXPECT_EQ(cfg.GetVisibleColIndex(3, index), 0);

    EXPECT_EQ(cfg.GetColCaption(4), "S");
    EXPECT_EQ(cfg.GetColCaption(1), "Tytuł");
    EXPECT_EQ(cfg.GetColCaption(9), "");
}

TEST(GridCfgModel, SortMovesToTheFirstShownSortableColumn)
{
    // One row per situation: the sort column to start from, what is hidden or made unsortable,
    // then the expected return value and sort column. A changed of 1 means VerifySortInfo had to
    // replace the column, even if only by 0, no sorting.
    struct Case {
        const char* name;
        std::int32_t sortColumn;
        std::vector<TaskColumn> hidden;
        std::vector<TaskColumn> unsortable;
        int changed;
        long sortAfter;
    };
    // The replacement must be both shown and sortable. With kAmount hidden and kTitle unsortable
    // the search passes over kTitle and stops at kPerformer; in the last row neither shown column
    // qualifies and the sort ends at 0.
    const std::vector<Case> cases{
        {"shown column stays", kTitle, {}, {}, 0, kTitle},
        {"no sort column", 0, {}, {}, 0, 0},
        {"hidden column: the first shown", kTitle, {kTitle}, {}, 1, kPerformer},
        {"unknown column: the first shown", 99, {}, {}, 1, kTitle},
        {"first shown is unsortable", kAmount, {}, {kTitle}, 1, kPerformer},
        {"nothing sortable is shown", kTitle, {kTitle}, {kPerformer}, 1, 0},
    };
    for (const Case& test : cases) {
        CMapCustGridCfg cfg = taskConfiguration();
        cfg.SetSortColumnID(test.sortColumn);
        for (const TaskColumn column : test.hidden)
            cfg.SetVisible(column, 0);
        for (const TaskColumn column : test.unsortable)
            cfg.SetAllowSort(column, 0);
        std::vector<int> order;
        std::vector<int> visible;
        // Reading the flags out and applying them again rebuilds visibleOrder from the visibility
        // just set. It has to come before VerifySortInfo, which is to judge the columns as they
        // are now shown.
        cfg.FillColumnsTranslationsArrays(order, visible);
        cfg.ApplyColumnTranslation(order, visible);
        EXPECT_EQ(cfg.VerifySortInfo(), test.changed) << test.name;
        EXPECT_EQ(cfg.GetSortColumnID(), test.sortAfter) << test.name;
    }
}

TEST(GridCfgModel, TheUsersOrderAndVisibility)
{
    CMapCustGridCfg cfg = taskConfiguration();
    // The two lists are read in pairs: an index and whether it is shown. Of the four flagged 1,
    // index 9 is no column and 0 may not be shown, so only 4 and 1 become visible; 2 is hidden by
    // its own flag.
    cfg.ApplyColumnTranslation({4, 2, 1, 9, 0}, {1, 0, 1, 1, 1});
    EXPECT_EQ(cfg.columnOrder(), (std::vector<int>{4, 2, 1, 9, 0})) << "the order is kept as given";
    EXPECT_EQ(cfg.visibleOrder(), (std::vector<int>{4, 1}));
    EXPECT_FALSE(cfg.columns()[2].bVisible);

    std::vector<int> order;
    std::vector<int> visible;
    cfg.FillColumnsTranslationsArrays(order, visible);
    EXPECT_EQ(order, (std::vector<int>{4, 2, 1})) << "no index outside the columns or never shown";
    EXPECT_EQ(visible, (std::vector<int>{1, 0, 1}));

    // Taking the permission away removes index 4 from the order, and granting it adds index 3,
    // missing until now, at the end. The entries 9 and 0 stay where they were.
    cfg.SetAllowShow(kStatus, 0);
    cfg.SetAllowShow(kAmount, 1);
    EXPECT_EQ(cfg.columnOrder(), (std::vector<int>{2, 1, 9, 0, 3}));

    // The box follows columnOrder without 9 and 0, which leaves 2, 1 and 3. Each item keeps its
    // column index under Qt::UserRole, because its row says nothing about which column it is.
    QListWidget list;
    cfg.FillAwaiableColumnsCheckListBox(&list);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), "Wykonawca");
    EXPECT_EQ(list.item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list.item(1)->data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(list.item(1)->checkState(), Qt::Checked);
}

TEST(GridCfgModel, ShowingAndHidingByPlace)
{
    CMapCustGridCfg cfg = taskConfiguration();
    cfg.ApplyColumnTranslation({1, 2, 3, 4}, {1, 0, 1, 1});
    ASSERT_EQ(cfg.visibleOrder(), (std::vector<int>{1, 3, 4}));

    // The first argument is the place, the second the column index: column 2 goes to place 1,
    // between 1 and 3.
    cfg.ShowColumn(1, 2);
    EXPECT_EQ(cfg.visibleOrder(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(cfg.columns()[2].bVisible);
    // A place past the end means the end. Column 1 is taken out of its old place first, so the
    // list keeps its length of four.
    cfg.ShowColumn(99, 1);
    EXPECT_EQ(cfg.visibleOrder(), (std::vector<int>{2, 3, 4, 1})) << "a shown column moves, never doubles";
    cfg.ShowColumn(0, 9);
    EXPECT_EQ(cfg.visibleOrder(), (std::vector<int>{2, 3, 4, 1})) << "9 is no column";

    // HideColumn takes a place, not a column index: place 1 holds column 3. With three columns
    // left, 3 is one past the last place and, like -1, changes nothing.
    cfg.HideColumn(1);
    EXPECT_EQ(cfg.visibleOrder(), (std::vector<int>{2, 4, 1}));
    EXPECT_FALSE(cfg.columns()[3].bVisible);
    cfg.HideColumn(3);
    cfg.HideColumn(-1);
    EXPECT_EQ(cfg.visibleOrder(), (std::vector<int>{2, 4, 1}));

    // ShowColumn does not look at the permission to show, unlike SetVisible and
    // ApplyColumnTranslation, which both leave column 0 hidden.
    cfg.ShowColumn(0, 0);
    EXPECT_EQ(cfg.visibleOrder(), (std::vector<int>{0, 2, 4, 1})) << "shown as asked, as any column";
    EXPECT_TRUE(cfg.columns()[0].bVisible);
}

TEST(GridCfgModel, SettersOfAnUnknownIdChangeNothing)
{
    CMapCustGridCfg cfg = taskConfiguration();
    // Must be a copy. A reference would be compared with itself after the setters and the test
    // could not fail.
    const std::vector<CVelColInfoCustImpl> before = cfg.columns();
    cfg.SetDBFieldName(99, "1; DROP TABLE qzd__Zadanie");
    cfg.SetVisible(99, 0);
    cfg.SetAllowShow(99, 0);
    cfg.SetAllowSort(99, 0);
    cfg.SetOrderBySection(99, "x", "y");
    cfg.ChangeDefColCaption(99, "Inna");
    EXPECT_EQ(cfg.columns(), before);
    EXPECT_EQ(cfg.SetTableWhere(7, "1=1"), E_INVALIDARG);
    EXPECT_TRUE(cfg.tables()[0].strCondition.empty());

    cfg.SetVisible(kId, 1);
    EXPECT_FALSE(cfg.columns()[0].bVisible) << "a column nobody may show stays hidden";
}

TEST(GridCfgModel, TakingRecords)
{
    // The records below are copies of this one with an id and the fields under test changed, so a
    // difference in strFormat comes from the cell type or the value text.
    CVelColInfo choices = plainColumn(1, 1, 1);
    choices.nCellType = vftChoiceList;
    choices.szValueText = "Tak\nNie";
    CVelColInfo emptyChoices = choices;
    emptyChoices.nColumnID = 2;
    emptyChoices.szValueText = nullptr;
    CVelColInfo text = choices;
    text.nColumnID = 3;
    text.nCellType = vftText;
    CVelColInfo combo = choices;
    combo.nColumnID = 4;
    combo.nCellType = vftComboBox;
    combo.szValueText = "E0\tmiesięczny\n1\troczny\n2\tkwartalny";
    CVelColInfo enumerated = combo;
    enumerated.nColumnID = 5;
    enumerated.nCellType = vftText;
    enumerated.szValueText = "M1\tA\n2\tB";
    const std::array columns{choices, emptyChoices, text, combo, enumerated};
    CMapCustGridCfg cfg(&kTaskList, columns.data(), 5, kTaskTables.data(), 2);
    // The choice list gains a line end after "Nie". A null text stays empty and does not become a
    // single blank line, and the plain text column keeps the same input unchanged.
    EXPECT_EQ(cfg.columns()[0].strFormat, "Tak\nNie\n");
    EXPECT_EQ(cfg.columns()[1].strFormat, "");
    EXPECT_EQ(cfg.columns()[2].strFormat, "Tak\nNie");
    // Only a choice list gets its last line ended; a value list behind "E" or "M" is taken as given.
    EXPECT_EQ(cfg.columns()[3].strFormat, "E0\tmiesięczny\n1\troczny\n2\tkwartalny");
    EXPECT_EQ(cfg.columns()[4].strFormat, "M1\tA\n2\tB");

    // A failed SetList keeps the list it had, whereas a failed SetColumns still empties the
    // columns and both orders. After an E_FAIL from SetColumns the old columns cannot be relied
    // on.
    EXPECT_EQ(cfg.SetList(nullptr), E_FAIL);
    EXPECT_EQ(cfg.listInfo().strListName, "Zadania");
    EXPECT_EQ(cfg.SetColumns(nullptr, 1), E_FAIL);
    EXPECT_TRUE(cfg.columns().empty());
    EXPECT_TRUE(cfg.columnOrder().empty() && cfg.visibleOrder().empty()) << "no order names a column that is gone";
    EXPECT_EQ(cfg.SetTables(kTaskTables.data(), -1), E_FAIL);
    // The insert position may be at most the current number of columns. In the empty model 1 is
    // refused and 0 accepted; after that 1 is the end and works.
    EXPECT_EQ(cfg.InsertColumn(1, &text), E_FAIL);
    EXPECT_EQ(cfg.InsertColumn(0, &text), S_OK);
    EXPECT_EQ(cfg.InsertColumn(1, nullptr), S_OK) << "a column without a record keeps its defaults";
    ASSERT_EQ(cfg.columns().size(), 2u);
    EXPECT_EQ(cfg.columns()[1].strDBField, "");
    EXPECT_TRUE(cfg.visibleOrder().empty()) << "an insert leaves the orders to InitArrayIndexFromCol";

    cfg.IgnoreForcePresentInSQL(1);
    // The count limits what is read: only the first three of the five records are taken. All three
    // are shown and none is forced.
    cfg.SetColumns(columns.data(), 3);
    EXPECT_EQ(cfg.GetColumnsCount(), 3u);
}

TEST(GridCfgModel, ListSettings)
{
    CMapCustGridCfg cfg = taskConfiguration();
    cfg.SetAllowMultiSelMode(1);
    cfg.SetMultiSel(1);
    // Withdrawing the permission also ends the multiple selection that was switched on while it
    // was allowed.
    cfg.SetAllowMultiSelMode(0);
    EXPECT_EQ(cfg.IsMultiSelMode(), 0);

    // The number is stored even while columns stretch, but reads as 0 until stretching is off;
    // then the 2 set here appears without being set again.
    cfg.SetFrozenColCount(2);
    EXPECT_EQ(cfg.GetFrozenColCount(), 0) << "columns stretch";
    cfg.SetAutoStretchColumns(0);
    EXPECT_EQ(cfg.GetFrozenColCount(), 2);
    EXPECT_EQ(cfg.ConvertFrozenColNumberToColumnPosition(), 2u);
    EXPECT_EQ(cfg.IsStrikeOutActive(), 0);
}

TEST(GridCfgModel, CloneCopiesEverythingButTheFilter)
{
    CMapCustGridCfg source = taskConfiguration();
    source.SetUserWhere("Zadanie.qzd_Status = 1");
    source.SetCalcUserWhere("Zadanie.qzd_Kwota > 0");
    source.SetFilterWhere("Zadanie.qzd_Id = 2");
    // Reverses the order the configuration starts with, {1, 2}, so that {2, 1} in the copy can
    // only have come from the source.
    source.ApplyColumnTranslation({2, 1}, {1, 1});
    source.SetRowHeight(25);

    CMapCustGridCfg copy;
    copy.Clone(&source);
    EXPECT_EQ(copy.columns(), source.columns());
    EXPECT_EQ(copy.tables(), source.tables());
    EXPECT_EQ(copy.visibleOrder(), (std::vector<int>{2, 1}));
    EXPECT_EQ(copy.GetRowHeight(), 25);
    std::string where;
    copy.GetUserWhere(where);
    EXPECT_EQ(where, "Zadanie.qzd_Status = 1");
    copy.GetCalcUserWhere(where);
    EXPECT_EQ(where, "Zadanie.qzd_Kwota > 0");
    EXPECT_EQ(copy.filterWhere(), "");
}

TEST(GridCfgModel, ColumnsFromARecordset)
{
    ado::testing::TestDatabase database;
    auto connection = database.connect();
    // The query needs no tables: the casts alone give each field the type and length from which
    // the column is made. Text of length 255 gets a width of 200, while length 30 is kept as 30.
    auto rs = connection->execute(
        "SELECT 1.5::numeric(19,4) AS kwota, 'x'::varchar(255) AS nazwa, current_date AS dzien, 'a'::varchar(30) AS kod");
    CMapCustGridCfg cfg;
    cfg.GenerateDefaultColumnsInfo(rs);
    ASSERT_EQ(cfg.columns().size(), 4u);
    const CVelColInfoCustImpl& amount = cfg.columns()[0];
    EXPECT_EQ(amount.nColumnID, 1);
    EXPECT_EQ(amount.nCellType, vftAmount);
    EXPECT_EQ(amount.strFormat, "2");
    EXPECT_EQ(amount.nWidth, 10);
    EXPECT_EQ(amount.nRowAlign, vaRight);
    EXPECT_EQ(amount.nSumFunction, vsfSum);
    EXPECT_TRUE(amount.bSummable && amount.bForceInSQL && amount.bVisible);
    EXPECT_EQ(amount.strDBField, "kwota");
    EXPECT_EQ(cfg.columns()[1].nWidth, 200);
    EXPECT_EQ(cfg.columns()[1].nCellType, vftText);
    EXPECT_EQ(cfg.columns()[2].strFormat, "%Y-%m-%d");
    EXPECT_EQ(cfg.columns()[3].nWidth, 30);
    EXPECT_EQ(cfg.visibleOrder(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(GridCfgModel, FieldTypesFromTheListOrTheDatabase)
{
    // Declared first and so destroyed last, after the connection and recordset that use it. The
    // tables must exist before the generated query is run.
    ado::testing::TestDatabase database;
    createTaskTables(database);
    auto connection = database.connect();
    CMapCustGridCfg cfg = taskConfiguration();
    std::string sql;
    cfg.MakeSQL(sql, false);
    RecordsetPtr rs = connection->execute(sql);

    ado::DataTypeEnum type = ado::adEmpty;
    long size = 0;
    // The second argument decides whether the database may be asked. Column 2 is shown, so its
    // field is in the recordset and 0 is enough. Column 3 is hidden and not selected: 1 finds its
    // type in the database, 0 ends in an exception.
    EXPECT_EQ(cfg.GetFieldType(2, 0, connection, rs, type, size), S_OK) << "an expression by its name";
    EXPECT_EQ(type, ado::adLongVarChar);
    EXPECT_EQ(cfg.GetFieldType(3, 1, connection, rs, type, size), S_OK) << "a hidden column asks the database";
    EXPECT_EQ(type, ado::adCurrency);
    EXPECT_THROW(cfg.GetFieldType(3, 0, connection, rs, type, size), ado::DbException);
    RecordsetPtr none;
    EXPECT_EQ(cfg.GetFieldType(1, 1, connection, none, type, size), E_POINTER) << "no list to look in is an error";
}

TEST(FilterOperators, ByFieldKind)
{
    CMapCustGridCfg cfg;
    std::string captions;
    std::string ids;
    // Captions and ids come back as two texts with one entry per line, matched by position.
    // Amounts have seven operators, 10 to 16, and the last caption carries a trailing space.
    cfg.FillOperatorsListChoiceList(vftAmount, captions, ids);
    EXPECT_EQ(ids, "10\n11\n12\n13\n14\n15\n16");
    EXPECT_TRUE(captions.ends_with("\nzakres ")) << captions;

    // The same two strings are reused from call to call, so each fill must replace what they hold.
    // A kind without operators has to leave both empty, not keep the previous result.
    for (const VelFieldType kind : {vftCheck, vftChoice, vftChoiceList}) {
        cfg.FillOperatorsListChoiceList(kind, captions, ids);
        EXPECT_EQ(captions, "równe\nróżne");
        EXPECT_EQ(ids, "10\n11");
    }
    cfg.FillOperatorsListChoiceList(static_cast<VelFieldType>(9), captions, ids);
    EXPECT_TRUE(captions.empty() && ids.empty());

    QComboBox combo;
    // An old entry to be cleared: with it left in, the count would be 11 and the last operator
    // would not be at row 9.
    combo.addItem("stare");
    cfg.FillOperatorsListComboBox(vftText, &combo);
    ASSERT_EQ(combo.count(), 10);
    EXPECT_EQ(combo.itemText(9), "zawiera");
    EXPECT_EQ(combo.itemData(9).toInt(), 19);
    cfg.FillOperatorsListComboBox(static_cast<VelFieldType>(-1), &combo);
    EXPECT_EQ(combo.count(), 0);

    // A sorted box keeps its order: each operator goes to its place, its id with it.
    QComboBox sorted;
    // Adds the sort bit to the style the box already has, before it is filled. Sorting by caption
    // moves id 14 to the front, so an id stored by counting rows would land on the wrong operator.
    ui::setWindowStyle(&sorted, ui::windowStyle(&sorted) | CBS_SORT);
    cfg.FillOperatorsListComboBox(vftDate, &sorted);
    ASSERT_EQ(sorted.count(), 7);
    EXPECT_EQ(sorted.itemText(0), "mniejsze lub równe");
    EXPECT_EQ(sorted.itemData(0).toInt(), 14);
    EXPECT_EQ(sorted.itemText(6), "zakres");
    EXPECT_EQ(sorted.itemData(6).toInt(), 16);
}

} // namespace
} // namespace qx::controls
