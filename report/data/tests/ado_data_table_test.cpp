/*
 * Exercises CAdoDataTable on a small database table: how column values turn into engine values,
 * how the row position is moved, saved and searched for, and how a source is opened. The fixture
 * fills the database, and its Table() gives a table over a static, read-only recordset ordered by
 * id, so the rows stand as 1, 2, 42. Moves answer with codes, such as 0 for a move done and 1000
 * for an unknown position, and the tests check them together with the row reached. The last test
 * needs no database and calls the static conversions directly.
 */
#include "platform/ado/testing/test_database.h"
#include "platform/base/error.h"
#include "report/data/ado_data_table.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qx;
using qx::report::CAdoDataTable;
using qx::report::ov_date;
using qx::report::ov_number;
using qx::report::ov_string;
using qx::report::ov_variant;
using qx::report::variant_array;

namespace {

// Every test gets its own fixture object, so rows deleted or positions moved in one test do not
// show in another.
class AdoDataTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows cover the awkward values: letters beyond ASCII, a quote inside a name, four
        // decimals, a bigint above 32 bits, a negative price, the year 1500 and NULLs. The ids
        // jump from 2 to 42, so an id is not mistaken for a row number.
        db_.exec("CREATE TABLE zamowienia (id integer PRIMARY KEY, nazwa text, kwota numeric(19,4),"
                 " cena numeric(10,2), sztuk bigint, data timestamp, uwagi text);"
                 "INSERT INTO zamowienia VALUES"
                 " (1, 'Młyn', 12.3456, 10.25, 9000000000, '2003-05-17 14:25:59', NULL),"
                 " (2, 'O''Brien', 0.5, -3.10, 2, '1500-01-01', 'x'),"
                 " (42, 'Łódź', 100, 0, 0, '2024-01-31', NULL);");
        connection_ = db_.connect();
    }

    std::unique_ptr<CAdoDataTable> Table()
    {
        auto recordset = ado::Recordset::create();
        // Set before the open, since it applies to the cursor that the open makes. A static cursor
        // keeps the rows as they were at that moment and can move backwards, as Go needs.
        recordset->setCursorLocation(ado::adUseClient);
        recordset->open("SELECT * FROM zamowienia ORDER BY id", connection_, ado::adOpenStatic, ado::adLockReadOnly);
        auto table = std::make_unique<CAdoDataTable>();
        table->SetRecordset(recordset);
        table->SetDatabase(connection_);
        return table;
    }

    // Makes the one-element key list that Seek takes; the tests start from an empty value and
    // write the real key into element 0.
    static variant_array Keys(const ov_variant& key)
    {
        variant_array keys;
        keys.Insert(key, -1);
        return keys;
    }

    // The first key replaced by a value of any type.
    template <class Value> static void SetKey(variant_array& keys, const Value& value)
    {
        // The reset comes first so that the type of the previous key cannot shape the new one: the
        // same list carries a number and then texts.
        keys.Element(0).Reset(ov_variant::vtEmpty, 0);
        keys.Element(0) = value;
    }

    // Declared before connection_ and so destroyed after it: the fixture lets its connection go
    // while the database object still lives.
    ado::testing::TestDatabase db_;
    std::shared_ptr<ado::Connection> connection_;
};

