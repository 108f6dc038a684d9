// The list's SELECT and its sum row, as text and as run on a database of Polish tasks.

#include "controls/grid/tests/tasklist.h"
#include "platform/ado/recordset.h"
#include "platform/ado/value_compare.h"

#include "platform/com/error_info.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qx::controls {
namespace {

using namespace testing;

// kListCases is built from this string and the next before main, and the initialisers of one file
// run from top to bottom, so both must stay above it. The LEFT JOIN keeps a task that has no
// matching performer in the list.
const std::string kFrom = " FROM qzd__Zadanie AS Zadanie LEFT JOIN qpd_Uzytkownik AS Wykonawca ON "
                          "Zadanie.qzd_IdWykonawcy=Wykonawca.quz_Id";
const std::string kFields = "SELECT Zadanie.qzd_Id,Zadanie.qzd_Tytul,Wykonawca.quz_Nazwisko||' '||Wykonawca.quz_Imie AS "
                            "qzd_Wykonawca";

// One row of the table: setup changes a fresh task configuration, includeHidden goes to MakeSQL,
// and sql must match to the letter. Empty ids mean that the statement has no ORDER BY, so the
// order of its rows is not defined and just their number is checked.
struct ListCase {
    const char* name;
    std::function<void(CMapCustGridCfg&)> setup;
    bool includeHidden;
    std::string sql;
    std::vector<int> ids; // the rows in the order the database gives them
};

void sortBy(CMapCustGridCfg& cfg, TaskColumn column, bool ascending)
{
    cfg.SetSortColumnID(column);
    cfg.SetAscending(ascending);
}

// An empty setup already sorts by title, as the first case shows. The key follows the sort column
// as a tie-breaker and stays ascending under DESC. An expression column is sorted by its result
// name, not by repeating the expression.
const std::vector<ListCase> kListCases{
    {"sorted by a field ascending", [](auto&) {}, false, kFields + kFrom + " ORDER BY Zadanie.qzd_Tytul,Zadanie.qzd_Id",
     {4, 3, 6, 5, 1, 2}},
    {"sorted by a field descending", [](auto& c) { sortBy(c, kTitle, false); }, false,
     kFields + kFrom + " ORDER BY Zadanie.qzd_Tytul DESC,Zadanie.qzd_Id", {2, 1, 5, 6, 3, 4}},
    {"sorted by an expression's own text descending", [](auto& c) { sortBy(c, kPerformer, false); }, false,
     kFields + kFrom + " ORDER BY qzd_Wykonawca DESC,Zadanie.qzd_Id", {3, 4, 1, 2, 5, 6}},
    {"an explicit descending text stands as it is",
     [](auto& c) {
         // With descending order the third argument becomes the whole ORDER BY: neither DESC nor
         // the key is added to it, so the ids simply run from 6 down to 1.
         c.SetOrderBySection(kTitle, "Zadanie.qzd_Tytul", "Zadanie.qzd_Id DESC");
         sortBy(c, kTitle, false);
     },
     false, kFields + kFrom + " ORDER BY Zadanie.qzd_Id DESC", {6, 5, 4, 3, 2, 1}},
    {"rows equal in the sort column in the order of their key",
     [](auto& c) {
         // The status is hidden by default and a hidden column sorts nothing, so it has to be
         // shown first. In 3, 1, 5, 2, 4, 6 the ids fall only where the status changes; among
         // equal statuses they rise.
         c.SetVisible(kStatus, 1);
         sortBy(c, kStatus, false);
     },
     false, kFields + ",Zadanie.qzd_Status" + kFrom + " ORDER BY Zadanie.qzd_Status DESC,Zadanie.qzd_Id",
     {3, 1, 5, 2, 4, 6}},
    {"a hidden sort column sorts nothing", [](auto& c) { c.SetVisible(kTitle, 0); }, false,
     "SELECT Zadanie.qzd_Id,Wykonawca.quz_Nazwisko||' '||Wykonawca.quz_Imie AS qzd_Wykonawca" + kFrom, {}},
    {"an unknown sort column sorts nothing", [](auto& c) { c.SetSortColumnID(99); }, false, kFields + kFrom, {}},
    {"hidden columns the user may show, on request", [](auto&) {}, true,
     kFields + ",Zadanie.qzd_Kwota,Zadanie.qzd_Status" + kFrom + " ORDER BY Zadanie.qzd_Tytul,Zadanie.qzd_Id", {4, 3, 6, 5, 1, 2}},
    {"a joined table's condition lets rows without a joined row pass",
     [](auto& c) { c.SetTableWhere(1, "Wykonawca.quz_Status"); }, false,
     kFields + kFrom + " WHERE ((quz_Id is NULL) OR (Wykonawca.quz_Status)) ORDER BY Zadanie.qzd_Tytul,Zadanie.qzd_Id",
     {4, 3, 5, 1}},
    {"conditions in order, each one whole",
     [](auto& c) {
         // AND binds tighter than OR. Without its own parentheses the filter would split, and row
         // 6 would pass without the test of its amount, while row 1 could return past the table's
         // condition.
         c.SetTableWhere(0, "Zadanie.qzd_Id <> 1");
         c.SetFilterWhere("Zadanie.qzd_Id = 6 OR Zadanie.qzd_Id = 1");
         c.SetUserWhere("Zadanie.qzd_Kwota < 100");
     },
     false,
     kFields + kFrom +
         " WHERE (Zadanie.qzd_Id <> 1) AND (Zadanie.qzd_Id = 6 OR Zadanie.qzd_Id = 1) AND (Zadanie.qzd_Kwota < 100)"
         " ORDER BY Zadanie.qzd_Tytul,Zadanie.qzd_Id",
     {6}},
};

// One database of tasks for every case: the statements only read it.
class ListSql : public ::testing::TestWithParam<ListCase> {
protected:
    // The fixture object is new for each case, so the database they share has to be static. It is
    // created here and not at start-up, so that it exists just when a case of this suite runs.
    static void SetUpTestSuite()
    {
        database_ = new ado::testing::TestDatabase;
        createTaskTables(*database_);
    }
    static void TearDownTestSuite()
    {
        delete database_;
        database_ = nullptr;
    }

