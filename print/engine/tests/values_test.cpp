/*
 * Fixes the arithmetic, rounding and text forms of the engine's value types. Amounts are whole
 * numbers of ten-thousandths in 64 bits: the Cy kernels work on the bare integers, answer 0 or -1
 * and write through a pointer, while CVelOleCurrency carries a status beside the number. Variants
 * are compared, built and written as text by their type, and the string tests cover search,
 * replacement and string resources.
 */
#include "print/engine/velcurrency.h"
#include "print/engine/velstring.h"
#include "print/engine/velvariant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace qx;
using namespace qx::print;

namespace {

// Besides being the lower limit, this is the number an invalid amount holds after a division by
// zero or a double out of range.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

CVelOleCurrency VelAmount(std::int64_t tenThousandths)
{
    return com::Currency::fromTenThousandths(tenThousandths);
}

// Products and quotients against Python's decimal module (quantize 0.0001, ROUND_HALF_UP).
TEST(CurrencyKernels, MatchExactDecimalArithmetic)
{
    // Both operands are scaled by 10000, so the product is a × b / 10000 and the quotient a ×
    // 10000 / b. First row: 1234567 × -3333 is -4114811811, which divided by 10000 is -411481.18
    // and rounds to -411481.
    const struct {
        std::int64_t a, b, product, quotient;
    } cases[] = {
        {1234567, -3333, -411481, -3704071},
        {9223372036, 100000001, 92233721282337, 922337},
        {-1, -5000, 1, 2},
        {77777, 77777, 604926, 10000},
        {-123456789012, 7, -86419752, -176366841445714},
        {1, 5000, 1, 2},       // 0.0001 × 0.5 rounds away from zero
        {1, 4999, 0, 2},
        {10000, 30000, 30000, 3333},
        {20000, 30000, 60000, 6667},
    };
    for (const auto& c : cases) {
        std::int64_t out = 0;
        ASSERT_EQ(CyMultiply(c.a, c.b, &out), 0) << c.a << " × " << c.b;
        EXPECT_EQ(out, c.product) << c.a << " × " << c.b;
        ASSERT_EQ(CyDivide(c.a, c.b, &out), 0) << c.a << " ÷ " << c.b;
        EXPECT_EQ(out, c.quotient) << c.a << " ÷ " << c.b;
    }
}

TEST(CurrencyKernels, LimitsOfTheRange)
{
    std::int64_t out = 42;
    // The scale makes kMin × 10000 far larger than 64 bits before it is divided back, so the
    // intermediate needs more room than the result.
    EXPECT_EQ(CyMultiply(kMin, 10000, &out), 0);
    EXPECT_EQ(out, kMin);
    EXPECT_EQ(CyMultiply(10000, kMin, &out), 0);
    out = 42;
    // kMin × -1 is 2^63, one more than kMax. The next line is -2^62 × 2, which is kMin exactly; it
    // is refused although kMin × 1 above is accepted.
    EXPECT_EQ(CyMultiply(kMin, -10000, &out), -1);
    EXPECT_EQ(CyMultiply(-(std::int64_t{1} << 62), 20000, &out), -1);
    EXPECT_EQ(out, 42) << "a failure leaves the output alone";
    EXPECT_EQ(CyDivide(5, 0, &out), -1);
    EXPECT_EQ(CyDivide(kMax, 5000, &out), -1);
    EXPECT_EQ(CyDivide(kMin, 10000, &out), 0);
    EXPECT_EQ(out, kMin) << "a negative quotient may reach the most negative amount";
}

TEST(CurrencyKernels, RoundsHalfAwayFromZeroToPlaces)
{
    // Positive places count decimals, negative ones digits left of the point. 23450 is 2.345 and
    // becomes 2.35 at two places; 150000 is 15 and becomes 20 at -1, while 14.9999 becomes 10.
    const struct {
        std::int64_t value;
        int places;
        std::int64_t rounded;
    } cases[] = {
        {23450, 2, 23500}, {-23450, 2, -23500}, {23449, 2, 23400}, {150000, -1, 200000},
        {149999, -1, 100000}, {12345, 3, 12350}, {5000, 0, 10000}, {4999999999, -3, 5000000000},
    };
    for (const auto& c : cases) {
        std::int64_t out = 0;
        ASSERT_EQ(CyRoundToPlaces(c.value, c.places, &out), 0);
        EXPECT_EQ(out, c.rounded) << c.value << " to " << c.places;
    }
    std::int64_t out = 0;
    // The table above goes from -3 to 3 places; 4 and -4 are refused, and so is kMin as a value.
    EXPECT_EQ(CyRoundToPlaces(1, 4, &out), -1);
    EXPECT_EQ(CyRoundToPlaces(1, -4, &out), -1);
    EXPECT_EQ(CyRoundToPlaces(kMin, 2, &out), -1);
}

TEST(VelOleCurrency, OperatorsAndRounding)
{
    EXPECT_EQ((VelAmount(10000) / VelAmount(30000)).tenThousandths(), 3333);
    const com::Currency byZero = VelAmount(10000) / 0L;
    EXPECT_EQ(byZero.tenThousandths(), kMin);
    EXPECT_EQ(byZero.status(), com::ValueStatus::invalid);

    CVelOleCurrency invalid = VelAmount(20000);
    invalid.setStatus(com::ValueStatus::invalid);
    EXPECT_FALSE((invalid * VelAmount(10000)).isValid()) << "an invalid operand spoils the product";

    CVelOleCurrency value = VelAmount(12345);
    // Unlike the kernel, the method accepts four places and reports success without changing
    // anything.
    EXPECT_EQ(value.RoundVel(4), 0);
    EXPECT_EQ(value.tenThousandths(), 12345) << "four places keep all four decimals";
    EXPECT_EQ(value.RoundVel(-4), -1);
    EXPECT_EQ(value.tenThousandths(), 12345);
    // A locale in place of a number of places: the amount goes to two decimals, 1.2345 to 1.23.
    EXPECT_EQ(value.RoundVel(LOCALE_USER_DEFAULT), 0);
    EXPECT_EQ(value.tenThousandths(), 12300);
}

TEST(VelOleCurrency, FromFloatingPointRoundsToTheNearestTenThousandth)
{
    // Decimals such as 1.15 have no exact double, so cutting the scaled number could lose a
    // ten-thousandth; rounding to the nearest gives 11500.
    const struct {
        double value;
        std::int64_t expected;
    } cases[] = {{19.99, 199900}, {1.15, 11500}, {2.675, 26750}, {-1.15, -11500}, {0.15, 1500}, {1234.5678, 12345678}};
    for (const auto& c : cases) {
        CVelOleCurrency amount;
        amount = c.value;
        EXPECT_EQ(amount.tenThousandths(), c.expected) << c.value;
        EXPECT_TRUE(amount.isValid());
    }
    // The conversion from a double is much narrower than the 64-bit amount: 2147483647.5 is just
    // above the largest 32-bit integer and already gives an invalid amount.
    for (const double outside : {2147483647.5, -3000000000.0}) {
        CVelOleCurrency amount;
        amount = outside;
        EXPECT_EQ(amount.tenThousandths(), kMin);
        EXPECT_FALSE(amount.isValid());
    }
}

TEST(VelOleCurrency, TextOfAnAmount)
{
    // Without a symbol of its own the amount gets zł after a space, while % follows the digits
    // directly. Decimals of -1 fall back to 2, and 7 stops at 4. Without rounding the digits are
    // cut: 12.75 at no decimals is 12, with rounding 13. Thousands are not grouped, and the locale
    // picks the decimal sign.
    const struct {
        std::int64_t value;
        const char* symbol;
        bool show;
        int decimals;
        bool round;
        unsigned long lcid;
        const char* text;
    } cases[] = {
        {12345000, nullptr, false, 2, true, LOCALE_USER_DEFAULT, "1234,50"},
        {12345670, nullptr, false, 2, true, LOCALE_USER_DEFAULT, "1234,57"},
        {0, nullptr, false, 2, true, LOCALE_USER_DEFAULT, "0,00"},
        {-50, nullptr, false, 2, true, LOCALE_USER_DEFAULT, "-0,01"},
        {12345000, nullptr, true, 2, true, LOCALE_USER_DEFAULT, "1234,50 zł"},
        {12345000, "%", true, 2, true, LOCALE_USER_DEFAULT, "1234,50%"},
        {127500, nullptr, false, 0, false, LOCALE_USER_DEFAULT, "12"},
        {127500, nullptr, false, 0, true, LOCALE_USER_DEFAULT, "13"},
        {12345, nullptr, false, 2, false, LOCALE_USER_DEFAULT, "1,23"},
        {125000, nullptr, false, -1, true, LOCALE_USER_DEFAULT, "12,50"},
        {125000, nullptr, false, 7, false, LOCALE_USER_DEFAULT, "12,5000"},
        {125000, nullptr, false, 4, false, LOCALE_ENGLISH_US, "12.5000"},
        {-5000000000, nullptr, false, 2, false, LOCALE_USER_DEFAULT, "-500000,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVelOleCurrency::FormatVel(VelAmount(c.value), c.symbol, c.show, c.decimals, c.round, 0, c.lcid), c.text)
            << c.value;
}

TEST(VelOleVariant, TextOfEachType)
{
    // Doubles are written with a dot but amounts with a comma and no trailing zeros, bytes in
    // hexadecimal. Decimal has no text form of its own and gives a fixed text, whereas empty and
    // null give an empty one.
    const struct {
        com::Variant value;
        const char* text;
    } cases[] = {
        {com::Variant(std::int16_t{-5}), "-5"},
        {com::Variant(std::int32_t{123456}), "123456"},
        {com::Variant(0.1), "0.1"},
        {com::Variant(1e20), "1e+20"},
        {com::Variant(2.5f), "2.5"},
        {com::Variant(true), "TRUE"},
        {com::Variant(false), "FALSE"},
        {com::Variant(std::uint8_t{10}), "0x0A"},
        {com::Variant("Zażółć \"gęślą\""), "Zażółć \"gęślą\""},
        {com::Variant(com::Currency::fromTenThousandths(125000)), "12,5"},
        {com::Variant(com::Decimal(5)), "nieznany typ"},
        {com::Variant(), ""},
        {com::Variant::null(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVelOleVariant::FormatVel(c.value, 0, LOCALE_USER_DEFAULT), c.text);
}

TEST(VelOleVariant, Ordering)
{
    // Null sorts before a value. An integer and a double answer 0 to both < and >, so a sort
    // cannot tell them from equal ones.
    const com::Variant five(std::int32_t{5});
    EXPECT_EQ(five < five, 0);
    EXPECT_EQ(five > five, 0);
    EXPECT_EQ(com::Variant::null() < five, 1);
    EXPECT_EQ(five > com::Variant::null(), 1);
    EXPECT_EQ(five < com::Variant(7.0), 0) << "two other types are unordered";
    EXPECT_EQ(five > com::Variant(7.0), 0);
    EXPECT_EQ(com::Variant(true) < com::Variant(false), 1) << "true is -1";
    EXPECT_EQ(com::Variant("Lublin") < com::Variant("Łódź"), 1) << "Polish order";
    // Byte order would put B before a; the comparison follows the alphabet instead.
    EXPECT_EQ(com::Variant("a") < com::Variant("B"), 1);
    EXPECT_EQ(com::Variant(std::nan("")) < com::Variant(1.0), 0);
    EXPECT_EQ(com::Variant(com::Currency::fromTenThousandths(2)) > com::Variant(com::Currency::fromTenThousandths(1)), 1);
}

TEST(VelOleVariant, TypedConstructionAndAmountsFromVariants)
{
    EXPECT_EQ(CVelOleVariant(short{-3}, VT_I2).vt(), VT_I2);
    EXPECT_EQ(CVelOleVariant(short{-1}, VT_BOOL).vt(), VT_BOOL);
    EXPECT_EQ(CVelOleVariant(7L, VT_I4).get<VT_I4>(), 7);
    EXPECT_EQ(CVelOleVariant("abc", VT_BSTR).get<VT_BSTR>().str(), "abc");
    // The text is a string whatever the string type code: "12" given as VT_I4 is no conversion.
    for (const VARTYPE code : {VARTYPE(VT_BSTR), VARTYPE(14), VARTYPE(VT_I4)}) {
        const CVelOleVariant text("12", code);
        ASSERT_EQ(text.vt(), VT_BSTR) << code;
        EXPECT_EQ(text.get<VT_BSTR>().str(), "12") << code;
    }
    EXPECT_EQ(CVelOleVariant(5L, VT_ERROR).vt(), VT_ERROR);
    EXPECT_EQ(CVelOleVariant(5L, VT_ERROR).get<VT_ERROR>(), 5);
    // -2 is not kept: the boolean holds VARIANT_TRUE for it, which is -1.
    EXPECT_EQ(CVelOleVariant(-2L, VT_BOOL).get<VT_BOOL>(), VARIANT_TRUE);

    // The 32-bit field as the variant's record holds it, never a conversion.
    const struct {
        com::Variant value;
        long field;
    } fields[] = {{com::Variant(std::int32_t{-7}), -7}, {com::Variant(std::int16_t{-3}), 0xFFFD},
                  {com::Variant(true), 0xFFFF}, {com::Variant(1.0f), 0x3F800000}, {com::Variant(1.5), 0},
                  {com::Variant("12"), 0}, {com::Variant::make<VT_ERROR>(0x80004005), -2147467259}};
    // -3 as 16 bits reads as 0xFFFD because the upper half is zero, without sign extension. The
    // float gives its bit pattern, and the double 1.5 gives 0 since its lower 32 bits are zero.
    for (const auto& c : fields) {
        long field = 42;
        CVelOleVariant(c.value).GetValue(field);
        EXPECT_EQ(field, c.field) << c.value.vt();
    }

    const CVelOleCurrency amount(com::Variant(std::int32_t{12}));
    EXPECT_TRUE(amount.isValid());
    EXPECT_EQ(amount.tenThousandths(), 120000);
    EXPECT_FALSE(CVelOleCurrency(com::Variant("nie kwota")).isValid());
}

TEST(VelString, SearchStripAndSubstitute)
{
    EXPECT_EQ(CVelString("xAbCx").FindNoCaseVel("abc"), 1);
    EXPECT_EQ(CVelString("ABC").FindNoCaseVel('b'), 1);
    EXPECT_EQ(CVelString("ŁÓDŹ").FindNoCaseVel("łódź"), 0);
    EXPECT_EQ(CVelString("ABC").FindNoCaseVel("x"), -1);
    EXPECT_EQ(CVelString("").FindNoCaseVel(""), 0);
    EXPECT_EQ(CVelString("abc").FindNoCaseVel(static_cast<const char*>(nullptr)), 0) << "a null text is empty";

    // The second text is a set of characters to drop, with case respected, not a phrase to look
    // for.
    EXPECT_EQ(CVelString::StripOfVel("1 2-3", " -"), "123");
    EXPECT_EQ(CVelString::StripOfVel("Aa", "a"), "A");
    EXPECT_EQ(CVelString::StripOfVel("xyz", ""), "xyz");
    EXPECT_EQ(CVelString::StripOfVel("żółw", "ó"), "żłw") << "a Polish letter goes whole";

    // Matches are taken from the left without overlap: the first aa becomes b and the last a
    // stays. Replaced text is not searched again, or a to aa in the next line would never end.
    EXPECT_EQ(CVelString::SubstVel("aaa", "aa", "b"), "ba");
    EXPECT_EQ(CVelString::SubstVel("aa", "a", "aa"), "aaaa");
    EXPECT_EQ(CVelString::SubstVel("axbx", "x", nullptr), "ab");
    EXPECT_EQ(CVelString("axbx").SubstVel("x", nullptr), "ab");
    EXPECT_EQ(CVelString::SubstVel("aA", "A", "b"), "ab");
    EXPECT_EQ(CVelString::SubstVel("abc", "", "x"), "abc") << "an empty pattern ends at once";
    EXPECT_EQ(CVelString::DoubleQuoteVel("a\"b"), "a\"\"b");
    EXPECT_EQ(CVelString::DoubleQuoteVel("ab"), "ab");
}

TEST(VelString, NumbersLengthsAndFormats)
{
    EXPECT_EQ(CVelString(short{-5}), "-5");
    EXPECT_EQ(CVelString(static_cast<unsigned short>(65535)), "65535");
    EXPECT_EQ(CVelString(-1L), "-1");
    // With 0 as the second argument the number is written out; with 1, as further down, it is the
    // id of a registered string.
    EXPECT_EQ(CVelString(7u, static_cast<unsigned char>(0)), "7");
    EXPECT_EQ(CVelString(7u, static_cast<unsigned char>(2)), "");
    EXPECT_EQ(CVelString("abc", 2), "ab");
    // The given length decides, so a zero byte inside the text is kept.
    EXPECT_EQ(CVelString("a\0b", 3).size(), 3u);
    EXPECT_EQ(CVelString(static_cast<const char*>(nullptr)), "");
    const unsigned char bytes[] = "kwota";
    EXPECT_EQ(CVelString(bytes), "kwota");
    EXPECT_EQ(CVelString(static_cast<const unsigned char*>(nullptr)), "");
    const unsigned short wide[] = {0x141, 0xF3, 0x64, 0x17A, 0}; // Łódź
    EXPECT_EQ(CVelString(wide), "Łódź");
    EXPECT_EQ(CVelString(static_cast<const unsigned short*>(nullptr)), "");

    EXPECT_EQ(MsgFormatVel("%s=%d", "a", 5), "a=5");
    EXPECT_EQ(MsgFormatVel(987654u, "a", 5), "") << "an unknown resource formats nothing";
    RegisterStringResource(987655u, "%s: %d");
    EXPECT_EQ(MsgFormatVel(987655u, "x", 3), "x: 3");
    EXPECT_EQ(CVelString(987655u, static_cast<unsigned char>(1)), "%s: %d");

    // A number below 65536 given as a text names a string resource.
    RegisterStringResource(61990u, "Kwota");
    // Such a pointer is an id and must not be dereferenced. That is why these ids are below 65536,
    // whereas 987655 above is passed as an unsigned number.
    EXPECT_EQ(CVelString(reinterpret_cast<const char*>(std::uintptr_t{61990})), "Kwota");
    EXPECT_EQ(CVelString(reinterpret_cast<const unsigned short*>(std::uintptr_t{61990})), "Kwota");
    EXPECT_EQ(CVelString(reinterpret_cast<const char*>(std::uintptr_t{61991})), "") << "no such resource";
    EXPECT_EQ(CVelString("Ta KWOTA").FindNoCaseVel(reinterpret_cast<const char*>(std::uintptr_t{61990})), 3);
    RegisterStringResource(61992u, "%s=%d");
    EXPECT_EQ(MsgFormatVel(reinterpret_cast<const char*>(std::uintptr_t{61992}), "a", 5), "a=5");
}

} // namespace