TEST_F(AdoDataTableTest, FieldsBecomeEngineValuesExactly)
{
    auto table = Table();
    table->GoTop();
    EXPECT_EQ(static_cast<long>(table->GetFieldValue("id")), 1);
    EXPECT_EQ(std::string(static_cast<ov_string>(table->GetFieldValue("nazwa")).View()), "Młyn");

    // A numeric(19,4) column becomes a currency value of fixed type, held as a whole number of
    // ten-thousandths: 12.3456 is 123456.
    const ov_variant amount = table->GetFieldValue("kwota");
    EXPECT_EQ(amount.GetType(), ov_variant::vtCurrency);
    EXPECT_TRUE(amount.IsTypeFixed());
    EXPECT_EQ(static_cast<ov_number>(amount).GetNumber(), 123456);

    // A numeric column other than an amount and a bigint are numbers, not empty values or type names.
    EXPECT_EQ(static_cast<ov_number>(table->GetFieldValue("cena")), ov_number(std::int64_t{102500}, 10000, 4));
    // 9000000000 does not fit 32 bits, so a conversion through a 32-bit integer would show here.
    EXPECT_EQ(table->GetFieldValue("sztuk").GetType(), ov_variant::vtNumber);
    EXPECT_EQ(static_cast<ov_number>(table->GetFieldValue("sztuk")).GetDouble(), 9000000000.0);

    // Months count from 0, so May reads as 4, while days count from 1.
    const ov_date date = static_cast<ov_date>(table->GetFieldValue("data"));
    EXPECT_EQ(date.GetYear(), 2003);
    EXPECT_EQ(date.GetMonth(), 4);
    EXPECT_EQ(date.GetDay(), 17);
    EXPECT_EQ(date.GetHour(), 14);
    EXPECT_EQ(date.GetMinute(), 25);

    // A NULL and a column the table lacks both read as an empty value, without an error.
    EXPECT_EQ(table->GetFieldValue("uwagi").GetType(), ov_variant::vtEmpty);
    EXPECT_EQ(table->GetFieldValue("brak").GetType(), ov_variant::vtEmpty);
    // Field numbers start at 0, which is id here; a number past the last column gives an empty
    // value.
    EXPECT_EQ(static_cast<long>(table->GetFieldNoValue(0)), 1);
    EXPECT_EQ(table->GetFieldNoValue(99).GetType(), ov_variant::vtEmpty);

    // On row 2 the price -3.10 keeps its sign as -31000 ten-thousandths, and the year 1500 gives a
    // date whose status is not valid.
    table->Skip(1);
    EXPECT_EQ(static_cast<ov_number>(table->GetFieldValue("cena")), ov_number(std::int64_t{-31000}, 10000, 4));
    EXPECT_FALSE(static_cast<ov_date>(table->GetFieldValue("data")).IsValidStatus());
}

// Past the rows a field reads as no value; on a closed recordset the row test's own error reaches
// the caller, of the field readers and of RecNo alike, while IsEOF still answers.
TEST_F(AdoDataTableTest, NoValueOutsideTheRowsAndTheErrorOfAClosedRecordset)
{
    auto table = Table();
    // Go(2) lands on the last row, so one Skip is enough to leave the rows.
    table->Go(2);
    table->Skip(1);
    EXPECT_TRUE(table->IsEOF());
    EXPECT_EQ(table->GetFieldValue("id").GetType(), ov_variant::vtEmpty);
    EXPECT_EQ(table->GetFieldNoValue(0).GetType(), ov_variant::vtEmpty);
    table->CloseTable(1);
    EXPECT_THROW(table->GetFieldValue("id"), base::Error);
    EXPECT_THROW(table->GetFieldNoValue(0), base::Error);
    EXPECT_THROW(table->RecNo(20001), base::Error);
    EXPECT_NE(table->IsEOF(), 0);
}

// For Go, 1 is the first row and 2 the last, while numbers such as 20003 are slots that RecNo
// fills with the current row and Go returns to.
TEST_F(AdoDataTableTest, PositionsGoBackToTheirRow)
{
    auto table = Table();
    table->GoTop();
    table->Skip(1);
    // RecNo answers with the slot it filled. Row 2 is saved here, the next Skip leaves for 42, and
    // Go(20003) comes back to 2.
    EXPECT_EQ(table->RecNo(20003), 20003);
    EXPECT_EQ(table->Skip(1), 0);
    EXPECT_EQ(static_cast<long>(table->GetFieldValue("id")), 42);
    EXPECT_EQ(table->Go(20003), 0);
    EXPECT_EQ(static_cast<long>(table->GetFieldValue("id")), 2);

    EXPECT_EQ(table->Skip(0), 0);
    EXPECT_EQ(static_cast<long>(table->GetFieldValue("id")), 2);
    // 5 names no position and gives 1000; a slot that exists but is empty gives 2, so a caller can
    // tell the two apart.
    EXPECT_EQ(table->Go(5), 1000);
    EXPECT_EQ(table->Go(20007), 2) << "a slot RecNo never filled";
    EXPECT_EQ(table->RecNo(20010), 1000) << "slots beyond the ten answer an unknown position";
    EXPECT_EQ(table->RecNo(-1), 1000);

    // The code alone does not tell the last row from the end: Go(2) answers 2 while it stands on
    // row 42.
    EXPECT_EQ(table->Go(2), 2);
    EXPECT_EQ(static_cast<long>(table->GetFieldValue("id")), 42);
    // The step off the last row still answers 0, and it takes IsEOF to see that no row is left;
    // the Skip after it is the one that answers 2.
    EXPECT_EQ(table->Skip(1), 0);
    EXPECT_NE(table->IsEOF(), 0);
    EXPECT_EQ(table->Skip(1), 2) << "at the end Skip does not move";
    EXPECT_EQ(table->Go(1), 1);
    EXPECT_EQ(static_cast<long>(table->GetFieldValue("id")), 1) << "Go(1) lands on the first row";
}

