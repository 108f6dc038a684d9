// Lists of combo-box cells from SQL, from a recordset per cell and from a fixed table.

#include "controls/grid/comboboxdatasrc.h"
#include "platform/ado/testing/test_database.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace qx::controls {
namespace {

using Entries = std::vector<std::pair<std::int32_t, std::string>>;

// Checks the sources that fill combo-box cells: one over a single SQL text, one whose SQL depends
// on the cell, and one over fixed arrays. This helper reads them in the order they need: Init for
// a cell not yet initialized, Reset to go to the start, then Next until it returns false. The
// tests compare the collected entries and try the lookups Text, Exist and Find on the same
// sources. A source over the database needs SetConnection first, or its list stays empty.
Entries list(CComboBoxDataSrc& source, std::uint32_t row = 1, std::uint32_t column = 1)
{
    // An initialized source is not opened again, so a second reading goes over the recordset
    // already there. The caching tests below depend on it.
    if (!source.IsInitialized(row, column))
        source.Init(row, column);
    Entries entries;
    std::int32_t key = 0;
    std::string text;
    if (source.Reset(row, column))
        while (source.Next(key, text))
            entries.emplace_back(key, text);
    return entries;
}

// Groups of a client, by the row's kind: row 1 the clients' groups, any other the suppliers'.
class GroupsOfRow : public CCBRecordsetDataSrc {
public:
    // Returning true tells the base class that sql holds a query. The base class used alone
    // supplies none, and its Init then leaves the cell uninitialized, as noSql shows further down.
    bool GetSQL(std::uint32_t row, std::uint32_t, std::string& sql) override
    {
        sql = "SELECT id, nazwa FROM grupa WHERE rodzaj = " + std::to_string(row == 1 ? 1 : 2) + " ORDER BY nazwa";
        return true;
    }
};

class ComboSources : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection_ = database_.connect();
        // The citext column makes the database compare names without regard to case, which the
        // Exist and Find checks rely on.
        connection_->executeNoRecords(R"(
            CREATE TABLE grupa (id integer PRIMARY KEY, nazwa citext, rodzaj integer);
            INSERT INTO grupa VALUES (1, 'Łódź', 1), (2, 'O''Brien i S-ka', 1), (3, 'ćwierć', 1), (4, 'Zakopane', 1),
                                     (5, 'cukiernie', 1), (6, 'Dostawcy', 2))");
    }

    // Declared before the connection, so the connection is released first when the fixture goes.
    ado::testing::TestDatabase database_;
    ConnectionPtr connection_;
};

TEST_F(ComboSources, SqlSourceListsAndLooksUp)
{
    CCBSqlDataSrc source("SELECT id, nazwa FROM grupa WHERE rodzaj = 1 ORDER BY nazwa", 1);
    EXPECT_TRUE(list(source).empty()) << "no connection, no list";
    EXPECT_FALSE(source.IsInitialized(1, 1));

    source.SetConnection(connection_);
    // The order is the database's, with Polish letters in their places: ć after c, Ł before O.
    // Find relies on it when it looks for the next entry.
    EXPECT_EQ(list(source), (Entries{{5, "cukiernie"}, {3, "ćwierć"}, {1, "Łódź"}, {2, "O'Brien i S-ka"},
                                     {4, "Zakopane"}}));
    std::string text;
    EXPECT_TRUE(source.Text(3, text));
    EXPECT_EQ(text, "ćwierć");
    EXPECT_FALSE(source.Text(6, text));

    std::int32_t key = 0;
    EXPECT_TRUE(source.Exist("O'Brien i S-ka", key)) << "a quote in a typed text";
    EXPECT_EQ(key, 2);
    EXPECT_TRUE(source.Exist("ŁÓDŹ", key)) << "without case, as the database compares";
    EXPECT_EQ(key, 1);
    EXPECT_FALSE(source.Exist("Lodz", key)) << "but with its accents";

    struct Case {
        const char* prefix;
        bool begins;
        std::int32_t key;
    };
    // The result tells whether an entry begins with the prefix. When none does, the key still
    // names the first entry after it: "m" falls between Łódź and O'Brien and gives 2, "d" gives
    // Łódź with 1.
    for (const Case& test : {Case{"ć", true, 3}, Case{"ŁÓ", true, 1}, Case{"o'b", true, 2}, Case{"m", false, 2},
                             Case{"d", false, 1}}) {
        key = 0;
        EXPECT_EQ(source.Find(test.prefix, key, text), test.begins) << test.prefix;
        EXPECT_EQ(key, test.key) << test.prefix;
    }
    EXPECT_FALSE(source.Find("zz", key, text)) << "nothing from there on";

    // With 0 as the second argument any text is accepted, and the key stays as the caller set it.
    CCBSqlDataSrc anyText("SELECT id, nazwa FROM grupa", 0);
    anyText.SetConnection(connection_);
    key = 77;
    EXPECT_TRUE(anyText.Exist("cokolwiek", key));
    EXPECT_EQ(key, 77);
}

