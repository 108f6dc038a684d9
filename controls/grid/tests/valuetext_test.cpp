// Cell texts of a recordset's values by their types and the column's format.

#include "controls/grid/valuetext.h"
#include "platform/ado/testing/test_database.h"

#include <gtest/gtest.h>

#include <optional>

namespace qx::controls {
namespace {

// One-row queries supply a value of each kind, and the tests compare the text that
// ConvertValueToString makes of it with the expected one. The first test runs a table of fields,
// formats and texts; the second covers the calls that must leave the caller's text alone. An
// absent format is passed as a null pointer, which is a different case from an empty format.
struct Case {
    const char* field;
    std::optional<std::string> format;
    const char* text;
};

TEST(ValueText, ByTypeAndFormat)
{
    ado::testing::TestDatabase database;
    const RecordsetPtr rs = database.connect()->execute(
        "SELECT NULL::bytea AS bin_null, ''::bytea AS bin_empty, 3 AS num, 5 AS mask, true AS yes, false AS no,"
        " 12.5::numeric(10,2) AS dec, (-123456789.125)::numeric(14,3) AS bigdec, 2/3::numeric AS avg, 5000000000::int8 AS big,"
        " NULL::date AS nodate, date '2024-03-05' AS day, 1234.5::numeric(19,4) AS amount, 1.5::float8 AS real,"
        " 7::int2 AS small, 'Zażółć'::text AS txt, 2.5::float4 AS single");
    // The mask 5 is 1 + 4 and so names A and C. A truth format without a line feed is the text of
    // false, and true is then empty. Decimals are padded to their precision plus one character:
    // numeric(10,2) gives the 11 characters 00000012,50. The undeclared average is written the
    // same way, while the numeric(19,4) amount is not padded at all, so it does not take the
    // decimal path.
    const std::vector<Case> cases{
        {"bin_null", std::nullopt, "(-brak-)"},
        {"bin_empty", std::nullopt, "( DANE )"},
        {"num", std::nullopt, "3"},
        {"num", "E1\tKP\n3\tKK\n", "KK"},
        {"num", "E1\tKP\n3\tKK", ""}, // the last entry lacks its line feed
        {"num", "E1\tKP\n", ""},
        {"mask", "M1\tA\n2\tB\n4\tC\n", "A,C"},
        {"yes", std::nullopt, "TRUE"},
        {"yes", "Tak\nNie", "Tak"},
        {"no", "Tak\nNie", "Nie"},
        {"yes", "Tak", ""},
        {"no", "Tak", "Tak"},
        {"dec", std::nullopt, "00000012,50"},
        {"bigdec", std::nullopt, "-0123456789,125"},
        {"avg", std::nullopt, "00000000,67"},
        {"big", std::nullopt, "5000000000"},
        {"nodate", "%Y-%m-%d", ""},
        {"day", "%d-%m-%Y", "05-03-2024"},
        {"day", std::nullopt, "05.03.2024"},
        {"amount", std::nullopt, "1234,5"},
        {"real", std::nullopt, "1,5"},
        {"single", std::nullopt, "2,5"},
        {"small", std::nullopt, "7"},
        {"txt", std::nullopt, "Zażółć"},
    };
    for (const Case& test : cases) {
        long index = 0;
        // The search ends only at a match, so every case's field must be named in the SELECT
        // above.
        while (rs->fields()[index].name() != test.field)
            ++index;
        // A starting text that no case expects tells an emptied result from an untouched one.
        std::string text = "przed";
        EXPECT_TRUE(ConvertValueToString(text, *rs, static_cast<int>(index), test.format ? &*test.format : nullptr));
        EXPECT_EQ(text, test.text) << test.field << " " << test.format.value_or("(bez formatu)");
    }
}

TEST(ValueText, TheCallersTextStays)
{
    ado::testing::TestDatabase database;
    const RecordsetPtr rs = database.connect()->execute("SELECT gen_random_uuid() AS id, 3 AS num");
    // An identifier is never put into text, and a whole number's format must begin with E or M to
    // be used; an empty format counts as a format that is neither.
    for (const auto& [field, format] : std::vector<std::pair<int, std::optional<std::string>>>{
             {0, std::nullopt}, {1, ""}, {1, "X1\tA\n"}}) {
        std::string text = "przed";
        EXPECT_TRUE(ConvertValueToString(text, *rs, field, format ? &*format : nullptr));
        EXPECT_EQ(text, "przed");
    }
    std::string text = "przed";
    // The row has two fields, so index 7 cannot be read and the call reports false.
    EXPECT_FALSE(ConvertValueToString(text, *rs, 7, nullptr));
    EXPECT_EQ(text, "przed");
}

} // namespace
} // namespace qx::controls
