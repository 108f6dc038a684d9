// Finding a grid's records by key and by typed text over a list the database sorted, and the place
// the grid's recordset is left in.

#include "controls/grid/gridpos.h"
#include "platform/ado/testing/test_database.h"

#include <gtest/gtest.h>

namespace qx::controls {
namespace {

// Runs the grid's record search against a real database, because the order of the letters and the
// comparison without case come from there. TestGrid plays the grid: it supplies the recordset, the
// rule from column to field and an optional row map. The GridPos tests share one filled table,
// open their own sorted recordset over it, search through CVelGridPos and read the current record
// with idHere. A CVelGridPos puts the recordset back where it was when it is destroyed, so a found
// record has to be read while the object lives.
class TestGrid : public GridRecordSource {
public:
    RecordsetPtr GridRecordset() const override { return rs; }
    // Columns count from 1 and fields from 0; column 0 would give -1.
    long FieldOfColumn(unsigned long column) const override { return static_cast<long>(column) - 1; }
    // A null map means row n shows record n. Otherwise the entry at index n - 1 is the record
    // shown in row n.
    const std::vector<long>* RowRecordMap() const override { return map.empty() ? nullptr : &map; }

    RecordsetPtr rs;
    std::vector<long> map;
};

// The numbers follow the order of the table's columns, since open selects them with an asterisk
// and FieldOfColumn only subtracts 1.
enum Column : unsigned long { kIdColumn = 1, kNameColumn = 2, kDayColumn = 3, kAmountColumn = 4, kActiveColumn = 5 };

class GridPos : public ::testing::Test {
protected:
    // The table is built once and the tests only read it, so they do not depend on their order.
    // The names mix case, Polish letters and a quote, and one date is NULL.
    static void SetUpTestSuite()
    {
        database_ = new ado::testing::TestDatabase;
        database_->exec(R"(
            CREATE TABLE klient (id integer PRIMARY KEY, nazwa citext NOT NULL, dzien date, kwota numeric(19,4),
                                 aktywny boolean);
            INSERT INTO klient VALUES (1, 'Zięba', '2005-01-10', 100, true), (2, 'ćma sp. z o.o.', '2005-03-15', 50, true),
                (3, 'Łoś', '2004-12-01', 300, false), (4, 'O''Brien', '2005-02-20', 150, true),
                (5, 'cebula', '2006-07-01', 10, true), (6, 'Lis', '2005-03-01', 75, false),
                (7, 'żuraw', NULL, 20, true))");
    }
    static void TearDownTestSuite()
    {
        delete database_;
        database_ = nullptr;
    }

    // The list sorted by name in the database: cebula, ćma, Lis, Łoś, O'Brien, Zięba, żuraw.
    void open(const char* order = "nazwa")
    {
        grid_.rs = database_->connect()->execute(std::string("SELECT * FROM klient ORDER BY ") + order);
    }

    // Field 0 is the id. The -1 stands for a search that ran past the last record, as no row has
    // that id.
    long idHere() const { return grid_.rs->eof() ? -1 : grid_.rs->fields()[0].value().get<VT_I4>(); }

