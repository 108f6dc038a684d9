/*
 * Checks fixed-point money held as a 64-bit count of ten-thousandths, first through bare integer
 * functions and then through the Currency class that uses the same unit. The integer functions
 * report a missing result as an empty optional, while Currency carries the failure along as a
 * status inside the value. Two rounding rules meet here: arithmetic sends ties away from zero, but
 * parsing and conversion from double send them to the even neighbour. Most tests walk a local
 * table of cases, and no state passes from one test to another.
 */
#include "platform/com/currency.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qx::com;

namespace {

// The ends of the range are -922337203685477.5808 and 922337203685477.5807. The negative side
// reaches one unit further, which is why several cases fit with a minus sign and overflow without
// it.
constexpr std::int64_t minAmount = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t maxAmount = std::numeric_limits<std::int64_t>::max();
constexpr auto half = Rounding::halfAwayFromZero;
constexpr auto cut = Rounding::towardZero;

} // namespace

// Amounts below are counts of ten-thousandths: 15000 is 1.5000.
TEST(CurrencyArithmetic, MultipliesExactlyAtFourDecimals)
{
    struct Case {
        std::int64_t a, b;
        Rounding rounding;
        std::optional<std::int64_t> product;
    };
    // The raw product is 10000 times too large, so it is divided back and the remainder decides
    // the rounding: 1 × 5000 leaves 0.5, which gives 1 with half and 0 with cut. minAmount × 10000
    // must come back as minAmount, so the intermediate product needs more than 64 bits. Flipping
    // its sign would need 2^63, one more than maxAmount, hence no result.
    const Case cases[] = {
        {15000, 20000, cut, 30000},
        {1, 5000, half, 1},
        {1, 5000, cut, 0},
        {-1, 5000, half, -1},
        {1, 4999, half, 0},
        {-123456789, 98765, half, -1219320977}, // -12345.6789 × 9.8765 = -121932.09765585
        {maxAmount, 20000, half, std::nullopt},
        {minAmount, 10000, half, minAmount},
        {10000, minAmount, cut, minAmount},
        {minAmount, -10000, half, std::nullopt},
        {-(std::int64_t{1} << 62), 20000, half, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(multiplyAmounts(c.a, c.b, c.rounding), c.product) << c.a << " × " << c.b;
}

TEST(CurrencyArithmetic, DividesExactlyAtFourDecimals)
{
    struct Case {
        std::int64_t a, b;
        Rounding rounding;
        std::optional<std::int64_t> quotient;
    };
    // The dividend is scaled by 10000 before dividing: 20000 ÷ 30000 becomes 6666.67, so half
    // gives 6667 and cut 6666. In the rows with 229 the exact quotient is 2^63 - 32/229. Cutting
    // it leaves 2^63 - 1, which is maxAmount, while rounding gives 2^63, a magnitude that fits on
    // the negative side alone.
    const Case cases[] = {
        {10000, 30000, half, 3333},
        {20000, 30000, half, 6667},
        {20000, 30000, cut, 6666},
        {1, 20000, half, 1},
        {-1, 20000, half, -1},
        {12345, 0, half, std::nullopt},
        {minAmount, 10000, half, minAmount},
        {minAmount, -10000, half, std::nullopt},
        {maxAmount, 1, half, std::nullopt},
        // the exact quotient lies between 2^63 - 0.5 and 2^63: rounding it up leaves the range
        {211215219643974366, 229, half, std::nullopt},
        {211215219643974366, 229, cut, maxAmount},
        {-211215219643974366, 229, half, minAmount},
    };
    for (const Case& c : cases)
        EXPECT_EQ(divideAmounts(c.a, c.b, c.rounding), c.quotient) << c.a << " ÷ " << c.b;
}

TEST(CurrencyArithmetic, RoundsHalfAwayFromZero)
{
    struct Case {
        std::int64_t amount;
        int places;
        std::optional<std::int64_t> rounded;
    };
    // The number of places sets the unit: 2 rounds to 100 ten-thousandths, 0 to 10000, and -3 to
    // 10000000, so 123456789 becomes 120000000. Places of 4 and -4 are refused. maxAmount - 2 ends
    // in 5805, and its tie at 3 places would go up to 5810, beyond the 5807 in which maxAmount
    // ends.
    const Case cases[] = {
        {-12345, 2, -12300},       {-12350, 2, -12400},   {23450, 2, 23500},   {-23450, 2, -23500},
        {23449, 2, 23400},         {123456789, -3, 120000000}, {150000, -1, 200000}, {149999, -1, 100000},
        {25000, 0, 30000},         {-25000, 0, -30000},   {12345, 4, std::nullopt}, {12345, -4, std::nullopt},
        {minAmount, 2, std::nullopt}, {maxAmount - 2, 3, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundAmount(c.amount, c.places), c.rounded) << c.amount << " to " << c.places;
}

TEST(Currency, OperatorsCarryStatusAndOverflow)
{
    // The second argument counts ten-thousandths, not cents, so 0.34 is written 3400, and the 0.02
    // in the product 37.02 is written 200.
    const Currency a(12, 3400); // 12.34
    const Currency b(0, 6600);
    EXPECT_EQ(a + b, Currency(13, 0));
    EXPECT_EQ(a - b, Currency(11, 6800));
    EXPECT_EQ(-a, Currency(-12, -3400));
    EXPECT_EQ(a * 3, Currency(37, 200));
    EXPECT_EQ(Currency(10, 0) / 3, Currency::fromTenThousandths(33333));
    EXPECT_EQ(Currency(20, 0) / 3, Currency::fromTenThousandths(66667));
    // -5 ÷ 10 is half a unit below zero, so it shows that division of a Currency rounds ties away
    // from zero too.
    EXPECT_EQ(Currency::fromTenThousandths(-5) / 10, Currency::fromTenThousandths(-1));

    const Currency top = Currency::fromTenThousandths(maxAmount);
    EXPECT_EQ((top + Currency::fromTenThousandths(1)).status(), ValueStatus::invalid);
    EXPECT_EQ((Currency::fromTenThousandths(minAmount) - Currency::fromTenThousandths(1)).status(),
              ValueStatus::invalid);
    EXPECT_EQ((-Currency::fromTenThousandths(minAmount)).status(), ValueStatus::invalid);
    EXPECT_EQ((top * 2).status(), ValueStatus::invalid);
    EXPECT_EQ((a / 0).status(), ValueStatus::invalid);
    // The constructor multiplies the whole part by 10000. A whole part of maxAmount / 1000 is
    // about ten times too large for that and must end as invalid instead of wrapping.
    EXPECT_EQ(Currency(std::numeric_limits<std::int64_t>::max() / 1000, 0).status(), ValueStatus::invalid);

    Currency bad = a;
    bad.setStatus(ValueStatus::invalid);
    EXPECT_EQ((a + bad).status(), ValueStatus::invalid);
    // Null outranks invalid when the two meet in one operation.
    EXPECT_EQ((bad + Currency::null()).status(), ValueStatus::null);

    EXPECT_EQ(Currency(2, 5000).rounded(0), Currency(3, 0));
    EXPECT_EQ(Currency(-2, -5000).rounded(0), Currency(-3, 0));
    // Four places is the full precision, so the amount comes back unchanged, although roundAmount
    // itself refuses 4. Five places makes the result invalid.
    EXPECT_EQ(Currency(1, 2345).rounded(4), Currency(1, 2345));
    EXPECT_EQ(Currency(1, 2345).rounded(5).status(), ValueStatus::invalid);
    EXPECT_LT(Currency(-1, 0), Currency(0, 1));
}

TEST(Currency, ParsesTypedAmounts)
{
    struct Case {
        const char* text;
        const Locale& locale;
        std::optional<std::int64_t> value;
    };
    const Locale& pl = Locale::polish();
    // Polish text may group digits with a plain, no-break or narrow no-break space. Groups need
    // not have three digits, as "12 34," shows, but two spaces in a row are refused. The currency
    // sign may stand on either side, once. Ties go to the even unit: 12,34565 is 123456.5 units
    // and gives 123456, while 12,34575 is 123457.5 and gives 123458. The invariant locale takes
    // neither the comma nor the space.
    const Case cases[] = {
        {"1234,56", pl, 12345600},
        {"1 234,56", pl, 12345600},
        {"1\u00A0234\u00A0567,5", pl, 12345675000},
        {"1\u202F234,56", pl, 12345600},
        {"  -0,5 zł ", pl, -5000},
        {"zł 12", pl, 120000},
        {"+7", pl, 70000},
        {",25", pl, 2500},
        {"12,34565", pl, 123456}, // more than four decimals: half to even
        {"12,34575", pl, 123458},
        {"1,5E3", pl, 15000000},
        {"-922337203685477,5808", pl, minAmount},
        {"922337203685477,5808", pl, std::nullopt},
        {"1234.5", Locale::invariant(), 12345000},
        {"1 234.5", Locale::invariant(), std::nullopt},
        {"1.5", pl, std::nullopt},
        {"", pl, std::nullopt},
        {"-", pl, std::nullopt},
        {"12 34,", pl, 12340000},
        {"12  34", pl, std::nullopt},
        {"1 2x", pl, std::nullopt},
        {"12 zł zł", pl, std::nullopt},
    };
    for (const Case& c : cases) {
        const Currency amount = Currency::parse(c.text, c.locale);
        if (c.value) {
            EXPECT_TRUE(amount.isValid()) << c.text;
            EXPECT_EQ(amount.tenThousandths(), *c.value) << c.text;
        } else {
            // Text that can't be read gives invalid, never null, and that includes the empty
            // string.
            EXPECT_EQ(amount.status(), ValueStatus::invalid) << c.text;
        }
    }
}

TEST(Currency, FormatsAsOleAndGrouped)
{
    struct Case {
        std::int64_t value;
        FixedFormat format;
        const char* text;
    };
    // The number in the format is a minimum of decimals, not a limit: with 2, -5 is padded to
    // "-5,00", yet 12,3456 keeps its four digits. The default format drops trailing zeros. The
    // flag turns digit grouping on.
    const Case cases[] = {
        {12345000, {}, "1234,5"},
        {10000, {}, "1"},
        {0, {}, "0"},
        {-1, {}, "-0,0001"},
        {minAmount, {}, "-922337203685477,5808"},
        {12345675000, {2, true}, "1 234 567,50"},
        {-50000, {2, true}, "-5,00"},
        {123456, {2, false}, "12,3456"},
        {0, {2, true}, "0,00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Currency::fromTenThousandths(c.value).format(c.format), c.text);
    EXPECT_EQ(Currency(1234, 5000).format(Locale::invariant()), "1234.5");
    EXPECT_EQ(Currency::null().format(), "");
    EXPECT_EQ(Currency::parse("x").format(), "Invalid Currency");
}

TEST(Currency, ConvertsDoublesRoundingHalfToEven)
{
    EXPECT_EQ(Currency::fromDouble(12.3456).tenThousandths(), 123456);
    // 0.00025 is 2.5 units and goes to the even 2; -0.00035 is -3.5 units and goes to -4.
    EXPECT_EQ(Currency::fromDouble(0.00025).tenThousandths(), 2);
    EXPECT_EQ(Currency::fromDouble(-0.00035).tenThousandths(), -4);
    // 1e15 would need 1e19 units, more than the 9.22e18 that fit in 64 bits.
    EXPECT_EQ(Currency::fromDouble(1e15).status(), ValueStatus::invalid);
    EXPECT_EQ(Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()).status(), ValueStatus::invalid);
    EXPECT_DOUBLE_EQ(Currency(-1, -2500).toDouble(), -1.25);
    for (auto [value, rounded] : {std::pair{0.5, 0.0}, {1.5, 2.0}, {2.5, 2.0}, {-2.5, -2.0}, {-3.5, -4.0}, {2.4, 2.0}})
        EXPECT_EQ(roundHalfEven(value), rounded) << value;
}
