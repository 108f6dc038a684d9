// Edited cell texts become field values by the field's type, whole or not at all; and a list's
// fields become the lines of a field definition file.

#include "controls/grid/basegrid.h"
#include "controls/grid/cellvalues.h"
#include "controls/grid/ttxexport.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/files.h"
#include "platform/base/tempfile.h"

#include <gtest/gtest.h>

namespace qx::controls {
namespace {

// Checks how the text of an edited cell becomes a field value and how the fields of a recordset
// become a definition file. A table of StoreCase rows drives CellTextToValue: a row gives a text,
// a field type and either the text of the resulting value or nullptr for a refusal. The other
// tests run a query on a PostgreSQL database of their own, one showing the rows through an opened
// grid, the other comparing TtxFileContent byte for byte before WriteTtxFile puts it over an
// existing file.
struct StoreCase {
    const char* text;
    ado::DataTypeEnum type;
    const char* stored; // the value's text, or nullptr when the text is refused
    const char* why = nullptr; // the cause of a refusal when it matters
};

TEST(CellValues, EditedTextsStoreWholeOrNotAtAll)
{
    // The numbers sit around the limits of their types: 9000000000 needs more than 32 bits, so
    // adInteger refuses it and adBigInt takes it; 4000000000 is over 2147483647 but under
    // 4294967295, so adUnsignedInt takes it; 70000 is over 32767. A text has to be used up whole,
    // hence "12,5 kg" fails, while the space in "1 234,5" counts as grouping. A Boolean refuses
    // nothing here: "1" and "yes" give 0.
    const std::vector<StoreCase> cases{
        {"42", ado::adInteger, "42"},
        {"  12abc", ado::adInteger, nullptr, "Wpisany tekst „  12abc” nie jest liczbą całkowitą."},
        {"abc", ado::adInteger, nullptr},
        {"9000000000", ado::adInteger, nullptr, "Wpisana liczba nie mieści się w polu."},
        {"-1", ado::adUnsignedInt, nullptr},
        {"4000000000", ado::adUnsignedInt, "4000000000"},
        {"70000", ado::adSmallInt, nullptr},
        {"9000000000", ado::adBigInt, "9000000000"},
        {"123456,78", ado::adNumeric, "123456,78"},
        {"12,5 kg", ado::adDouble, nullptr},
        {"1 234,5", ado::adCurrency, "1234,5"},
        {"kwota", ado::adCurrency, nullptr, "Wpisany tekst „kwota” nie jest kwotą."},
        {"2024-01-31", ado::adDBDate, "31.01.2024"},
        {"abc", ado::adDBDate, nullptr, "Wpisany tekst „abc” nie jest datą."},
        {"true", ado::adBoolean, "-1"},
        {"True", ado::adBoolean, "-1"},
        {"1", ado::adBoolean, "0"},
        {"yes", ado::adBoolean, "0"},
        {"długi tekst", ado::adLongVarChar, "długi tekst"},
        {"x", ado::adVarBinary, nullptr, "Trying to store unsupported field type to data source"},
    };
    for (const StoreCase& test : cases) {
        // A fresh string for each row, so a cause left by an earlier refusal cannot pass for this
        // one's.
        std::string why;
        const std::optional<com::Variant> value = CellTextToValue(test.text, test.type, why);
        if (!test.stored) {
            EXPECT_FALSE(value) << test.text;
            EXPECT_FALSE(why.empty()) << test.text << ": a refusal gives its cause";
            if (test.why) {
                EXPECT_EQ(why, test.why) << test.text;
            }
            continue;
        }
        // The ASSERT leaves the test at a refusal, before the next line reads through an empty
        // optional.
        ASSERT_TRUE(value) << test.text << ": " << why;
        EXPECT_EQ(value->toText(), test.stored) << test.text;
    }
    // An empty result has two meanings, told apart by the cause: with a text the value was
    // refused, without one the type has no conversion at all. A caller has to look at both.
    std::string why;
    EXPECT_FALSE(CellTextToValue("x", ado::adBSTR, why));
    EXPECT_TRUE(why.empty()) << "a type without a reading keeps its value without a message";
    const std::optional<com::Variant> emptiedNumber = CellTextToValue("", ado::adNumeric, why);
    ASSERT_TRUE(emptiedNumber.has_value());
    EXPECT_EQ(emptiedNumber->toText(), "0") << "an emptied numeric cell stores 0";
    EXPECT_TRUE(CellTextToValue("", ado::adCurrency, why)->isNull()) << "an emptied amount is NULL";
}

// An identifier or binary field has no text of its own in an edited grid: the cell stays empty.
TEST(CellValues, IdentifiersAndBinaryDataAreNotConverted)
{
    ado::testing::TestDatabase database;
    // Column 0 shows that ordinary values do reach the cells. Of the two bytea columns one holds a
    // byte and one is NULL, so the empty cell cannot be put down to NULL alone.
    const auto rs = database.connect()->execute(
        "SELECT 7 AS liczba, gen_random_uuid() AS klucz, '\\x00'::bytea AS dane, NULL::bytea AS brak");
    CBaseGrid grid;
    grid.SetRecordset(rs);
    grid.OpenRecordset();
    ASSERT_EQ(grid.Model().columnCount(), 4);
    EXPECT_EQ(grid.Model().index(0, 0).data().toString(), "7");
    for (const int field : {1, 2, 3})
        EXPECT_EQ(grid.Model().index(0, field).data().toString(), "") << field;
}

TEST(FieldDefinitions, EveryFieldALineByItsType)
{
    ado::testing::TestDatabase database;
    const auto rs = database.connect()->execute(
        "SELECT 1::smallint AS krotka, 1 AS liczba, 1::bigint AS duza, 1.5::float8 AS ulamek, 1::numeric(19,4) AS kwota, "
        "now()::date AS dzien, true AS znacznik, 'x'::text AS opis, gen_random_uuid() AS klucz, '\\x00'::bytea AS dane, "
        "'ż'::varchar(5) AS \"Żółw\"");
    // Tabs part the name, the type and, for strings, a length. That length is 255 even for
    // varchar(5), so the column's own is not used; integer and bigint both come out as Long. The
    // last name takes one byte for each of its Polish letters, where UTF-8 would take two.
    EXPECT_EQ(TtxFileContent(*rs), "krotka\t\tShort\t\t\r\nliczba\t\tLong\t\t\r\nduza\t\tLong\t\t\r\n"
                                   "ulamek\t\tNumber\t\t\r\nkwota\t\tCurrency\t\t\r\ndzien\t\tDate\t\t\r\n"
                                   "znacznik\t\tBoolean\t\t\r\nopis\t\tString\t255\t\t\r\nklucz\t\tLong\t\t\r\n"
                                   "dane\t\tString\t255\t\t\r\n\xAF\xF3\xB3w\t\tString\t255\t\t\r\n")
        << "names in windows-1250";

    base::TempFile file(".ttx");
    // The file already has content, so equality afterwards shows that the old bytes are gone and
    // nothing was appended to them.
    base::writeFileAtomically(file.path(), "stare");
    WriteTtxFile(file.path(), *rs);
    EXPECT_EQ(base::readFileIfExists(file.path()), TtxFileContent(*rs)) << "replaced whole";
}

} // namespace
} // namespace qx::controls
