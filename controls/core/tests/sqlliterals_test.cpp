/*
 * Checks the exact text that the SQL literal builders produce, with no server involved. Strings,
 * dates and amounts go in as plain values, and the result is compared character by character or
 * the refusal is checked by its exception. The date builders differ in how they take a bad value:
 * the SQL form throws, while the ADO form still writes a text. SqlValidDate is tested apart from
 * them, as it only answers whether a variant holds a date within its limits.
 */
#include "controls/core/sqlliterals.h"

#include "platform/base/error.h"
#include "platform/com/oledatetime.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qx::controls;
using qx::com::OleDateTime;
using qx::com::Variant;

TEST(SqlOkString, DoublesQuotesAndLeavesBackslashesAlone)
{
    struct Case {
        std::string_view text, expected;
    };
    const Case cases[] = {
        {"Rock'n'Roll", "Rock''n''Roll"},
        {"'", "''"},
        {"", ""},
        {R"(C:\dane\)", R"(C:\dane\)"},
        {R"(a\'b)", R"(a\''b)"},
        {"O'Brien'; DROP TABLE x; --", "O''Brien''; DROP TABLE x; --"},
        {"Łódź „ul. ‘Polna’”", "Łódź „ul. ‘Polna’”"}, // typographic quotes are plain characters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SqlOkString(c.text), c.expected) << c.text;
        EXPECT_EQ(SqlOkStringW(c.text), DoubleQuoteString(c.text));
    }
    // The cast chooses the overload for C strings; a null pointer there counts as an empty text.
    EXPECT_EQ(SqlOkString(static_cast<const char*>(nullptr)), "");
}

TEST(SqlOkString, RefusesATextWithANul)
{
    try {
        // The explicit length of 4 carries the NUL and the quote behind it into the view. Without
        // it the view would end before the NUL and nothing would be refused.
        SqlOkString(std::string_view("a\0b'", 4));
        FAIL() << "a NUL must not reach SQL";
    } catch (const qx::base::Error& e) {
        EXPECT_EQ(e.hr(), E_INVALIDARG);
    }
}

TEST(SqlOkDate, IsoLiteralsWithoutTheTimeOfDay)
{
    EXPECT_EQ(SqlOkDate(OleDateTime(2004, 3, 7).value()), "'2004-03-07'");
    EXPECT_EQ(SqlOkDate(OleDateTime(2004, 3, 7, 23, 59, 59).value()), "'2004-03-07'");
    // This value is -1.75: the whole part is the day and the fraction counts forward from its
    // midnight. Rounding down would give -2, the 28th, so the day has to be cut towards zero.
    EXPECT_EQ(SqlOkDate(OleDateTime(1899, 12, 29, 18, 0, 0).value()), "'1899-12-29'"); // a negative day
    EXPECT_EQ(SqlOkDate(OleDateTime(100, 1, 1).value()), "'0100-01-01'");
    EXPECT_EQ(Sql2005OkDateW(OleDateTime(9999, 12, 31).value()), "'9999-12-31'");
    EXPECT_EQ(SqlOkDateW_dq(OleDateTime(2004, 3, 7, 12, 0, 0).value()), "CAST(''2004-03-07'' AS timestamp)");
    // The last day of year 9999 is number 2958465, so 3e6 lies beyond any date that can be
    // written.
    EXPECT_THROW(SqlOkDate(3e6), qx::base::Error);
    EXPECT_THROW(SqlOkDate(OleDateTime::null()), qx::base::Error);
}

TEST(ADOOkDateW, MonthFirstBetweenNumberSigns)
{
    EXPECT_EQ(ADOOkDateW(OleDateTime(2004, 3, 7, 10, 0, 0).value()), "#3/7/2004#");
    // The ADO form does not throw for the same value; year, month and day all come out as -1.
    EXPECT_EQ(ADOOkDateW(3e6), "#-1/-1/-1#");
}

TEST(SqlOkCurrency, APlainNumericLiteral)
{
    struct Case {
        std::int64_t tenThousandths;
        const char* expected;
    };
    // Trailing zeros of the fraction are dropped, and the point with them when nothing is left:
    // 12345670000 gives 1234567. The smallest 64-bit value is here because its magnitude does not
    // fit the signed type, so simply negating it would overflow.
    const Case cases[] = {
        {12345000, "1234.5"},
        {-12345678, "-1234.5678"},
        {5000, "0.5"},
        {-1, "-0.0001"},
        {0, "0"},
        {12345670000, "1234567"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlOkCurrencyW(CY{c.tenThousandths}), c.expected);
}

TEST(SqlValidDate, OnlyDatesInTheStoredRange)
{
    const double dayBefore1753 = OleDateTime(1752, 12, 31).value();
    EXPECT_TRUE(SqlValidDate(Variant(OleDateTime(1753, 1, 1))));
    // Before day zero a later hour makes the number smaller, so this value lies below its own
    // midnight, -53691, while the first accepted day, 1753-01-01, is -53690.
    EXPECT_FALSE(SqlValidDate(Variant(OleDateTime(1752, 12, 31, 23, 59, 59))));
    EXPECT_FALSE(SqlValidDate(Variant::make<VT_DATE>(dayBefore1753)));
    EXPECT_TRUE(SqlValidDate(Variant(OleDateTime(9999, 12, 31))));
    // The upper limit is the midnight that begins 9999-12-31, so one second later is already
    // outside.
    EXPECT_FALSE(SqlValidDate(Variant(OleDateTime(9999, 12, 31, 0, 0, 1))));
    EXPECT_FALSE(SqlValidDate(Variant("2004-03-07")));
    // 38053 is the day number of 2004-03-07, yet it is refused: the variant must be of the date
    // type, not just hold a fitting number.
    EXPECT_FALSE(SqlValidDate(Variant(38053.0)));
    EXPECT_FALSE(SqlValidDate(Variant()));
    EXPECT_FALSE(SqlValidDate(Variant::null()));
}