    static ado::testing::TestDatabase* database_;
    TestGrid grid_;
};

ado::testing::TestDatabase* GridPos::database_ = nullptr;

TEST_F(GridPos, FindsAKeyAndItsRow)
{
    open();
    grid_.rs->setAbsolutePosition(2);
    unsigned long row = 0;
    {
        // A variant picks the search field directly, here field 0, the id; a column number goes
        // through FieldOfColumn. The block ends the object's life before the position is checked
        // below.
        CVelGridPos pos(&grid_, com::Variant(std::int32_t{0}));
        ASSERT_TRUE(pos.Find(com::Variant(std::int32_t{3})));
        ASSERT_TRUE(pos.GetRow(row));
        EXPECT_EQ(row, 4u);

        // Find reports whether a search could be made, and GetRow whether it hit a record. A
        // caller needs both answers.
        ASSERT_TRUE(pos.Find(com::Variant(std::int32_t{99}))) << "the search ran";
        EXPECT_FALSE(pos.GetRow(row)) << "and found nothing";
        EXPECT_FALSE(pos.Find(com::Variant(3.0))) << "no criterion for a double";

        grid_.map = {7, 5, 6, 3, 4, 2, 1};
        ASSERT_TRUE(pos.Find(com::Variant(std::int32_t{3})));
        ASSERT_TRUE(pos.GetRow(row));
        EXPECT_EQ(row, 5u) << "record 4 shown in row 5";
        // There is no new Find here: GetRow looks the found record up in the map as it is at the
        // time of the call.
        grid_.map = {7, 5};
        EXPECT_FALSE(pos.GetRow(row)) << "a record the grid does not show";
        grid_.map.clear();
    }
    EXPECT_EQ(grid_.rs->absolutePosition(), 2);

    CVelGridPos byName(&grid_, kNameColumn);
    ASSERT_TRUE(byName.Find(com::Variant("O'Brien")));
    EXPECT_EQ(idHere(), 4) << "a quote in a key finds its record";
    ASSERT_TRUE(byName.Find(com::Variant("o'brien")));
    EXPECT_EQ(idHere(), 4) << "without case, as the database compares";
    // The table has no field of this name, so there is nothing to search in.
    EXPECT_FALSE(CVelGridPos(&grid_, com::Variant("brak")).Find(com::Variant(std::int32_t{1})));
}

TEST_F(GridPos, TypedTextLandsWhereTheDatabaseSortedIt)
{
    open();
    struct Case {
        const char* typed;
        long id;
    };
    // The search stops at the first name not sorted before the typed text: "zz" passes Zięba and
    // lands on żuraw. Nothing follows "żz", so the recordset stands at its end, yet the call still
    // returns true.
    for (const Case& test : {Case{"c", 5}, Case{"Ć", 2}, Case{"l", 6}, Case{"ł", 3}, Case{"o'", 4}, Case{"zz", 7},
                             Case{"ż", 7}, Case{"żz", -1}}) {
        CVelGridPos pos(&grid_, kNameColumn);
        ASSERT_TRUE(pos.IncrementalFind(test.typed, 1)) << test.typed;
        EXPECT_EQ(idHere(), test.id) << test.typed;
    }

    // A criterion holds 1023 characters: a longer typed text loses its closing quote and finds nothing.
    CVelGridPos pos(&grid_, kNameColumn);
    EXPECT_TRUE(pos.IncrementalFind(std::string(1000, 'z').c_str(), 1));
    EXPECT_FALSE(pos.IncrementalFind(std::string(1100, 'z').c_str(), 1));
    std::string letters;
    for (int i = 0; i < 1100; ++i)
        letters += "ż";
    std::string criterion;
    ASSERT_TRUE(pos.GetSearchText(com::Variant(letters), criterion, "="));
    // The opening [nazwa]=' takes 9 of the 1023 characters, leaving 1014 letters. Each ż is two
    // bytes in UTF-8, so the expected length is multiplied by the letter's size.
    EXPECT_EQ(criterion, "[nazwa]='" + letters.substr(0, (1023 - 9) * std::string("ż").size()))
        << "cut by characters, never inside one";

    open("nazwa DESC");
    CVelGridPos descending(&grid_, kNameColumn);
    // The list runs żuraw, Zięba, O'Brien, Łoś and on down. A search from the front would stop at
    // żuraw, which also sorts after "m"; from the end O'Brien is the first to do so.
    ASSERT_TRUE(descending.IncrementalFind("m", 0));
    EXPECT_EQ(idHere(), 4) << "the smallest name from M on, found from the end of a descending list";
}

TEST_F(GridPos, TypedDatesAndNumbers)
{
    open("id");
    CVelGridPos day(&grid_, kDayColumn);
    ASSERT_TRUE(day.IncrementalFind("2005-3", 1));
    EXPECT_EQ(idHere(), 2) << "the first record from 2005-03-01 in list order";
    CVelGridPos amount(&grid_, kAmountColumn);
    // The amounts in id order are 100, 50, 300 and so on, so 300 is the first to reach 120. The
    // next search finds id 1 again, which shows that it starts from the top and not from the
    // current record.
    ASSERT_TRUE(amount.IncrementalFind("120", 1));
    EXPECT_EQ(idHere(), 3);
    ASSERT_TRUE(amount.IncrementalFind("74,5", 1)) << "typed with the decimal comma";
    EXPECT_EQ(idHere(), 1);
    EXPECT_FALSE(amount.IncrementalFind("sto", 1)) << "not a number";
    // Text that merely begins with a number is refused too, so it does not become part of a
    // criterion.
    EXPECT_FALSE(amount.IncrementalFind("1 OR 1=1", 1));
    EXPECT_FALSE(CVelGridPos(&grid_, kActiveColumn).IncrementalFind("t", 1)) << "truth values are not searched";
}

TEST_F(GridPos, ThePlaceComesBackFromEitherEnd)
{
    open();
    // Neither end is a record, so a record's number cannot describe the place to return to.
    for (const bool atEnd : {true, false}) {
        if (atEnd) {
            grid_.rs->moveLast();
            grid_.rs->moveNext();
        } else {
            grid_.rs->moveFirst();
            grid_.rs->movePrevious();
        }
        {
            CVelGridPos pos(&grid_, kNameColumn);
            pos.IncrementalFind("ł", 1);
            pos.Find(com::Variant("Lis"));
            // The copy is destroyed first and the original after it, and the place must be right
            // once both are gone.
            CVelGridPos copy = pos;
            copy.Find(com::Variant("cebula"));
        }
        EXPECT_EQ(grid_.rs->eof(), atEnd);
        EXPECT_EQ(grid_.rs->bof(), !atEnd);
    }
}

TEST(GridPosDates, TypedDateTexts)
{
    // Parts are checked one by one: month 13 becomes 01 while day 5 stays, and an empty month
    // counts as 01. A day the month lacks becomes 01, so 29 February stays only in leap year 2024.
    // Letters are dropped, and parts after the third are ignored.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"2005-3", "2005-03-01"},      {"2005-02-30", "2005-02-01"}, {"19", "1900-01-01"},
        {"2024-12-31", "2024-12-31"},  {"2024-13-5", "2024-01-05"},  {"2023-02-29", "2023-02-01"},
        {"2024-02-29", "2024-02-29"},  {"2024-5-6-7", "2024-05-06"}, {"2024-5-6-7-8", "2024-05-06"},
        {"20x24-0a5", "2024-05-01"},   {"2005--7", "2005-01-07"},     {"123456789", "99999-01-01"},
        {"10000-5-6", "10000-05-01"},
    };
    for (const auto& [typed, text] : cases)
        EXPECT_EQ(CVelGridPos::DateSearchText(typed), text) << typed;
    // The clock moves on, so only the length is compared: 10 characters of date, a separator and 8
    // of time.
    EXPECT_EQ(CVelGridPos::DateSearchText("").size(), 19u) << "now, to the second";
}

} // namespace
} // namespace qx::controls
