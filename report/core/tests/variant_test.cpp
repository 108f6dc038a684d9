/*
 * Checks ov_variant, a value with a type code that assignments may change unless the type is
 * fixed. The tests follow a value in through the assignment operators, through arithmetic and
 * comparison, and out through the casts and Text. A refused operation throws basic_exeption, which
 * ThrowsTypeError turns into a bool. Texts of numbers depend on static format settings in
 * ov_number, so the fixture resets those and the ov_date settings after each test.
 */
#include "report/core/exeption.h"
#include "report/core/ov_variant.h"
#include "report_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace qx::report;

namespace {

// The settings are shared by the whole process. Without the reset, a format chosen in one test
// would change the expected texts of the tests run after it.
class OvVariant : public ::testing::Test {
protected:
    void TearDown() override
    {
        ov_number::ResetSettings();
        ov_date::ResetSettings();
    }
};

ov_variant Make(unsigned short type, int fixed = 0)
{
    return ov_variant(type, fixed);
}

// The type error, or nothing; the receiver must be unchanged by a refused assignment.
bool ThrowsTypeError(const std::function<void()>& action)
{
    try {
        action();
    } catch (const basic_exeption& e) {
        // Another error code gives false, like no error at all. An exception of another class
        // passes through and fails the test.
        return e.GetError(nullptr) == ovErrTypeMismatch;
    }
    return false;
}

} // namespace

TEST_F(OvVariant, Assignments)
{
    // This format gives the expected texts their four decimals and the blank between groups of
    // three digits.
    ov_number::SetFormatString("GeneralNumber", "");
    struct Case {
        const char* name;
        unsigned short type;
        int fixed;
        std::function<void(ov_variant&)> assign;
        unsigned short resultType; // 0xFFFF: the type error
        const char* text;
    };
    const ov_number half(0.5, 10000, 4);
    // The outcome depends on the held type, the fixed flag and the C++ type assigned. A long turns
    // an unfixed string into type 3 but is ignored by a fixed one, and 7L changes type 21 where
    // the int 7 leaves it. Fractions are cut towards zero: -2.5 becomes -2, not -3.
    const Case cases[] = {
        {"string into empty", 0, 0, [](ov_variant& v) { v = "abc"; }, 13, "abc"},
        {"string into fixed long", 3, 1, [](ov_variant& v) { v = "abc"; }, 0xFFFF, ""},
        {"string into unfixed long", 3, 0, [](ov_variant& v) { v = "abc"; }, 0xFFFF, ""},
        {"string into fixed date", 15, 1, [](ov_variant& v) { v = "2002-07-05"; }, 15, "5/7/2002 00:00 "},
        {"long into number keeps every digit", 14, 0, [](ov_variant& v) { v = 123456789L; }, 14, "123 456 789.0000"},
        {"long into currency", 22, 1, [](ov_variant& v) { v = 5L; }, 22, "5,00"},
        {"long into unfixed string", 13, 0, [](ov_variant& v) { v = 7L; }, 3, "7.0000"},
        {"long into fixed string is ignored", 13, 1, [](ov_variant& v) { v = 7L; }, 13, ""},
        {"long into code 6", 6, 0, [](ov_variant& v) { v = 7L; }, 0xFFFF, ""},
        {"long into code 4 is ignored", 4, 0, [](ov_variant& v) { v = 7L; }, 4, ""},
        {"long into unfixed 21", 21, 0, [](ov_variant& v) { v = 7L; }, 3, "7.0000"},
        {"int keeps an unfixed 21", 21, 0, [](ov_variant& v) { v = 7; }, 21, ""},
        {"int into fixed 19", 19, 1, [](ov_variant& v) { v = 7; }, 0xFFFF, ""},
        {"double into unfixed long", 3, 0, [](ov_variant& v) { v = 2.9; }, 3, "2.0000"},
        {"double into unfixed 21", 21, 0, [](ov_variant& v) { v = 2.9; }, 0xFFFF, ""},
        {"double into empty", 0, 0, [](ov_variant& v) { v = 2.5; }, 14, "2.5000"},
        {"number into unfixed string", 13, 0, [&](ov_variant& v) { v = half; }, 14, "0.5000"},
        {"number into long truncates", 3, 1, [&](ov_variant& v) { v = ov_number(-2.5, 10000, 4); }, 3, "-2.0000"},
        {"date into fixed string", 13, 1, [](ov_variant& v) { v = ov_date(2002, 1, 1, 0, 0); }, 0xFFFF, ""},
        {"array into long", 3, 0, [](ov_variant& v) { v = variant_array(); }, 0xFFFF, ""},
    };
    for (const Case& c : cases) {
        ov_variant v = Make(c.type, c.fixed);
        if (c.resultType == 0xFFFF) {
            EXPECT_TRUE(ThrowsTypeError([&] { c.assign(v); })) << c.name;
            // A refused assignment must leave the type as it was, so the check comes after the
            // throw.
            EXPECT_EQ(v.GetType(), c.type) << c.name;
            continue;
        }
        c.assign(v);
        EXPECT_EQ(v.GetType(), c.resultType) << c.name;
        // An empty expected text means that the text is not compared, not that it has to be empty.
        if (*c.text) {
            EXPECT_EQ(Text(v), c.text) << c.name;
        }
    }
}

