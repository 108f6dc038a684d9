// Value-list texts, a recordset's place kept across a scope, the grid's nearest row, the scroll test
// and copies of recordsets in memory.

#include "controls/grid/formatenum.h"
#include "controls/grid/positionguards.h"
#include "controls/grid/recordsetdup.h"
#include "controls/grid/tests/memoryrows.h"
#include "platform/ado/error.h"
#include "platform/ado/testing/test_database.h"

#include <gtest/gtest.h>

#include <memory>

namespace qx::controls {
namespace {

using testing::ids;
using testing::memoryRows;

// Each entry is a number, a tab, a text and a closing line feed. FormatEnum looks for the one
// entry equal to the value, FormatMaskEnum collects the entries whose bits are set in it.
TEST(ValueLists, EnumAndMask)
{
    const std::string list = "1\tKP\n2\tKK\n3\tND\n";
    EXPECT_EQ(FormatEnum(2, list), "KK");
    EXPECT_EQ(FormatEnum(4, list), "");
    EXPECT_EQ(FormatEnum(3, "1\tKP\n3\tND"), "") << "a last entry without its line feed is no entry";
    EXPECT_EQ(FormatMaskEnum(3, "1\tA\n2\tB"), "A") << "nor a mask's";
    // A line without a tab is passed over and does not end the search; negative numbers match like
    // others.
    EXPECT_EQ(FormatEnum(-1, "bez tabulatora\n-1\tujemna\n"), "ujemna");

    const std::string mask = "1\tA\n2\tB\n4\tC\n";
    // 5 is 1 + 4, so A and C are joined by a comma and B, whose bit 2 is not set, is left out.
    EXPECT_EQ(FormatMaskEnum(5, mask), "A,C");
    EXPECT_EQ(FormatMaskEnum(0, mask), "");
    EXPECT_EQ(FormatMaskEnum(8, mask), "");
}

TEST(RecordsetBookmark, FilterSortAndPlaceComeBack)
{
    const RecordsetPtr rs = memoryRows({"d", "a", "c", "b"});
    rs->setSort("name");
    // Sorted by name the rows are a, b, c, d, so the third is c.
    rs->setAbsolutePosition(3);
    {
        CRecordsetBookmark keep(rs);
        // The filter hides the very row that was saved, so c can only be found again once the old
        // filter is back.
        rs->setFilter(com::Variant("name <> 'c'"));
        rs->setSort("id DESC");
        rs->moveFirst();
    }
    EXPECT_EQ(rs->sort(), "name");
    EXPECT_EQ(rs->filter().toText(), "");
    EXPECT_EQ(rs->fields()["name"].value().toText(), "c");

    // From here on the place is not a record: first past the end, then before the beginning. Both
    // states have to survive the scope as well.
    rs->moveLast();
    rs->moveNext();
    {
        CRecordsetBookmark keep(rs);
        rs->setFilter(com::Variant("name = 'a'"));
    }
    EXPECT_TRUE(rs->eof()) << "after the last record again";
    rs->moveFirst();
    rs->movePrevious();
    {
        CRecordsetBookmark keep(rs);
        rs->moveLast();
    }
    EXPECT_TRUE(rs->bof());

    const RecordsetPtr empty = memoryRows({});
    {
        CRecordsetBookmark keep(empty);
    }
    EXPECT_TRUE(empty->bof() && empty->eof());
    // A null recordset is refused at construction, not later when the scope ends.
    EXPECT_THROW(CRecordsetBookmark(nullptr), ado::DbException);
}

TEST(RecordsetBookmark, APlaceThatIsGoneEndsTheRestoreQuietly)
{
    const RecordsetPtr rs = memoryRows({"a", "b", "c"});
    rs->setAbsolutePosition(3);
    {
        CRecordsetBookmark keep(rs);
        rs->setFilter(com::Variant("name <> 'a'"));
        rs->moveLast();
        // Under the filter the rows are b and c, so the last one is c, the row the bookmark holds.
        // Its end runs in a destructor, where an escaping exception would end the test program.
        rs->deleteRecords();
    }
    EXPECT_EQ(rs->filter().toText(), "") << "the filter came back before the place failed";
    EXPECT_EQ(rs->recordCount(), 2);
}

TEST(RecordsetBookmark, SyncCountsFromTheFirstRecordOfTheView)
{
    const RecordsetPtr rs = memoryRows({"a", "b", "c", "d", "e"});
    rs->setAbsolutePosition(5);
    CRecordsetBookmark keep(rs);
    // Sync takes an offset from 0 while absolutePosition counts from 1, so offset 2 lands on
    // position 3.
    EXPECT_TRUE(keep.Sync(2));
    EXPECT_EQ(rs->absolutePosition(), 3);
    EXPECT_TRUE(keep.Sync(0));
    EXPECT_EQ(rs->fields()["name"].value().toText(), "a");
    // The new order is e, d, c, b, a. Offset 1 is d, which shows that Sync follows the present
    // sort and not the one in force when keep was made.
    rs->setSort("name DESC");
    EXPECT_TRUE(keep.Sync(1));
    EXPECT_EQ(rs->fields()["name"].value().toText(), "d") << "the first record as sorted";

    const RecordsetPtr empty = memoryRows({});
    CRecordsetBookmark none(empty);
    EXPECT_FALSE(none.Sync(0)) << "an empty recordset has no record to go to";
}

// Copies share no single duty to restore: whichever copy ends puts filter, sort and row back, and
// the others can still do it afterwards.
TEST(RecordsetBookmark, EveryCopyGivesThePlaceBack)
{
    const RecordsetPtr rs = memoryRows({"d", "a", "c", "b"});
    rs->setSort("name");
    rs->setAbsolutePosition(2);
    // Changes all three parts of the state at once: b is filtered out, the order becomes c, a, d,
    // and the current row ends up on d.
    const auto moveAway = [&] {
        rs->setFilter(com::Variant("name <> 'b'"));
        rs->setSort("id DESC");
        rs->moveLast();
    };
    const auto expectBack = [&](const char* which) {
        EXPECT_EQ(rs->filter().toText(), "") << which;
        EXPECT_EQ(rs->sort(), "name") << which;
        EXPECT_EQ(rs->fields()["name"].value().toText(), "b") << which;
    };
    // Held by pointer so that the original can be ended by hand while its copy lives on.
    auto original = std::make_unique<CRecordsetBookmark>(rs);
    CRecordsetBookmark copy(*original);
    moveAway();
    original.reset();
    expectBack("the original ended");
    moveAway();
    {
        const CRecordsetBookmark assigned = copy;
    }
    expectBack("a copy of the copy ended");

    const RecordsetPtr other = memoryRows({"x", "y"});
    CRecordsetBookmark elsewhere(other);
    // Assignment replaces the recordset along with the place. Were elsewhere still tied to other,
    // RestorePos would move that one from y back to x.
    elsewhere = copy;
    other->moveLast();
    moveAway();
    elsewhere.RestorePos();
    expectBack("an assigned bookmark keeps the place it was given");
    EXPECT_EQ(other->fields()["name"].value().toText(), "y") << "and lets the other recordset be";
}

TEST(NearestCell, AfterRowsWentAway)
{
    struct Case {
        const char* name;
        std::optional<GridCell> current;
        long records;
        long columns;
        GridCell nearest;
    };
    // The row is cut to the second argument plus the number of records: with 1 and 7 records, row
    // 10 becomes 8 and row 4 stays. A count of -1 sets no limit. Without a current cell the result
    // starts from row 1, column 1, and the column drops to 0 when there are none.
    const std::vector<Case> cases{
        {"last three of ten deleted", GridCell{10, 2}, 7, 3, {8, 2}},
        {"row still there", GridCell{4, 1}, 7, 3, {4, 1}},
        {"everything deleted", GridCell{5, 3}, 0, 3, {1, 3}},
        {"count unknown", GridCell{50, 1}, -1, 3, {50, 1}},
        {"no current cell", std::nullopt, 7, 3, {1, 1}},
        {"no current cell, no rows, no columns", std::nullopt, 0, 0, {1, 0}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(NearestCell(test.current, 1, test.records, test.columns), test.nearest) << test.name;
    EXPECT_EQ(NearestCell(std::nullopt, 0, 0, 2), (GridCell{0, 1})) << "only the heading is left";
}

TEST(Scroller, MoreRowsThanFit)
{
    const RecordsetPtr rs = memoryRows({"a", "b", "c", "d"});
    rs->setAbsolutePosition(2);
    // 100 less 20 leaves 80, room for exactly four rows of 20. A fifth row for a new record no
    // longer fits, and a height of 80 leaves room for only three.
    EXPECT_FALSE(Scroller(rs, 100, 20, 20, false)) << "four rows fit";
    EXPECT_TRUE(Scroller(rs, 100, 20, 20, true)) << "with the row for a new record they do not";
    EXPECT_TRUE(Scroller(rs, 80, 20, 20, false));
    EXPECT_FALSE(Scroller(rs, 0, 20, 20, false)) << "no room at all";
    EXPECT_FALSE(Scroller(memoryRows({}), 80, 20, 20, false));
    EXPECT_FALSE(Scroller(nullptr, 80, 20, 20, false));
    // The test for scrolling must not move the current row of the recordset it is asked about.
    EXPECT_EQ(rs->absolutePosition(), 2);
}

TEST(DuplicateRecordset, FieldsAndRows)
{
    const RecordsetPtr source = memoryRows({"a", "b", "c"});
    source->setFilter(com::Variant("id >= 2"));
    source->moveFirst();

    RecordsetPtr target;
    // With 0 as the last argument the copy holds the rows seen through the filter, ids 2 and 3;
    // with 1 it holds all three, and the source's filter is still set afterwards.
    DupcliacateRecordset(source, target, 0);
    ASSERT_TRUE(target);
    EXPECT_EQ(ids(*target), (std::vector<int>{2, 3})) << "the rows the filter shows";

    DupcliacateRecordset(source, target, 1);
    EXPECT_EQ(ids(*target), (std::vector<int>{1, 2, 3})) << "no row of the first copy is left over";
    EXPECT_EQ(source->filter().toText(), "id >= 2");
    EXPECT_EQ(target->fields()[1].name(), "name");
    EXPECT_EQ(target->fields()[1].definedSize(), 50);

    const RecordsetPtr empty = memoryRows({});
    // An empty source still gives its fields to the target, while a null source clears the target
    // pointer itself.
    DupcliacateRecordset(empty, target, 0);
    EXPECT_EQ(target->fields().count(), 2);
    EXPECT_TRUE(target->bof() && target->eof());

    DupcliacateRecordset(nullptr, target, 0);
    EXPECT_FALSE(target);
}

TEST(DuplicateRecordset, TheTwoStepsOnTheirOwn)
{
    const RecordsetPtr source = memoryRows({"a", "b", "c"});
    source->setFilter(com::Variant("id <> 2"));
    source->moveLast();
    const RecordsetPtr target = ado::Recordset::create();
    // The fields must be defined while the target is still closed; CopyRsRows then leaves it open
    // and readable.
    CopyRsFieldDefs(*source, *target);
    EXPECT_EQ(target->fields().count(), 2);
    EXPECT_FALSE(target->state() & ado::adStateOpen) << "fields only, no rows yet";

    CopyRsRows(*source, *target);
    CopyRsRows(*source, *target);
    EXPECT_EQ(ids(*target), (std::vector<int>{1, 3})) << "a second copy replaces the rows of the first";
    // The source stood on its last visible row, id 3, before both copies. ids() moved only the
    // target.
    EXPECT_EQ(source->fields()[0].value().toText(), "3") << "the source keeps its row";
}

TEST(DuplicateRecordset, EveryTypeAndThePlace)
{
    ado::testing::TestDatabase database;
    // Four rows from the database; the row number is the last digit of the guid, so this form
    // works for single digits only.
    const RecordsetPtr source = database.connect()->execute(
        "SELECT i AS id, ('00000000-0000-0000-0000-00000000000' || i)::uuid AS guid, 'Łódź ' || i AS name,"
        " (i * 1.25)::numeric(19,4) AS amount FROM generate_series(1, 4) i");
    source->setAbsolutePosition(3);
    RecordsetPtr target = ado::Recordset::create();
    DupcliacateRecordset(source, target, 0);
    EXPECT_EQ(source->absolutePosition(), 3);
    // The target takes over the source's position too, so the checks below read row 3 without
    // moving.
    EXPECT_EQ(target->absolutePosition(), 3);
    EXPECT_FALSE(source->fields()["guid"].value().isNull());
    const com::Variant copied = target->fields()["guid"].value();
    EXPECT_TRUE(copied.isEmpty() || copied.isNull()) << "an identifier field is made but left empty";
    EXPECT_EQ(target->fields()["name"].value().toText(), "Łódź 3");
    // Row 3 holds 3 * 1.25 = 3.75, which is 37500 ten-thousandths in a currency value.
    EXPECT_EQ(target->fields()["amount"].value().get<VT_CY>().tenThousandths(), 37500);
    EXPECT_EQ(target->fields()["guid"].type(), ado::adGUID);
}

} // namespace
} // namespace qx::controls
