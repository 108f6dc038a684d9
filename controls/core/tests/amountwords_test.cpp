/*
 * Compares amounts spelled out in Polish, English and German with exact expected texts, blanks
 * included. KwotaSlownie is called with typed text or with a Currency, with or without a currency
 * word, and the language code picks the words; InWorten takes a Currency and writes German. The
 * tables vary the last digits of each group of three, because the form of thousand, million and so
 * on depends on them. Changing a blank, an ending or the hundredths format in the converters
 * breaks many rows at once.
 */
#include "controls/core/amountwords.h"

#include <gtest/gtest.h>

using namespace qx::controls;
using qx::com::Currency;

namespace {

// Scales in 64 bits: the largest amount used here, 2,000,000,000,000 units, becomes 2 × 10^16
// ten-thousandths, which still fits.
Currency units(std::int64_t whole) { return Currency::fromTenThousandths(whole * Currency::unit); }

} // namespace

// Words end with a blank, so a currency word follows after two blanks; the hundredths are "%2d/100".
TEST(KwotaSlownie, PolishWordsAgreeWithEveryGroup)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // The group word follows Polish grammar: the singular needs a group of exactly 1, so 1000 has
    // "tysiąc" but 21000 and 101000 have "tysięcy". Endings 2 to 4 take "tysiące", as in 22000,
    // except 12 to 14, which take "tysięcy". The sign is not spelled, and decimals after the
    // second are cut, so 0,059 gives 5 hundredths. Zero with hundredths keeps the currency word
    // after a single blank, while a plain zero or an empty text drops it. The text "E" comes back
    // unchanged.
    const Case cases[] = {
        {"1", "jeden  PLN  0/100"},
        {"2", "dwa  PLN  0/100"},
        {"1234,5", "jeden tysiąc dwieście trzydzieści cztery  PLN 50/100"},
        {"2000", "dwa tysiące  PLN  0/100"},
        {"5000", "pięć tysięcy  PLN  0/100"},
        {"12000", "dwanaście tysięcy  PLN  0/100"},
        {"14000", "czternaście tysięcy  PLN  0/100"},
        {"21000", "dwadzieścia jeden tysięcy  PLN  0/100"},
        {"22000", "dwadzieścia dwa tysiące  PLN  0/100"},
        {"101000", "sto jeden tysięcy  PLN  0/100"},
        {"1000000", "jeden milion  PLN  0/100"},
        {"2000000", "dwa miliony  PLN  0/100"},
        {"5000000", "pięć milionów  PLN  0/100"},
        {"13000000", "trzynaście milionów  PLN  0/100"},
        {"24000000", "dwadzieścia cztery miliony  PLN  0/100"},
        {"1001001", "jeden milion jeden tysiąc jeden  PLN  0/100"},
        {"3000000000", "trzy miliardy  PLN  0/100"},
        {"1000000000000", "jeden bilion  PLN  0/100"},
        {"999999999999999,99", "dziewięćset dziewięćdziesiąt dziewięć bilionów dziewięćset dziewięćdziesiąt dziewięć "
                               "miliardów dziewięćset dziewięćdziesiąt dziewięć milionów dziewięćset dziewięćdziesiąt "
                               "dziewięć tysięcy dziewięćset dziewięćdziesiąt dziewięć  PLN 99/100"},
        {"1234567000000000", "dwieście trzydzieści cztery biliony pięćset sześćdziesiąt siedem miliardów  PLN  0/100"},
        {"-1234,5", "jeden tysiąc dwieście trzydzieści cztery  PLN 50/100"},
        {"0,5", "zero PLN 50/100"},
        {"0,05", "zero PLN  5/100"},
        {"0,059", "zero PLN  5/100"},
        {"0", "zero 0/100"},
        {"-0", "zero 0/100"},
        {"", "zero 0/100"},
        {"E", "E"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KwotaSlownie(c.text, velLanguagePolish), c.expected) << c.text;
}

TEST(KwotaSlownie, GroupBlanksOfTypedAmountsAreIgnored)
{
    // The three spellings separate groups with an ordinary blank, a no-break space and a narrow
    // no-break space, as locales do when they format numbers.
    for (const char* text : {"1 234 567,50", "1\u00A0234\u00A0567,50", "1\u202F234\u202F567,50"})
        EXPECT_EQ(KwotaSlownie(text, velLanguagePolish),
                  "jeden milion dwieście trzydzieści cztery tysiące pięćset sześćdziesiąt siedem  PLN 50/100")
            << text;
}