TEST_F(OvVariant, NumberVariantsKeepTheirFactor)
{
    ov_variant currency = Make(ov_variant::vtCurrency);
    currency = ov_number(1.239, 10000, 4);
    EXPECT_EQ(currency.GetType(), ov_variant::vtCurrency);
    EXPECT_EQ(static_cast<ov_number>(currency).GetFactor(), 10000);

    ov_variant fixed = Make(ov_variant::vtNumber, 1);
    // The value arrives as 1239 with factor 1000 and is rescaled to the factor held: 1239 * 10 =
    // 12390.
    fixed = ov_number(1.239, 1000, 3); // a fixed number keeps the factor it holds
    EXPECT_EQ(static_cast<ov_number>(fixed).GetFactor(), 10000);
    EXPECT_EQ(static_cast<ov_number>(fixed).GetNumber(), 12390);

    ov_variant big;
    big = ov_number(123456789L);
    big += 1L;
    EXPECT_EQ(static_cast<long>(big), 123456790);
}

TEST_F(OvVariant, ConversionsOut)
{
    ov_variant number;
    number = 2.75;
    EXPECT_EQ(static_cast<long>(number), 2);
    // A number doesn't convert to a date, and this cast reports it through the status of the
    // result instead of throwing.
    EXPECT_FALSE(static_cast<ov_date>(number).IsValidStatus());

    ov_variant whole;
    whole = 1234L;
    ov_number::SetFormatString("Currency", "");
    EXPECT_EQ(Text(whole), "1 234,00");
    // Mode -1 switches the formatting off: the same value loses its grouping and decimals.
    ov_number::SetFormatMode(-1);
    EXPECT_EQ(Text(whole), "1234");

    ov_variant changed;
    changed = 5L;
    changed.SetTypeFlag(ov_variant::vtString, 0); // a code without its value holder
    EXPECT_EQ(Text(changed), "");
    // SetTypeFlag returns the type code held before the call; the second argument fixes the new
    // type. UnFixType likewise returns the flag it removes.
    EXPECT_EQ(changed.SetTypeFlag(ov_variant::vtLong, 1), ov_variant::vtString);
    EXPECT_TRUE(changed.IsTypeFixed());
    EXPECT_EQ(changed.UnFixType(), ov_variant::kFixed);
}

TEST_F(OvVariant, CallsAnswerNothingAndChangeNothing)
{
    ov_variant v;
    v = ov_string("abc");
    variant_array args;
    args.Set(v, 0);
    unsigned char code[] = {1, 2};
    EXPECT_EQ(v(7UL, code, &args), nullptr);
    EXPECT_EQ(v(ov_string("Suma"), &args), nullptr);
    EXPECT_EQ(Text(v), "abc");
    EXPECT_EQ(args.GetElementsNo(), 1);
}

TEST_F(OvVariant, CompoundOperators)
{
    ov_variant empty;
    // The operand type matters: an empty variant refuses *= with a long but stays empty with an
    // ov_number. For -= it counts as 0, so the result is -4.
    EXPECT_TRUE(ThrowsTypeError([&] { empty *= 5L; }));
    empty *= ov_number(5L);
    EXPECT_EQ(empty.GetType(), ov_variant::vtEmpty);
    empty -= 4L;
    EXPECT_EQ(static_cast<long>(empty), -4);

    ov_variant integer;
    integer = 7L;
    integer /= 2L;
    EXPECT_EQ(static_cast<long>(integer), 3);
    integer %= 0L; // a remainder by 0 gives 0 instead of a crash
    EXPECT_EQ(static_cast<long>(integer), 0);
    integer = 7L;
    // The operand is cut to a whole number before dividing, and a division by 0 gives 0 here, like
    // the remainder above.
    integer /= ov_number(0.5, 10000, 4); // the integer part of 0.5 is 0
    EXPECT_EQ(static_cast<long>(integer), 0);

    ov_variant text;
    text = "n=";
    // The number is appended in the default format with two decimals, the char as a character.
    text += 5L;
    text += 'x';
    EXPECT_EQ(Text(text), "n=5.00x");
    EXPECT_TRUE(ThrowsTypeError([&] { text -= 1L; }));

    ov_variant date;
    date = ov_date(2002, 1, 31, 10, 0);
    // The years give 2002 + 1600 = 3602, and the time 10:00 + 2:30 = 12:30.
    date += ov_date(1600, 1, 1, 2, 30); // the operand's parts are the amounts, its year too
    EXPECT_EQ(std::string(static_cast<ov_date>(date).FormatDateByStr("yyyy-MM-dd hh:nn").View()),
              "3602-02-01 12:30");

    ov_variant currency = Make(ov_variant::vtCurrency);
    currency = 10L;
    ov_variant number;
    number = 2.5;
    currency += number;
    EXPECT_EQ(static_cast<ov_number>(currency).GetDouble(), 12.5);
}

