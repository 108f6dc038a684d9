/*
 * Checks the fixed-point number: a 64-bit mantissa over a factor such as 10000, plus the number of
 * decimals to show. The first tests look at the mantissa and factor after building, assigning and
 * calculating, where the exact rounding shows. The later ones set the class-wide format and
 * separators and then compare the printed text. Those settings outlive a single number, so the
 * fixture resets them after each test.
 */
#include "report/core/ov_number.h"
#include "report_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace qx::report;

namespace {

class OvNumber : public ::testing::Test {
protected:
    void TearDown() override { ov_number::ResetSettings(); }
};

// By default 1.5 is held as 15000 with factor 10000 and 4 decimals.
ov_number Value(double v, std::int32_t factor = 10000, int digits = 4)
{
    return ov_number(v, factor, digits);
}

} // namespace

TEST_F(OvNumber, Construction)
{
    EXPECT_EQ(ov_number(300000L).GetNumber(), 3000000000LL); // the product is formed in 64 bits
    EXPECT_EQ(Value(0.125, 100, 2).GetNumber(), 13);
    EXPECT_EQ(Value(-0.125, 100, 2).GetNumber(), -13);

    ov_number cents(std::int64_t{0}, 100, 2);
    // Assignment keeps the target's factor and brings the source down to it by tens; dividing 1045
    // by 100 in one step would give 10, not 11.
    cents = Value(0.1045);
    EXPECT_EQ(cents.GetNumber(), 11); // 1045, 105, 11: half away from zero at each step
    EXPECT_EQ(cents.GetFactor(), 100);
    cents = Value(-0.1045);
    EXPECT_EQ(cents.GetNumber(), -11);
}

TEST_F(OvNumber, Arithmetic)
{
    struct Case {
        const char* name;
        ov_number result;
        std::int64_t mantissa;
        std::int32_t factor;
    };
    // The remainder uses whole parts: 7.9 % 2.5 is 7 % 2 = 1. A sum takes the larger factor, so
    // 0.25 - 1.5 becomes 25 - 150 = -125. The product 3333 * 3333 / 10000 = 1110.8 is cut to 1110,
    // while quotients round. For 1e30 the mantissa is a tenth of the largest 64-bit value,
    // rounded.
    const Case cases[] = {
        {"7 / 2", Value(7) / Value(2), 35000, 10000},
        {"1 / 3", Value(1) / Value(3), 3333, 10000},
        {"2 / 3", Value(2) / Value(3), 6667, 10000},
        {"-2 / 3", Value(-2) / Value(3), -6667, 10000},
        {"divide by zero", Value(5) / Value(0), 0, 10000},
        {"7.9 % 2.5", Value(7.9) % Value(2.5), 10000, 10000},
        {"remainder by a zero integer part", Value(7) % Value(0.5), 0, 10000},
        {"wider factor wins", Value(1.5, 100, 2) + Value(0.0001), 15001, 10000},
        {"narrower operand is scaled", Value(0.25, 100, 2) - Value(1.5, 10, 1), -125, 100},
        {"product truncates", Value(0.3333) * Value(0.3333), 1110, 10000},
        {"times a double", Value(2.5) * 3.0, 75000, 10000},
        {"by a double, rounded", Value(1) / 3.0, 3333, 10000},
        {"by a zero double", Value(1) / 0.0, 0, 10000},
        {"plus a double", Value(1) + 0.00005, 10001, 10000},
        // Past the 64-bit mantissa: saturated or wrapped as machine arithmetic, never undefined.
        {"a double beyond the range", Value(1e30), 922337203685477581, 10000},
        {"far below the range", Value(-1e30), -922337203685477581, 10000},
        {"the smallest mantissa subtracted", ov_number(std::int64_t{0}, 10000, 4) - ov_number(INT64_MIN, 10000, 4), INT64_MIN, 10000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.GetNumber(), c.mantissa) << c.name;
        EXPECT_EQ(c.result.GetFactor(), c.factor) << c.name;
    }
    ov_number cents = Value(10, 100, 2);
    // Compound division keeps the left factor: 10 / 3 is 333 hundredths, though the divisor has
    // factor 10000.
    cents /= Value(3);
    EXPECT_EQ(cents.GetNumber(), 333);
    EXPECT_EQ(cents.GetFactor(), 100);
}

TEST_F(OvNumber, IntegersAndComparison)
{
    // GetInteger rounds the half away from zero, the cast to long cuts the fraction off.
    EXPECT_EQ(Value(-2.5).GetInteger(), -3);
    EXPECT_EQ(static_cast<long>(Value(-2.5)), -2);
    EXPECT_TRUE(Value(1.005, 1000, 3) == Value(1.005));
    EXPECT_TRUE(Value(-1) < Value(0));
}

