// Edited cell texts become field values by the field's type, as the C library reads them; and a list's
// fields become the lines of a field definition file.

#include "controls/grid/cellvalues.h"
#include "controls/grid/ttxexport.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/files.h"
#include "platform/base/tempfile.h"

#include <gtest/gtest.h>

namespace qx::controls {
namespace {

struct StoreCase {
    const char* text;
    ado::DataTypeEnum type;
    const char* stored; // the value's text, or nullptr when the field takes no text
};

TEST(CellValues, EditedTextsStoreWhatTheirLeadingPartReads)
{
    const std::vector<StoreCase> cases{
        {"42", ado::adInteger, "42"},
        {"  12abc", ado::adInteger, "12"},
        {"abc", ado::adInteger, "0"},
        {"-1", ado::adUnsignedInt, "4294967295"},
        {"70000", ado::adSmallInt, "4464"},
        {"9000000000", ado::adBigInt, "410065408"},
        {"123456,78", ado::adNumeric, "123456,78"},
        {"12,5 kg", ado::adDouble, "12,5"},
        {"1 234,5", ado::adCurrency, "1234,5"},
        {"kwota", ado::adCurrency, "0"},
        {"2024-01-31", ado::adDBDate, "31.01.2024"},
        {"abc", ado::adDBDate, "00:00:00"}, // day 0, 30 December 1899: an automation date shows its time alone
        {"true", ado::adBoolean, "-1"},
        {"True", ado::adBoolean, "-1"},
        {"1", ado::adBoolean, "0"},
        {"yes", ado::adBoolean, "0"},
        {"długi tekst", ado::adLongVarChar, "długi tekst"},
        {"x", ado::adVarBinary, nullptr},
    };
    for (const StoreCase& test : cases) {
        std::string why;
        const std::optional<com::Variant> value = CellTextToValue(test.text, test.type, why);
        if (!test.stored) {
            EXPECT_FALSE(value) << test.text;
            EXPECT_EQ(why, "Trying to store unsupported field type to data source") << test.text;
            continue;
        }
        ASSERT_TRUE(value) << test.text << ": " << why;
        EXPECT_EQ(value->toText(), test.stored) << test.text;
    }
    std::string why;
    const std::optional<com::Variant> emptiedNumber = CellTextToValue("", ado::adNumeric, why);
    ASSERT_TRUE(emptiedNumber.has_value());
    EXPECT_EQ(emptiedNumber->toText(), "0") << "an emptied numeric cell stores 0";
    EXPECT_TRUE(CellTextToValue("", ado::adCurrency, why)->isNull()) << "an emptied amount is NULL";
}

TEST(FieldDefinitions, EveryFieldALineByItsType)
{
    ado::testing::TestDatabase database;
    const auto rs = database.connect()->execute(
        "SELECT 1::smallint AS krotka, 1 AS liczba, 1::bigint AS duza, 1.5::float8 AS ulamek, 1::numeric(19,4) AS kwota, "
        "now()::date AS dzien, true AS znacznik, 'x'::text AS opis, gen_random_uuid() AS klucz, '\\x00'::bytea AS dane, "
        "'ż'::varchar(5) AS \"Żółw\"");
    EXPECT_EQ(TtxFileContent(*rs), "krotka\t\tShort\t\t\r\nliczba\t\tLong\t\t\r\nduza\t\tLong\t\t\r\n"
                                   "ulamek\t\tNumber\t\t\r\nkwota\t\tCurrency\t\t\r\ndzien\t\tDate\t\t\r\n"
                                   "znacznik\t\tBoolean\t\t\r\nopis\t\tString\t255\t\t\r\nklucz\t\tLong\t\t\r\n"
                                   "dane\t\tString\t255\t\t\r\n\xAF\xF3\xB3w\t\tString\t255\t\t\r\n")
        << "names in windows-1250";

    base::TempFile file(".ttx");
    base::writeFileAtomically(file.path(), "stare");
    WriteTtxFile(file.path(), *rs);
    EXPECT_EQ(base::readFileIfExists(file.path()), TtxFileContent(*rs)) << "replaced whole";
}

} // namespace
} // namespace qx::controls