TEST(KwotaSlownie, NoneOneOrTwoDecimalsAfterAPointOrACommaReadAsOneAmount)
{
    // A single decimal counts tenths, so ",5" is 50 hundredths, and the 9 in ",509" is cut rather
    // than rounded.
    for (const char* text : {"1234.5", "1234,5", "1234,50", "1234.50", "1 234,50", "1234,509", "-1234.5"})
        EXPECT_EQ(KwotaSlownie(text, velLanguagePolish), "jeden tysiąc dwieście trzydzieści cztery  PLN 50/100")
            << text;
    for (const char* text : {"1234", "1234,", "1234.0", "1234,00"})
        EXPECT_EQ(KwotaSlownie(text, velLanguagePolish), "jeden tysiąc dwieście trzydzieści cztery  PLN  0/100")
            << text;
    // The zero in ".05" must count: this is 5 hundredths, not 50, and it is padded with a blank.
    EXPECT_EQ(KwotaSlownie("1234.05", "EUR", 0x09), "one thousand two hundred thirty four  EUR  5/100");
}

TEST(KwotaSlownie, CurrencyWordIsTheCallersOrNone)
{
    // With a null currency word the blank before it goes too, so "zero" is followed by one blank
    // and "trzy" by its own blank and the padding of " 0/100".
    EXPECT_EQ(KwotaSlownie("0,5", nullptr, velLanguagePolish), "zero 50/100");
    EXPECT_EQ(KwotaSlownie("3", nullptr, velLanguagePolish), "trzy  0/100");
    EXPECT_EQ(KwotaSlownie("3,1", "EUR", velLanguagePolish), "trzy  EUR 10/100");
}

TEST(KwotaSlownie, AmountsAreWrittenInTheUserLocaleFirst)
{
    // 12345678 ten-thousandths are 1234.5678; the hundredths are cut to 56, not rounded to 57.
    EXPECT_EQ(KwotaSlownie(Currency::fromTenThousandths(12345678), velLanguagePolish),
              "jeden tysiąc dwieście trzydzieści cztery  PLN 56/100");
    EXPECT_EQ(KwotaSlownie(Currency::fromTenThousandths(-5000), "zł", velLanguagePolish), "zero zł 50/100");
    // A null amount gives an empty text, unlike an empty typed text, which reads as zero.
    EXPECT_EQ(KwotaSlownie(Currency::null(), velLanguagePolish), "");
    EXPECT_EQ(KwotaSlownie(Currency::null(), "zł", velLanguagePolish), "");
}

TEST(KwotaSlownie, EnglishWords)
{
    EXPECT_EQ(KwotaSlownie("1234,5", 0x09), "one thousand two hundred thirty four  PLN 50/100");
    // A lone hundred has no "one"; the fifth group word is the system's own spelling.
    EXPECT_EQ(KwotaSlownie("100", 0x09), "hundred  PLN  0/100");
    EXPECT_EQ(KwotaSlownie("121", 0x09), "hundred twenty one  PLN  0/100");
    EXPECT_EQ(KwotaSlownie("2000000000000", "USD", 0x09), "two tryllion  USD  0/100");
    EXPECT_EQ(KwotaSlownie("3000000000", "USD", 0x09), "three billion  USD  0/100");
}

TEST(InWorten, GermanWordsWithTheirEndings)
{
    struct Case {
        Currency amount;
        const char* expected;
    };
    // One is "eins" only at the end of the number, "ein" before hundert and tausend, and "eine"
    // before Million and Milliarde. A blank follows each thousand or higher group, as in
    // "einemillion eintausend eins". The hundredths are padded with a zero, not a blank. The last
    // row is -0.05: a zero whole part yields no word, so the text starts with the blank before the
    // currency.
    const Case cases[] = {
        {Currency::fromTenThousandths(1234500), "einhundertdreiundzwanzig  EUR 45/100"},
        {units(1), "eins  EUR 00/100"},
        {units(101), "einhunderteins  EUR 00/100"},
        {units(111), "einhundertelf  EUR 00/100"},
        {units(70), "siebzig  EUR 00/100"},
        {units(1000), "eintausend  EUR 00/100"},
        {units(21000), "einundzwanzigtausend  EUR 00/100"},
        {units(1000000), "einemillion  EUR 00/100"},
        {units(2000000), "zweimillionen  EUR 00/100"},
        {units(1001001), "einemillion eintausend eins  EUR 00/100"},
        {units(1000000000), "einemilliarde  EUR 00/100"},
        {units(3000000000), "dreimilliarden  EUR 00/100"},
        {units(2000000000000), "zweibillionen  EUR 00/100"},
        {Currency::fromTenThousandths(-500), " EUR 05/100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InWorten(c.amount, "EUR"), c.expected);
    // Through KwotaSlownie the German code gives the same layout as InWorten, including "00/100".
    EXPECT_EQ(KwotaSlownie(units(2), "EUR", velLanguageGerman), "zwei  EUR 00/100");
}