TEST_F(OvVariant, NewVariantsAndBitwise)
{
    ov_variant a;
    a = 6L;
    ov_variant b;
    b = 3L;
    // In bits 6 is 110 and 3 is 011, so | gives 111 = 7 and & gives 010 = 2.
    EXPECT_EQ(static_cast<long>(a | b), 7);
    EXPECT_EQ(static_cast<long>(a & b), 2);
    EXPECT_EQ(static_cast<long>(a - b), 3);
    // The long is on the left, so the operands must not be swapped: 10 - 6 = 4.
    EXPECT_EQ(static_cast<long>(10L - a), 4);
    EXPECT_EQ(static_cast<ov_number>(ov_number(1.5, 10000, 4) * a).GetDouble(), 9.0);
    ov_variant s;
    s = "x";
    EXPECT_TRUE(ThrowsTypeError([&] { (void)(a - s); }));
    EXPECT_TRUE(ThrowsTypeError([&] { (void)(a | s); }));
    // An empty variant counts as 0 in a sum.
    EXPECT_EQ(static_cast<long>(a + ov_variant()), 6);
}

TEST_F(OvVariant, Comparisons)
{
    ov_variant five;
    five = ov_number(5L);
    EXPECT_TRUE(5L <= five);
    EXPECT_FALSE(5L < five);
    ov_variant e1, e2;
    // Between two empty variants both == and != are false, so one can't be replaced by the
    // negation of the other.
    EXPECT_FALSE(e1 == e2);
    EXPECT_FALSE(e1 != e2);

    ov_variant n21 = Make(ov_variant::vtNumericInt);
    // This type can be tested for equality with a long, but asking for an order throws.
    EXPECT_TRUE(n21 == 0L);
    EXPECT_TRUE(ThrowsTypeError([&] { (void)(n21 < 1L); }));

    ov_variant text;
    text = "b";
    EXPECT_TRUE(text > ov_string("a"));
    EXPECT_TRUE(ov_string("a") < text);
    EXPECT_TRUE(ThrowsTypeError([&] { (void)(text == 1L); }));

    ov_variant date;
    date = ov_date(2002, 1, 1, 0, 0);
    const ov_date later(2002, 1, 2, 0, 0);
    EXPECT_TRUE(date < later);
    EXPECT_FALSE(later < date);
    // A comparison with a date that could not be read is false and doesn't throw.
    EXPECT_FALSE(date < ov_date(ov_string("bad")));

    ov_variant cents;
    // 1.25 is 125 with factor 100 and 12500 with factor 10000. Comparison has to go by value, not
    // by the stored integers.
    cents = ov_number(1.25, 100, 2);
    EXPECT_TRUE(cents == ov_number(1.25, 10000, 4));
    ov_variant num;
    num = 1.25;
    EXPECT_TRUE(num == cents);
}

TEST_F(OvVariant, ArraysCopyEveryElement)
{
    variant_array items;
    ov_variant text;
    text = "abc";
    items.Insert(text, -1);
    ov_variant list;
    list = items;
    ov_variant copy(list);
    // The copy has its own elements, so appending to its text leaves the element in list as "abc".
    copy[0] += "def";
    EXPECT_EQ(Text(list[0]), "abc");
    EXPECT_EQ(Text(copy[0]), "abcdef");
    EXPECT_TRUE(ThrowsTypeError([&] { (void)text[0]; }));

    // The object is declared before the variants that point to it, so it is destroyed after them.
    ov_shared_object object;
    ov_variant shared;
    shared.SetSharedObject(&object);
    ov_variant another(shared);
    EXPECT_EQ(object.refCount, 1);
    EXPECT_EQ(another.GetType(), ov_variant::vtShared);
}

TEST_F(OvVariant, FixedVariantsConvertOnAssignment)
{
    ov_variant fixedLong = Make(ov_variant::vtLong, 1);
    // Assignment clears this flag, while the fixed type stays and 9.75 is cut to 9.
    fixedLong.SetFlag(0x8000, 1);
    ov_variant source;
    source = 9.75;
    fixedLong = source;
    EXPECT_EQ(fixedLong.GetType(), ov_variant::vtLong);
    EXPECT_EQ(static_cast<long>(fixedLong), 9);
    EXPECT_FALSE(fixedLong.IsFlagOn(0x8000));

    ov_variant fixedDate = Make(ov_variant::vtDate, 1);
    ov_variant when;
    // The text has no separators and is still read as a date when it goes into the fixed date
    // variant.
    when = "20020705";
    fixedDate = when;
    EXPECT_EQ(static_cast<ov_date>(fixedDate).GetDay(), 5);

    ov_variant fixedArray = Make(ov_variant::vtArray, 1);
    // A fixed array takes no text: there is no conversion to fall back on, so the type error is
    // thrown.
    EXPECT_TRUE(ThrowsTypeError([&] { fixedArray = when; }));
}