// Seek takes its key from the list and its field from SetSeekExpr or SetOrderBy. A whole-number or
// text key answers 0 even when no row has it, so the caller must ask IsEOF whether a row was
// found.
TEST_F(AdoDataTableTest, SeekFindsWholeNumberAndTextKeysOnly)
{
    auto table = Table();
    table->SetSeekExpr("{Zamowienia.id}");
    variant_array keys = Keys(ov_variant());
    SetKey(keys, 42L);
    EXPECT_EQ(table->Seek(&keys, 0), 0);
    EXPECT_FALSE(table->IsEOF());
    EXPECT_EQ(static_cast<long>(table->GetFieldValue("id")), 42);

    // From here the search goes by nazwa, as SetOrderBy says, and no longer by the id set above.
    table->SetOrderBy("{Zamowienia.nazwa}");
    // The quote is part of the name and must not end the text inside the search condition.
    SetKey(keys, "O'Brien");
    EXPECT_EQ(table->Seek(&keys, 0), 0);
    EXPECT_EQ(static_cast<long>(table->GetFieldValue("id")), 2);
    SetKey(keys, "łódź");
    EXPECT_EQ(table->Seek(&keys, 0), 0);
    EXPECT_EQ(static_cast<long>(table->GetFieldValue("id")), 42) << "text compares as the server's columns do";
    SetKey(keys, "Nikt");
    EXPECT_EQ(table->Seek(&keys, 0), 0);
    EXPECT_TRUE(table->IsEOF());

    // A number, a date or an amount makes no search condition, and a field the table lacks finds
    // nothing: the answer is "after the last row", from the first row, where the search began.
    ov_variant number, date, amount(ov_variant::vtCurrency, 1), whole;
    // The keys 10.25 and 0.5 do stand in the table, in rows 1 and 2, so the answer 2 comes from
    // the kind of key and not from a missing value.
    number = ov_number(10.25, 10000, 4);
    whole = 2L;
    date = ov_date(2024, 1, 31, 0, 0);
    amount = ov_number(5000L, 10000, 4);
    const struct {
        const char* field;
        const ov_variant& key;
    } others[] = {
        {"{Zamowienia.cena}", number},
        {"{Zamowienia.data}", date},
        {"{Zamowienia.kwota}", amount},
        {"{Zamowienia.brak}", whole},
    };
    for (const auto& other : others) {
        // Starting from the last row makes id 1 afterwards a proof that Seek itself went back to
        // the first.
        table->Go(2);
        table->SetSeekExpr(other.field);
        keys.Element(0).Reset(ov_variant::vtEmpty, 0);
        keys.Element(0) = other.key;
        EXPECT_EQ(table->Seek(&keys, 0), 2) << other.field;
        EXPECT_EQ(static_cast<long>(table->GetFieldValue("id")), 1) << other.field << ": on the first row";
    }

    EXPECT_EQ(table->Seek(nullptr, 0), 1);
    variant_array none;
    EXPECT_EQ(table->Seek(&none, 0), 1);
    EXPECT_EQ(table->Seek(&keys, 1), 0) << "mode 1 keeps the keys without searching";
}

// A report over a month without rows: a move to the first or last row answers that it stands past
// the end, the move to the top that it is done; the table then stands at its end.
TEST_F(AdoDataTableTest, AnEmptyTableHasNoRowToMoveTo)
{
    // The rows go before Table() opens its recordset, since a static one keeps what it read at the
    // open.
    db_.exec("DELETE FROM zamowienia");
    auto table = Table();
    EXPECT_EQ(table->GoTop(), 0);
    EXPECT_EQ(table->Go(1), 2);
    EXPECT_EQ(table->Go(2), 2);
    table->SetSeekExpr("{Zamowienia.id}");
    variant_array keys = Keys(ov_variant());
    SetKey(keys, 42L);
    EXPECT_EQ(table->Seek(&keys, 0), 2);
    EXPECT_NE(table->IsEOF(), 0);
    EXPECT_EQ(table->GetFieldValue("id").GetType(), ov_variant::vtEmpty);
}