TEST_F(OvNumber, FormatNames)
{
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    // Percent multiplies by 100 first. Yes/No asks only whether the value is zero, so -0.5 is Yes.
    const Case cases[] = {
        {"Currency", 1234.5, "1 234,50"},
        {"GeneralNumber", 1234.5, "1 234.5000"},
        {"Fixed", 1234.5, "1 234.50"},
        {"", 1234567, "1 234 567.00"},
        {"Standard", -1234.567, "-1 234.57"},
        {"Percent", 0.1234, "12.34%"},
        {"Scientific", 1234.5, "1.234500E+03"},
        {"Yes/No", 0, "No"},
        {"Yes/No", -0.5, "Yes"},
        {"True/False", 0, "False"},
        {"On/Off", 2, "On"},
        {"Fixed", 0.125, "0.13"},
        {"Fixed", -0.125, "-0.13"},
        {"Fixed", 0.0049, "0.00"},
    };
    for (const Case& c : cases) {
        ov_number::SetFormatString(c.format, "");
        EXPECT_EQ(Text(Value(c.value)), c.expected) << c.format << " " << c.value;
    }
    ov_number::SetFormatString("GeneralNumber", "");
    EXPECT_EQ(Text(Value(1234567, 10000, 0)), "1234567"); // no point, no groups
    ov_number::SetFormatMode(-1);
    EXPECT_EQ(Text(Value(1234.5)), "1234.500000");
}

TEST_F(OvNumber, CustomPatterns)
{
    struct Case {
        const char* pattern;
        double value;
        const char* expected;
    };
    // A backslash passes the next character through, and blanks after the last digit place
    // disappear: "0 %" turns 0.25 into "25%". A # drops a trailing zero, while a 0 keeps its place
    // as in 007.
    const Case cases[] = {
        {"#,##0.00", 1234.5, "1 234.50"}, {"0.0#", 2.5, "2.5"},     {"0.0#", 2.567, "2.57"},
        {"000", 7, "007"},                {"$ 0.00", 3, "$ 3.00"},   {"0.00 \\z\\\\", 1, "1.00z\\"},
        {"0 %", 0.25, "25%"},              {"(0.0)", 1.25, "(1.3"},   {"#.##", 0.5, "0.5"},
    };
    for (const Case& c : cases) {
        ov_number::SetFormatString(c.pattern, "");
        EXPECT_EQ(Text(Value(c.value)), c.expected) << c.pattern;
    }
}

TEST_F(OvNumber, SeparatorSettings)
{
    // The second text names the group separator, then the decimal one.
    ov_number::SetFormatString("Fixed", ".,");
    EXPECT_EQ(Text(Value(1234.5)), "1.234,50");
    ov_number::SetNumberFormatChars('\'', '.', 2, 2);
    EXPECT_EQ(Text(Value(123456)), "12'34'56.00");
    ov_number::SetNumberFormatChars(' ', '.', 0, 2); // no group size: no groups, no division by 0
    EXPECT_EQ(Text(Value(123456)), "123456.00");
    ov_number::SetCurrencyFormatChars('.', ',', 3, 0);
    ov_number amount = Value(1234.6);
    // Currency has settings of its own; with 0 decimals neither point nor groups appear, although
    // the group size is 3.
    amount.FormatAsCurrency(1);
    EXPECT_EQ(Text(amount), "1235");
    ov_number::SetDecimalSep(';');
    EXPECT_EQ(ov_number::GetDecimalSep(), ';');
}

// The process's C locale must not decide the decimal point.
TEST_F(OvNumber, IndependentOfTheCLocale)
{
    // Null when this locale is not installed; the check then runs under the locale already set.
    const char* polish = std::setlocale(LC_NUMERIC, "pl_PL.UTF-8");
    ov_number::SetFormatMode(-1);
    EXPECT_EQ(Text(Value(1.5)), "1.500000");
    if (polish)
        std::setlocale(LC_NUMERIC, "C");
}

// A format string from a report file is applied to one double only; other conversions stay text.
TEST_F(OvNumber, GetStrTakesNoDangerousConversions)
{
    ov_number::SetFormatString("%s %n %08.3f %d%%", "");
    EXPECT_EQ(std::string(Value(2.5).GetStr().View()), "%s %n 0002.500 %d%");
    ov_number::SetFormatString("", "");
    EXPECT_EQ(std::string(Value(2.5, 100, 2).GetStr().View()), "2.50");
}
