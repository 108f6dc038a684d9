/*
 * Checks how currency amounts become text: grouped for display, with four fixed decimals, or with
 * a separator chosen by the caller. The amounts are built from whole ten-thousandths, so the
 * expected digits are exact. Most cases use the shared CLocaleInfo, while the last two tests build
 * their own from a changed Polish locale.
 */
#include "controls/core/localeinfo.h"

#include <QRect>
#include <gtest/gtest.h>

#include <limits>

using namespace qx::controls;
using qx::com::Currency;

namespace {

// One unit is 0.0001, so 125000 stands for 12.5.
Currency amount(std::int64_t tenThousandths) { return Currency::fromTenThousandths(tenThousandths); }

// Invalid is a status of its own beside null; both are expected to display as empty text, even
// when a symbol is given.
Currency invalidAmount()
{
    Currency c;
    c.setStatus(qx::com::ValueStatus::invalid);
    return c;
}

} // namespace

TEST(CurrencyToDispText, GroupsAndDropsTrailingZerosDownToTheMinimum)
{
    const CLocaleInfo& info = CLocaleInfo::GetTheLocaleInfo();
    struct Case {
        Currency value;
        int minDecimals;
        const char* symbol;
        int forceNegative;
        const char* expected;
    };
    // The minimum only pads: 12345675000 is 1234567.5 and gains one zero to reach two decimals,
    // while 123456 keeps its four. An empty symbol adds no trailing space. The smallest int64
    // value cannot be negated within its type, so its last digit 8 shows that the magnitude is
    // formed without overflow.
    const Case cases[] = {
        {amount(12345675000), 2, "zł", 0, "1 234 567,50 zł"},
        {amount(123456), 2, nullptr, 0, "12,3456"}, // never rounded
        {amount(120000), 0, "", 0, "12"},
        {amount(0), 2, nullptr, 0, "0,00"},
        {amount(0), 0, nullptr, 1, "-0"},
        {amount(-50000), 2, nullptr, 0, "-5,00"},
        {amount(10000000), 0, nullptr, 0, "1 000"},
        {amount(1000000000), 4, nullptr, 0, "100 000,0000"},
        {amount(std::numeric_limits<std::int64_t>::max()), 0, nullptr, 0, "922 337 203 685 477,5807"},
        {amount(std::numeric_limits<std::int64_t>::min()), 0, nullptr, 0, "-922 337 203 685 477,5808"},
        {Currency::null(), 2, "zł", 0, ""},
        {invalidAmount(), 2, "zł", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(info.CurrencyToDispText(c.value, c.minDecimals, c.symbol, c.forceNegative), c.expected);
}

TEST(CurrencyToText, WritesAllFourDecimalsWithoutGrouping)
{
    const CLocaleInfo& info = CLocaleInfo::GetTheLocaleInfo();
    EXPECT_EQ(info.CurrencyToText(amount(125000), 1, 0), "12,5000");
    // The second argument picks the separator: 1 gives the locale's comma, 0 a dot.
    EXPECT_EQ(info.CurrencyToText(amount(125000), 0, 0), "12.5000");
    EXPECT_EQ(info.CurrencyToText(amount(-1), 1, 0), "-0,0001");
    // The third argument forces a minus even on zero.
    EXPECT_EQ(info.CurrencyToText(amount(0), 0, 1), "-0.0000");
    EXPECT_EQ(info.CurrencyToText(amount(12345670000), 1, 0), "1234567,0000");
    // The calculator's form: always the locale's separator, never a forced minus.
    EXPECT_EQ(info.CurrencyToTextCalc(nullptr, QRect(0, 0, 10, 10), amount(125000), 1, 1), "12,5000");
    EXPECT_EQ(info.CurrencyToTextCalc(nullptr, QRect(), amount(0), 0, 0), "0,0000");
    EXPECT_EQ(info.CurrencyToTextCalc(nullptr, QRect(), amount(-1), 0, 0), "-0,0001");
}

TEST(CurrencyFullFormat, UsesTheGivenSeparatorAndAsFewDecimalsAsAsked)
{
    // A minimum of -1 acts like 0: trailing zeros go, but no other digit is lost.
    EXPECT_EQ(CurrencyFullFormat(amount(1000000), ".", -1, nullptr, 0), "100");
    EXPECT_EQ(CurrencyFullFormat(amount(1002500), ".", -1, nullptr, 0), "100.25");
    EXPECT_EQ(CurrencyFullFormat(amount(1002500), ".", 3, nullptr, 0), "100.250");
    EXPECT_EQ(CurrencyFullFormat(amount(1002500), ".", 0, nullptr, 0), "100.25");
    EXPECT_EQ(CurrencyFullFormat(amount(-5000), ",", 2, "EUR", 0), "-0,50 EUR");
    // There is no grouping here, unlike in the display text.
    EXPECT_EQ(CurrencyFullFormat(amount(12345678), ",", 4, nullptr, 0), "1234,5678");
    EXPECT_EQ(CurrencyFullFormat(Currency::null(), ".", 2, nullptr, 0), "");
}

TEST(CLocaleInfo, NoBreakSpacesInTheLocaleBecomePlainSpaces)
{
    // U+00A0 and U+202F look like a space but compare unequal to it, so without the replacement
    // the same expected text could not match for the three separators.
    for (const char* separator : {" ", "\u00A0", "\u202F"}) {
        qx::com::Locale locale = qx::com::Locale::polish();
        locale.groupSeparator = separator;
        const CLocaleInfo info(locale);
        EXPECT_EQ(info.CurrencyToDispText(amount(12345675000), 2, "zł", 0), "1 234 567,50 zł");
        EXPECT_EQ(CLocaleInfo(locale).CurrencyToDispText(amount(-10000000), 0, nullptr, 0), "-1 000");
    }
    EXPECT_EQ(CLocaleInfo::GetSymTho(), " ");
    EXPECT_EQ(CLocaleInfo::GetSymDec(), ",");
    EXPECT_EQ(CLocaleInfo::GetCharDec(), ',');
}

TEST(CLocaleInfo, DisplayTextTakesTheLocalesNegativeSignThePlainFormsKeepTheHyphen)
{
    qx::com::Locale locale = qx::com::Locale::polish();
    // The sign is U+2212 followed by a no-break space, which must come out as a plain space before
    // the digits.
    locale.negativeSign = "\u2212\u00A0";
    const CLocaleInfo info(locale);
    EXPECT_EQ(info.CurrencyToDispText(amount(-50000), 2, nullptr, 0), "\u2212 5,00");
    EXPECT_EQ(info.CurrencyToDispText(amount(0), 0, nullptr, 1), "\u2212 0");
    EXPECT_EQ(info.CurrencyToText(amount(-50000), 1, 0), "-5,0000");
    EXPECT_EQ(CurrencyFullFormat(amount(-50000), ",", 2, nullptr, 0), "-5,00");
    // The static getter still gives the hyphen while info, built with another sign, is alive.
    EXPECT_EQ(CLocaleInfo::GetSymNeg(), "-");
}