// OpenTable needs a recordset and a connection string given beforehand. The test leaves out the
// first, then opens properly, then leaves out the second, and at last names a source that does not
// exist.
TEST_F(AdoDataTableTest, OpensItsSourceIntoTheGivenRecordsetFromTheConnectionString)
{
    CAdoDataTable table;
    table.SetConnectionString(ov_string(db_.connectionString().c_str()));
    EXPECT_THROW(table.OpenTable(0, "Z", 0, "SELECT id FROM zamowienia", 0, nullptr, nullptr), base::Error)
        << "the table makes no recordset of its own";

    table.SetRecordset(ado::Recordset::create());
    // Descending order puts 42 first: slot 20001 holds it, Go(2) moves away to id 1, and the slot
    // brings 42 back.
    EXPECT_EQ(table.OpenTable(0, "Z", 0, "SELECT id FROM zamowienia ORDER BY id DESC", 0, nullptr, nullptr), 0);
    table.GoTop();
    EXPECT_EQ(static_cast<long>(table.GetFieldValue("id")), 42);
    EXPECT_EQ(table.RecNo(20001), 20001);
    EXPECT_EQ(table.Go(2), 2);
    EXPECT_EQ(table.Go(20001), 0);
    EXPECT_EQ(static_cast<long>(table.GetFieldValue("id")), 42);

    // The connection given by SetDatabase is only kept: the open goes by the connection string.
    CAdoDataTable unnamed;
    unnamed.SetDatabase(connection_);
    unnamed.SetRecordset(ado::Recordset::create());
    EXPECT_THROW(unnamed.OpenTable(0, "Z", 0, "SELECT id FROM zamowienia", 0, nullptr, nullptr), base::Error);

    CAdoDataTable broken;
    broken.SetConnectionString(ov_string(db_.connectionString().c_str()));
    broken.SetRecordset(ado::Recordset::create());
    EXPECT_THROW(broken.OpenTable(0, "Z", 0, "SELECT * FROM brak_tabeli", 0, nullptr, nullptr), base::Error);
}

// varVARIANT turns a COM value into an engine value, and VARIANTvar goes the other way.
TEST(AdoValueConversion, TypesWithoutAValueBecomeTheirNames)
{
    ov_variant value;
    CAdoDataTable::varVARIANT(com::Variant(com::ByteArray{1, 2}), value);
    EXPECT_EQ(std::string(static_cast<ov_string>(value).View()), "Array of VT_UI1");
    // With both marks set the pointer wins and the array is not mentioned; a base type without a
    // name leaves just the prefix.
    EXPECT_EQ(CAdoDataTable::VariantTypeName(VT_BYREF | VT_ARRAY | VT_I4), "Pointer to VT_I4");
    EXPECT_EQ(CAdoDataTable::VariantTypeName(VT_ARRAY | 15), "Array of ");
    EXPECT_EQ(CAdoDataTable::VariantTypeName(VT_ARRAY | VT_DECIMAL), "Array of ");
    // Kinds the server never sends keep their names, as every kind without an engine value does.
    const struct {
        com::Variant in;
        const char* name;
    } named[] = {
        {com::Variant(std::int8_t{-1}), "VT_I1"},
        {com::Variant(std::uint16_t{1}), "VT_UI2"},
        {com::Variant(std::uint32_t{1}), "VT_UI4"},
        {com::Variant(std::uint64_t{1}), "VT_UI8"},
    };
    for (const auto& kind : named) {
        ov_variant out;
        CAdoDataTable::varVARIANT(kind.in, out);
        EXPECT_EQ(std::string(static_cast<ov_string>(out).View()), kind.name);
    }
    ov_variant flag;
    // True in COM is -1, all bits set, and the engine number keeps that.
    CAdoDataTable::varVARIANT(com::Variant(true), flag);
    EXPECT_EQ(static_cast<long>(flag), -1);

    // Engine kinds without a COM counterpart for a search key become an empty value.
    for (const unsigned short kind : {ov_variant::vtArray, ov_variant::vtPlainInt, ov_variant::vtNumericInt,
                                      ov_variant::vtCurrency}) {
        ov_variant engine(kind, 1);
        if (kind != ov_variant::vtArray)
            engine = 7L;
        // Starts as 1, so an empty result proves that VARIANTvar cleared it and did not just leave
        // it alone.
        com::Variant back(std::int32_t{1});
        CAdoDataTable::VARIANTvar(back, engine);
        EXPECT_TRUE(back.isEmpty()) << kind;
    }
}

} // namespace