TEST_F(ComboSources, OneRecordsetPerSql)
{
    GroupsOfRow source;
    source.SetConnection(connection_);
    EXPECT_EQ(list(source, 1).size(), 5u);
    connection_->executeNoRecords("INSERT INTO grupa VALUES (7, 'Apteki', 1), (8, 'Hurt', 2)");
    // Apteki was inserted after row 1's recordset was opened. The SQL has not changed, so Init
    // does not query again and the list stays at 5; after ResetSource it has 6.
    source.Init(1, 1);
    EXPECT_EQ(list(source, 1).size(), 5u) << "the same SQL keeps the open recordset";
    source.Init(2, 1);
    EXPECT_EQ(list(source, 2), (Entries{{6, "Dostawcy"}, {8, "Hurt"}})) << "another SQL opens again";
    source.ResetSource();
    EXPECT_FALSE(source.IsInitialized(1, 1));
    EXPECT_EQ(list(source, 1).size(), 6u);

    CCBRecordsetDataSrc copy = source;
    EXPECT_TRUE(copy.IsInitialized(1, 1)) << "a copy shares the recordset";
}

TEST_F(ComboSources, ARowWithoutTextEndsTheListAndAFailedOpenStaysEmpty)
{
    // Record 9 comes first by id and has a NULL name. Next stops at it, so record 10 is not
    // reached and the list is empty.
    connection_->executeNoRecords("INSERT INTO grupa VALUES (9, NULL, 3), (10, 'Po pustej', 3)");
    CCBSqlDataSrc source("SELECT id, nazwa FROM grupa WHERE rodzaj = 3 ORDER BY id", 1);
    source.SetConnection(connection_);
    EXPECT_TRUE(list(source).empty());

    CCBSqlDataSrc broken("SELECT id, nazwa FROM brak", 1);
    broken.SetConnection(connection_);
    // A query that fails still leaves the source initialized, so the list helper would not try it
    // again; Reset and Text then return false. Compare noSql below, where there was no query and
    // the cell stays uninitialized.
    broken.Init(1, 1);
    EXPECT_TRUE(broken.IsInitialized(1, 1));
    EXPECT_FALSE(broken.Reset(1, 1));
    std::string text;
    EXPECT_FALSE(broken.Text(1, text));

    CCBRecordsetDataSrc noSql;
    noSql.SetConnection(connection_);
    noSql.Init(1, 1);
    EXPECT_FALSE(noSql.IsInitialized(1, 1));
}

TEST(EnumSource, FixedEntries)
{
    // Key 1 stands twice. The list gives both entries, while a lookup by key finds the later one.
    const std::int32_t keys[] = {1, 2, 1};
    const char* texts[] = {"Tak", "Nie", "Tak, ale"};
    CCBEnumDataSrc source(keys, texts, 3);
    EXPECT_EQ(list(source), (Entries{{1, "Tak"}, {2, "Nie"}, {1, "Tak, ale"}}));
    std::string text;
    EXPECT_TRUE(source.Text(1, text));
    EXPECT_EQ(text, "Tak, ale") << "the later entry of a key";
    std::int32_t key = 0;
    EXPECT_TRUE(source.Exist("Nie", key));
    EXPECT_EQ(key, 2);
    EXPECT_FALSE(source.Exist("nie", key)) << "texts compare exactly";
    EXPECT_FALSE(source.Find("T", key, text));

    // With no entries Reset returns false, yet the source counts as initialized, since a fixed
    // table has nothing to open.
    CCBEnumDataSrc none(keys, texts, 0);
    EXPECT_FALSE(none.Reset(0, 0));
    EXPECT_TRUE(none.IsInitialized(0, 0));
}

} // namespace
} // namespace qx::controls
