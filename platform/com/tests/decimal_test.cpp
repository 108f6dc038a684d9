/*
 * Checks a decimal number made of a 96-bit magnitude, a scale that counts its decimals, and a
 * sign. Expected values are assembled directly from those three parts, so the tests on parsing and
 * conversion don't depend on the parser to state their own answers. Two kinds of equality matter:
 * sameBits also compares the scale, while == compares the value alone. Conversions that can't fit
 * return an empty optional, which the table loops check before they look inside.
 */
#include "platform/com/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qx::com;

namespace {

// 96 one-bits, or 79228162514264337593543950335. Its 29 digits set the limits met in the cases
// below.
constexpr UInt128 maxMagnitude = (UInt128{1} << 96) - 1;

// Builds magnitudes too long for an ordinary integer literal, digit by digit. The text must hold
// decimal digits only, because nothing here checks the characters or watches for overflow.
UInt128 magnitudeOf(std::string_view digits)
{
    UInt128 value = 0;
    for (char c : digits)
        value = value * 10 + static_cast<unsigned>(c - '0');
    return value;
}

Decimal decimal(UInt128 magnitude, int scale, bool negative = false)
{
    // The result is dereferenced unchecked, so callers must pass parts that fit. decimal(125, 1)
    // stands for 12.5.
    return *Decimal::fromParts(magnitude, scale, negative);
}

} // namespace

TEST(Decimal, ReadsTextAtTheFinestScaleThatFits)
{
    struct Case {
        const char* text;
        const Locale& locale;
        std::optional<Decimal> value;
    };
    const Locale& pl = Locale::polish();
    const Locale& inv = Locale::invariant();
    // Decimals are kept until the scale reaches 28 or the magnitude would pass 96 bits, and the
    // rest is rounded. In the two 29-decimal rows the dropped digit is a 5: after ...678 it goes
    // down to the even 8, after ...679 up to ...680. 1E-30 has nothing left at 28 decimals and
    // becomes plain zero.
    const Case cases[] = {
        {"12,5", pl, decimal(125, 1)},
        {"-0,001", pl, decimal(1, 3, true)},
        {"1 000 000", pl, decimal(1000000, 0)},
        {"79228162514264337593543950335", inv, decimal(maxMagnitude, 0)},
        {"79228162514264337593543950336", inv, std::nullopt},
        {"7.9228162514264337593543950335", inv, decimal(maxMagnitude, 28)},
        // 29 decimals round half to even into 28
        {"0.12345678901234567890123456785", inv, decimal(magnitudeOf("1234567890123456789012345678"), 28)},
        {"0.12345678901234567890123456795", inv, decimal(magnitudeOf("1234567890123456789012345680"), 28)},
        // ten integer digits leave room for 19 decimals in 96 bits
        {"1234567890.12345678901234567896", inv, decimal(magnitudeOf("12345678901234567890123456790"), 19)},
        {"1E-30", inv, Decimal()},
        {"1,5E3", pl, decimal(1500, 0)},
        {"abc", pl, std::nullopt},
        {"12.5", pl, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto value = Decimal::parse(c.text, c.locale);
        // An assertion, not an expectation, because the lines after it dereference both optionals.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text;
        if (value) {
            // sameBits is needed here: with == a result of the right value but the wrong scale
            // would pass.
            EXPECT_TRUE(value->sameBits(*c.value)) << c.text << " gave " << value->format(inv);
        }
    }
}

TEST(Decimal, FormatsWithoutTrailingZeros)
{
    EXPECT_EQ(decimal(1250, 2).format(), "12,5");
    EXPECT_EQ(decimal(1, 3, true).format(), "-0,001");
    // Trailing zeros go, and the separator goes with them once no decimal is left: 12.00 prints as
    // "12".
    EXPECT_EQ(decimal(1200, 2).format(), "12");
    EXPECT_EQ(decimal(maxMagnitude, 28).format(Locale::invariant()), "7.9228162514264337593543950335");
    EXPECT_EQ(Decimal(-42).format(), "-42");
}

TEST(Decimal, ConvertsDoublesThroughFifteenDigits)
{
    EXPECT_TRUE(Decimal::fromDouble(0.1)->sameBits(decimal(1, 1)));
    EXPECT_TRUE(Decimal::fromDouble(-2.5)->sameBits(decimal(25, 1, true)));
    // Fifteen significant digits are kept, so a third becomes 333333333333333 at scale 15, and 0.1
    // gives exactly 1 at scale 1 without its binary error.
    EXPECT_TRUE(Decimal::fromDouble(1.0 / 3)->sameBits(decimal(333333333333333, 15)));
    // 1e30 is above the largest magnitude, about 7.9e28, and a decimal has no form for NaN.
    EXPECT_FALSE(Decimal::fromDouble(1e30).has_value());
    EXPECT_FALSE(Decimal::fromDouble(NAN).has_value());
    EXPECT_DOUBLE_EQ(decimal(125, 1, true).toDouble(), -12.5);
}

TEST(Decimal, ConvertsAmountsExactly)
{
    EXPECT_TRUE(Decimal::fromCurrency(CY{-12345}).sameBits(decimal(12345, 4, true)));
    struct Case {
        Decimal value;
        std::optional<std::int64_t> amount;
    };
    const UInt128 twoTo63 = UInt128{1} << 63;
    // Amounts have four decimals, so a fifth is rounded: 1.23455 is 12345.5 units and goes to
    // 12346, while 1.23445 goes to 12344. A magnitude of 2^63 at scale 4 fits with a minus sign
    // and overflows without one.
    const Case cases[] = {
        {decimal(123455, 5), 12346}, // a half after an odd digit rounds up, after an even one down
        {decimal(123445, 5), 12344},
        {decimal(123445, 5, true), -12344},
        {decimal(twoTo63, 4, true), std::numeric_limits<std::int64_t>::min()},
        {decimal(twoTo63, 4), std::nullopt},
        {decimal(maxMagnitude, 0), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto amount = c.value.toCurrency();
        ASSERT_EQ(amount.has_value(), c.amount.has_value()) << c.value.format();
        if (amount) {
            EXPECT_EQ(amount->int64, *c.amount) << c.value.format();
        }
    }
}

TEST(Decimal, ComparesByValueNotByScale)
{
    EXPECT_EQ(decimal(125, 1), decimal(1250, 2));
    EXPECT_FALSE(decimal(125, 1).sameBits(decimal(1250, 2)));
    // The sign of a zero is ignored in comparison.
    EXPECT_EQ(decimal(0, 0, true), Decimal());
    // Neighbours differ in sign, scale or size, so neither the magnitude nor the scale alone could
    // give this order: 12.5 is 125 at scale 1 and 12.51 is 1251 at scale 2.
    const Decimal ascending[] = {decimal(maxMagnitude, 0, true), decimal(1, 0, true), decimal(5, 1, true), Decimal(),
                                 decimal(5, 1), decimal(125, 1), decimal(1251, 2), Decimal(100), decimal(maxMagnitude, 0)};
    for (std::size_t i = 1; i < std::size(ascending); ++i)
        EXPECT_LT(ascending[i - 1], ascending[i]) << i;
}