    static ado::testing::TestDatabase* database_;
};

ado::testing::TestDatabase* ListSql::database_ = nullptr;

TEST_P(ListSql, TextAndRows)
{
    const ListCase& test = GetParam();
    CMapCustGridCfg cfg = taskConfiguration();
    test.setup(cfg);
    std::string sql;
    ASSERT_EQ(cfg.MakeSQL(sql, test.includeHidden), S_OK);
    EXPECT_EQ(sql, test.sql);
    // Making the text settles the conditions set before it, so even the cases that set a filter
    // report no pending change here.
    EXPECT_EQ(cfg.IsSQLChanged(), 0);

    const auto rows = database_->connect()->execute(sql);
    // Column 0 is the task's key in each expected SELECT, which lets one loop read the ids
    // whatever else a case shows.
    std::vector<int> ids;
    for (; !rows->eof(); rows->moveNext())
        ids.push_back(rows->fields()[0].value().get<VT_I4>());
    if (!test.ids.empty())
        EXPECT_EQ(ids, test.ids);
    else
        EXPECT_EQ(ids.size(), 6u);
}

// Tests are named by index, because the names in the table hold spaces and apostrophes, which a
// test name may not contain.
INSTANTIATE_TEST_SUITE_P(Tasks, ListSql, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ListSqlModel, HidingTheSortColumnClearsIt)
{
    CMapCustGridCfg cfg = taskConfiguration();
    cfg.SetVisible(kTitle, 0);
    std::string sql;
    ASSERT_EQ(cfg.MakeSQL(sql, false), S_OK);
    EXPECT_EQ(cfg.GetSortColumnID(), 0);
}

TEST(ListSqlModel, FailuresLeaveTheTextAlone)
{
    // A marker that has to survive the three failing calls below, all of which are given this same
    // string.
    std::string sql = "przed";
    CMapCustGridCfg noTables(&kTaskList, kTaskColumns.data(), 5, nullptr, 0);
    // Error info belongs to the thread, so whatever an earlier call left is cleared first;
    // otherwise the check below could find a foreign message.
    com::setErrorInfo(nullptr);
    EXPECT_EQ(noTables.MakeSQL(sql, false), E_FAIL);
    EXPECT_EQ(noTables.MakeCalcSQL(sql), E_FAIL);
    EXPECT_FALSE(com::takeErrorInfo()) << "a bare E_FAIL";

    CMapCustGridCfg unnamed = taskConfiguration();
    // With no sort text and no result name, nothing is left by which ORDER BY could name this
    // expression. GetColumnInfo takes a position and the setters take a column ID; the pointer
    // leads into the model, so clearing the name reaches MakeSQL.
    unnamed.SetOrderBySection(kPerformer, nullptr, nullptr);
    CVelColInfoCustImpl* performer = unnamed.GetColumnInfo(2);
    performer->strResultName.clear();
    unnamed.SetSortColumnID(kPerformer);
    EXPECT_EQ(unnamed.MakeSQL(sql, false), E_FAIL);
    EXPECT_EQ(sql, "przed");
    EXPECT_FALSE(com::takeErrorInfo());
}

TEST(ListSqlModel, OnlyANewConditionAsksForANewQuery)
{
    CMapCustGridCfg cfg = taskConfiguration();
    std::string sql;
    cfg.SetFilterWhere("Zadanie.qzd_Status = 1");
    cfg.MakeSQL(sql, false);
    cfg.SetFilterWhere("Zadanie.qzd_Status = 1");
    // Conditions are compared by value: the same filter again, or null where no user condition was
    // set, is no change.
    cfg.SetUserWhere(nullptr);
    EXPECT_EQ(cfg.IsSQLChanged(), 0);
    // This condition goes into the sum row alone, so the list need not be queried again for it.
    cfg.SetCalcUserWhere("Zadanie.qzd_Status = 2");
    EXPECT_EQ(cfg.IsSQLChanged(), 0);
    cfg.SetUserWhere("Zadanie.qzd_Status = 2");
    EXPECT_EQ(cfg.IsSQLChanged(), 1);
}

// The database sorts text as the client compares it, so a find on the client lands where the list is.
TEST(ListSqlModel, ClientOrderIsTheDatabaseOrder)
{
    ado::testing::TestDatabase database;
    createTaskTables(database);
    const auto rows = database.connect()->execute("SELECT qzd_Tytul FROM qzd__Zadanie ORDER BY qzd_Tytul");
    std::vector<std::string> titles;
    for (; !rows->eof(); rows->moveNext())
        titles.push_back(rows->fields()[0].value().toText());
    EXPECT_TRUE(std::is_sorted(titles.begin(), titles.end(),
                               [](const auto& a, const auto& b) { return ado::compareText(a, b) < 0; }));
    // Plain byte order must fail on the same titles. If it passed, the data would not tell the two
    // comparisons apart and the check above would prove nothing.
    EXPECT_FALSE(std::is_sorted(titles.begin(), titles.end()));
}

TEST(SumSql, SumsOfShownColumnsOnly)
{
    CMapCustGridCfg cfg = taskConfiguration();
    // Both columns are hidden by default and would have no sum. A shown amount is added up, while
    // a shown status gives its maximum; the remaining columns hold their place as NULL.
    cfg.SetVisible(kAmount, 1);
    cfg.SetVisible(kStatus, 1);
    std::string sql;
    ASSERT_EQ(cfg.MakeCalcSQL(sql), S_OK);
    EXPECT_EQ(sql, "SELECT  NULL AS Zadanie_qzd_Id, NULL AS Zadanie_qzd_Tytul, NULL AS Wykonawca_UserDef,"
                   " CAST(COALESCE(SUM(Zadanie.qzd_Kwota),0) AS numeric(19,4)) AS SUMOF_Zadanie_qzd_Kwota,"
                   " COALESCE(MAX(Zadanie.qzd_Status),0) AS SUMOF_Zadanie_qzd_Status" +
                       kFrom);

    ado::testing::TestDatabase database;
    createTaskTables(database);
    auto connection = database.connect();
    auto sums = connection->execute(sql);
    // VT_CY counts ten-thousandths, so 4382500 is 438.25. The cast to numeric(19,4) gives the sum
    // the same four decimal places.
    EXPECT_EQ(sums->fields()["SUMOF_Zadanie_qzd_Kwota"].value().get<VT_CY>().tenThousandths(), 4382500);
    EXPECT_EQ(sums->fields()["SUMOF_Zadanie_qzd_Status"].value().get<VT_I4>(), 3);

    // Every condition of the list and those of the sums alone; an empty list sums to zero.
    cfg.SetUserWhere("Zadanie.qzd_Status = 1");
    cfg.SetCalcUserWhere("Zadanie.qzd_Kwota > 100");
    ASSERT_EQ(cfg.MakeCalcSQL(sql), S_OK);
    EXPECT_TRUE(sql.ends_with(" WHERE (Zadanie.qzd_Status = 1) AND (Zadanie.qzd_Kwota > 100)")) << sql;
    sums = connection->execute(sql);
    // No task meets both conditions. SUM and MAX over no rows are NULL, and COALESCE turns that
    // into the 0 expected here.
    EXPECT_EQ(sums->fields()["SUMOF_Zadanie_qzd_Kwota"].value().get<VT_CY>().tenThousandths(), 0);
    EXPECT_EQ(sums->fields()["SUMOF_Zadanie_qzd_Status"].value().toText(), "0") << "a maximum of nothing is 0 too";
}

} // namespace
} // namespace qx::controls
