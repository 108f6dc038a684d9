/*
 * Checks how Variant holds, copies, converts and compares values of the OLE automation types.
 * Ownership is watched from outside through CountedObject, whose count is read after copies,
 * moves, assignments and the end of each block. Conversions and comparisons are driven by tables,
 * one row for a case and one loop to run them, with describe naming the values when a row fails.
 * The conversion loop judges its results by exactlyEqual, which the last test checks by itself, so
 * a fault in that function can show in both.
 */
#include "platform/com/variant.h"

#include "platform/base/error.h"
#include "platform/com/com_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qx::com;

namespace {

// Counts its references; answers for IUnknown, and for IDispatch when built to.
struct CountedObject : IDispatch {
    // By default the object refuses IDispatch although it derives from it, so that a failed
    // conversion to VT_DISPATCH can be tested.
    explicit CountedObject(bool dispatch = false) : dispatch(dispatch) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || (dispatch && iid == IDispatch::iid)) {
            *out = this;
            // The pointer handed out carries a reference that the caller must release, as COM
            // requires.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    // Nothing is deleted at zero, because the tests keep these objects on the stack.
    ULONG Release() override { return --references; }

    bool dispatch;
    // Starts at 1 for the test's own hold, so a count of 1 after a block means that the variants
    // gave back all they took.
    ULONG references = 1;

    // The static pointer type picks the variant's type: this gives VT_UNKNOWN, while passing the
    // object's own address gives VT_DISPATCH.
    IUnknown* unknown() { return this; }
};

Variant decimalVariant(UInt128 magnitude, int scale, bool negative = false)
{
    // The value is the magnitude divided by ten to the scale: 12345 with scale 3 is 12.345. The
    // result is dereferenced at once, so the parts must form a valid Decimal.
    return Variant(*Decimal::fromParts(magnitude, scale, negative));
}

// For failure messages: the type and, where it has one, the text of a value.
std::string describe(const Variant& v)
{
    // Converts a copy, since changeType replaces the value in place.
    Variant text = v;
    // Some values have no text, NULL and arrays among them; for those only the type number is
    // shown.
    const bool readable = SUCCEEDED(text.changeType(VT_BSTR, 0, Locale::invariant()));
    return "vt " + std::to_string(v.vt()) + (readable ? " " + text.get<VT_BSTR>().str() : "");
}

} // namespace

TEST(Variant, HoldsEachTypeAndReadsOnlyThatType)
{
    EXPECT_EQ(Variant().vt(), VT_EMPTY);
    EXPECT_EQ(Variant::null().vt(), VT_NULL);
    EXPECT_EQ(Variant(true).get<VT_BOOL>(), VARIANT_TRUE);
    EXPECT_EQ(Variant(false).get<VT_BOOL>(), VARIANT_FALSE);
    EXPECT_EQ(Variant(std::int8_t{-5}).get<VT_I1>(), -5);
    EXPECT_EQ(Variant(std::uint8_t{200}).get<VT_UI1>(), 200);
    EXPECT_EQ(Variant(std::int16_t{-300}).get<VT_I2>(), -300);
    EXPECT_EQ(Variant(std::uint16_t{60000}).get<VT_UI2>(), 60000);
    EXPECT_EQ(Variant(-7).get<VT_I4>(), -7);
    EXPECT_EQ(Variant(4000000000u).get<VT_UI4>(), 4000000000u);
    EXPECT_EQ(Variant(std::numeric_limits<std::int64_t>::min()).get<VT_I8>(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Variant(std::numeric_limits<std::uint64_t>::max()).get<VT_UI8>(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(Variant(0.1f).get<VT_R4>(), 0.1f);
    EXPECT_EQ(Variant(0.1).get<VT_R8>(), 0.1);
    EXPECT_EQ(Variant(Currency(12, 3400)).get<VT_CY>(), Currency(12, 3400));
    // A date is read back as its plain day number, a double.
    EXPECT_EQ(Variant(OleDateTime(-1.25)).get<VT_DATE>(), -1.25);
    EXPECT_EQ(Variant(Decimal(42)).get<VT_DECIMAL>(), Decimal(42));
    EXPECT_EQ(Variant("zł").get<VT_BSTR>(), Bstr("zł"));
    // make names the type outright where the C++ type would pick another: a plain int gives VT_I4,
    // so VT_INT and VT_ERROR have to be asked for.
    EXPECT_EQ(Variant::make<VT_INT>(5).vt(), VT_INT);
    EXPECT_EQ(Variant::make<VT_UINT>(5).get<VT_UINT>(), 5u);
    EXPECT_EQ(Variant::make<VT_ERROR>(DISP_E_PARAMNOTFOUND).get<VT_ERROR>(), DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(Variant::make<VT_BOOL>(1).get<VT_BOOL>(), 1); // bits other than -1 are kept

    try {
        // get does not convert: 7 would fit the smaller type, but the stored type differs, so it
        // throws.
        Variant(7).get<VT_I2>();
        FAIL() << "a VT_I4 read as VT_I2";
    } catch (const qx::base::Error& error) {
        EXPECT_EQ(error.hr(), DISP_E_TYPEMISMATCH);
    }
}

TEST(Variant, KeepsANullStringApartFromAnEmptyOne)
{
    const Variant none{Bstr()};
    const Variant empty("");
    EXPECT_EQ(none.vt(), VT_BSTR);
    EXPECT_TRUE(none.isNullString());
    EXPECT_FALSE(empty.isNullString());
    // Both kinds of string read as empty text, so isNullString is the way to tell them apart.
    EXPECT_EQ(none.get<VT_BSTR>().view(), "");
    EXPECT_TRUE(Variant(static_cast<const char*>(nullptr)).isNullString());
    Variant copy = none;
    EXPECT_TRUE(copy.isNullString());
    // Converting to the type it already has must not turn the null string into an empty one.
    EXPECT_EQ(copy.changeType(VT_BSTR), S_OK);
    EXPECT_TRUE(copy.isNullString());
    EXPECT_EQ(copy.changeType(VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_TRUE(copy.isNullString()); // a failed conversion leaves the value
}

TEST(Variant, HoldsAReferenceToItsObject)
{
    CountedObject object;
    {
        Variant held(object.unknown());
        EXPECT_EQ(held.vt(), VT_UNKNOWN);
        // One reference is the test's own and one belongs to the variant.
        EXPECT_EQ(object.references, 2u);
        Variant copy = held;
        EXPECT_EQ(object.references, 3u);
        copy.clear();
        EXPECT_EQ(copy.vt(), VT_EMPTY);
        EXPECT_EQ(object.references, 2u);
        Variant moved = std::move(held);
        // A move hands over the reference, so the count stays where it was.
        EXPECT_EQ(object.references, 2u);
        EXPECT_EQ(moved.get<VT_UNKNOWN>(), object.unknown());
        // The object's own refusal comes through as E_NOINTERFACE instead of being reported as a
        // type mismatch.
        EXPECT_EQ(moved.changeType(VT_DISPATCH), E_NOINTERFACE);
    }
    EXPECT_EQ(object.references, 1u);

    CountedObject dispatch(true);
    {
        Variant held(dispatch.unknown());
        ASSERT_EQ(held.changeType(VT_DISPATCH), S_OK);
        EXPECT_EQ(held.get<VT_DISPATCH>(), &dispatch);
        // The conversion gained a reference through QueryInterface and gave up the one held as
        // VT_UNKNOWN, so the total is still the test's and one more.
        EXPECT_EQ(dispatch.references, 2u);
        Variant direct(&dispatch);
        EXPECT_EQ(direct.vt(), VT_DISPATCH);
        EXPECT_EQ(held.changeType(VT_UNKNOWN), S_OK);
        EXPECT_EQ(exactlyEqual(held, Variant(dispatch.unknown())), true);
        // Counts the test, held and direct. The variant made for the comparison above has already
        // released its own.
        EXPECT_EQ(dispatch.references, 3u);
        EXPECT_EQ(held.changeType(VT_I4), DISP_E_TYPEMISMATCH);
    }
    EXPECT_EQ(dispatch.references, 1u);
}

TEST(Variant, AssignedAValueOfAnotherKindKeepsOnlyThatValue)
{
    CountedObject object;
    {
        Variant v(object.unknown());
        v = Variant(3); // an object given up for a number
        EXPECT_EQ(object.references, 1u);
        EXPECT_EQ(v.get<VT_I4>(), 3);
        v = Variant("zł");
        EXPECT_EQ(v.get<VT_BSTR>(), Bstr("zł"));
        const Variant held(object.unknown());
        v = held; // a text given up for an object
        // The test, held and v each have one reference.
        EXPECT_EQ(object.references, 3u);
        // Assigning a variant to itself must neither lose the object nor take a second reference.
        v = v;
        EXPECT_EQ(object.references, 3u);
        v = Variant(ByteArray{1, 2});
        // Taking the array released the object that v held, leaving the test and held.
        EXPECT_EQ(object.references, 2u);
        EXPECT_EQ(v.get<VT_ARRAY | VT_UI1>(), (ByteArray{1, 2}));
        Variant text("abc");
        v = text;
        text = Variant(Decimal(7)); // the copy keeps its own text
        EXPECT_EQ(v.get<VT_BSTR>(), Bstr("abc"));
        EXPECT_EQ(text.get<VT_DECIMAL>(), Decimal(7));
        v = std::move(text);
        EXPECT_EQ(v.get<VT_DECIMAL>(), Decimal(7));
        Variant other(object.unknown());
        v = std::move(other);
        // The reference of other passed to v without a new one, so the three holders are the test,
        // held and v.
        EXPECT_EQ(object.references, 3u);
    }
    EXPECT_EQ(object.references, 1u);
}

TEST(Variant, HoldsArraysOfBytesAndOfVariants)
{
    const Variant bytes(ByteArray{0, 1, 255});
    EXPECT_EQ(bytes.vt(), VT_ARRAY | VT_UI1);
    EXPECT_EQ(bytes.get<VT_ARRAY | VT_UI1>(), (ByteArray{0, 1, 255}));

    CountedObject object;
    {
        // The leading 1 is the lower bound, not an element; it must survive the copy below.
        const Variant values(VariantArray{1, {Variant(5), Variant("a"), Variant(object.unknown())}});
        EXPECT_EQ(values.vt(), VT_ARRAY | VT_VARIANT);
        const Variant copy = values;
        const VariantArray& array = copy.get<VT_ARRAY | VT_VARIANT>();
        EXPECT_EQ(array.lowerBound, 1);
        ASSERT_EQ(array.elements.size(), 3u);
        EXPECT_EQ(array.elements[1].get<VT_BSTR>().view(), "a");
        // values and copy both live here, yet they hold one reference between them: copying the
        // variant shares the elements. Copying each element would give 3.
        EXPECT_EQ(object.references, 2u);
        Variant converted = values;
        EXPECT_EQ(converted.changeType(VT_BSTR), DISP_E_TYPEMISMATCH);
    }
    EXPECT_EQ(object.references, 1u);
}

TEST(Variant, ChangesTypeByOleRules)
{
    struct Case {
        Variant source;
        // Two failures differ here. A target that Variant does not support, such as 15, VT_VARIANT
        // or an array of VT_I4, gives DISP_E_BADVARTYPE; a supported one that the source cannot
        // become gives DISP_E_TYPEMISMATCH.
        VARTYPE target;
        HRESULT hr;
        // Left empty in rows that fail, where the loop checks instead that the result was not
        // touched.
        Variant expected;
        // Without flags a truth value becomes "-1" as text. VARIANT_ALPHABOOL gives "True" and
        // VARIANT_LOCALBOOL the word of the locale, such as "Fałsz". The latter flag is also what
        // lets "Prawda" be read as true.
        unsigned short flags = 0;
        // Polish unless a row says otherwise, hence the decimal commas and day-first dates.
        // "1234.5" is a number under the invariant locale and a type mismatch under this one.
        const Locale* locale = &Locale::polish();
    };
    // NaN is neither below nor above any limit, so plain range comparisons would not catch it; it
    // must still end as an overflow.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Rounding comes before the range check. 2147483646.5 goes to the even 2147483646 and fits
    // VT_I4, while 2147483647.5 would become 2147483648, one too many. In the same way -0.4 rounds
    // to 0 and fits an unsigned byte. True counts as -1, which is why it overflows VT_UI1 but
    // converts to VT_I4.
    const Case cases[] = {
        // integer ranges
        {Variant(255), VT_UI1, S_OK, Variant(std::uint8_t{255})},
        {Variant(300), VT_UI1, DISP_E_OVERFLOW, {}},
        {Variant(-1), VT_UI4, DISP_E_OVERFLOW, {}},
        {Variant(std::numeric_limits<std::uint64_t>::max()), VT_I8, DISP_E_OVERFLOW, {}},
        {Variant(-128), VT_I1, S_OK, Variant(std::int8_t{-128})},
        // reals to integers round half to even
        {Variant(2.5), VT_I4, S_OK, Variant(2)},
        {Variant(3.5), VT_I4, S_OK, Variant(4)},
        {Variant(-2.5), VT_I2, S_OK, Variant(std::int16_t{-2})},
        {Variant(-0.4), VT_UI1, S_OK, Variant(std::uint8_t{0})},
        {Variant(2147483646.5), VT_I4, S_OK, Variant(2147483646)},
        {Variant(2147483647.5), VT_I4, DISP_E_OVERFLOW, {}},
        {Variant(nan), VT_I4, DISP_E_OVERFLOW, {}},
        {Variant(Currency(12, 5000)), VT_I4, S_OK, Variant(12)},
        {Variant(Currency(13, 5000)), VT_I4, S_OK, Variant(14)},
        {decimalVariant(25, 1, true), VT_I8, S_OK, Variant(std::int64_t{-2})},
        {Variant(OleDateTime(-1.75)), VT_I4, S_OK, Variant(-2)},
        // truth values count as -1 and 0
        {Variant(true), VT_I4, S_OK, Variant(-1)},
        {Variant(true), VT_UI1, DISP_E_OVERFLOW, {}},
        {Variant(false), VT_UI1, S_OK, Variant(std::uint8_t{0})},
        {Variant(true), VT_R8, S_OK, Variant(-1.0)},
        {Variant(true), VT_CY, S_OK, Variant(Currency(-1, 0))},
        {Variant(2.0), VT_BOOL, S_OK, Variant(true)},
        {Variant(Currency()), VT_BOOL, S_OK, Variant(false)},
        {Variant(true), VT_BSTR, S_OK, Variant("-1")},
        {Variant(true), VT_BSTR, S_OK, Variant("True"), VARIANT_ALPHABOOL},
        {Variant(false), VT_BSTR, S_OK, Variant("Fałsz"), VARIANT_LOCALBOOL},
        {Variant("true"), VT_BOOL, S_OK, Variant(true)},
        {Variant(" False "), VT_BOOL, S_OK, Variant(false)},
        {Variant("0"), VT_BOOL, S_OK, Variant(false)},
        {Variant("-1"), VT_BOOL, S_OK, Variant(true)},
        {Variant("Prawda"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
        {Variant("Prawda"), VT_BOOL, S_OK, Variant(true), VARIANT_LOCALBOOL},
        {Variant("tak"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
        // text to numbers in the locale
        {Variant("1 234,56"), VT_CY, S_OK, Variant(Currency(1234, 5600))},
        {Variant("1\u00A0234,56"), VT_R8, S_OK, Variant(1234.56)},
        {Variant("1 234,56"), VT_I4, S_OK, Variant(1235)},
        {Variant("2,5"), VT_I4, S_OK, Variant(2)},
        {Variant("12,345"), VT_DECIMAL, S_OK, decimalVariant(12345, 3)},
        {Variant("99999999999"), VT_I4, DISP_E_OVERFLOW, {}},
        {Variant("1E400"), VT_R8, DISP_E_OVERFLOW, {}},
        {Variant("abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Variant(""), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Variant("1234.5"), VT_R8, S_OK, Variant(1234.5), 0, &Locale::invariant()},
        {Variant("1234.5"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        // text to dates
        {Variant("05.03.2024 14:30"), VT_DATE, S_OK, Variant(OleDateTime(2024, 3, 5, 14, 30))},
        {Variant("31.02.2024"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        {Variant("45000"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        // numbers and dates to text
        {Variant(0.1), VT_BSTR, S_OK, Variant("0,1")},
        {Variant(-1234.5), VT_BSTR, S_OK, Variant("-1234,5")},
        {Variant(1.0 / 3), VT_BSTR, S_OK, Variant("0,333333333333333")},
        {Variant(1e20), VT_BSTR, S_OK, Variant("1E+20")},
        {Variant(0.00001), VT_BSTR, S_OK, Variant("1E-05")},
        {Variant(0.1f), VT_BSTR, S_OK, Variant("0,1")},
        {Variant(0.1), VT_BSTR, S_OK, Variant("0.1"), 0, &Locale::invariant()},
        {Variant(Currency(1234, 5000)), VT_BSTR, S_OK, Variant("1234,5")},
        {decimalVariant(1250, 2), VT_BSTR, S_OK, Variant("12,5")},
        {Variant(std::numeric_limits<std::int64_t>::min()), VT_BSTR, S_OK, Variant("-9223372036854775808")},
        {Variant(std::numeric_limits<std::uint64_t>::max()), VT_BSTR, S_OK, Variant("18446744073709551615")},
        {Variant(OleDateTime(2024, 3, 5, 14, 30)), VT_BSTR, S_OK, Variant("05.03.2024 14:30:00")},
        {Variant(OleDateTime(0.0)), VT_BSTR, S_OK, Variant("00:00:00")},
        {Variant::make<VT_DATE>(3e6), VT_BSTR, DISP_E_OVERFLOW, {}},
        // between numeric types
        {Variant(1e300), VT_R4, DISP_E_OVERFLOW, {}},
        {Variant(1e300), VT_CY, DISP_E_OVERFLOW, {}},
        {Variant(2.675), VT_CY, S_OK, Variant(Currency(2, 6750))},
        {Variant(Currency(1, 2345)), VT_R8, S_OK, Variant(1.2345)},
        {Variant(0.1), VT_DECIMAL, S_OK, decimalVariant(1, 1)},
        {Variant(0.1f), VT_DECIMAL, S_OK, decimalVariant(1, 1)}, // a float keeps seven digits
        {decimalVariant((UInt128{1} << 96) - 1, 0), VT_CY, DISP_E_OVERFLOW, {}},
        {decimalVariant(15, 1), VT_R4, S_OK, Variant(1.5f)},
        {Variant(45000), VT_DATE, S_OK, Variant::make<VT_DATE>(45000.0)},
        {Variant(3000000.0), VT_DATE, DISP_E_OVERFLOW, {}},
        // EMPTY, NULL, ERROR, objects and arrays
        {Variant(), VT_I4, S_OK, Variant(0)},
        {Variant(), VT_BSTR, S_OK, Variant("")},
        {Variant(), VT_DATE, S_OK, Variant::make<VT_DATE>(0.0)},
        {Variant(), VT_DISPATCH, S_OK, Variant(static_cast<IDispatch*>(nullptr))},
        {Variant::null(), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Variant::null(), VT_BSTR, DISP_E_TYPEMISMATCH, {}},
        {Variant::null(), VT_EMPTY, S_OK, Variant()},
        {Variant(5), VT_NULL, DISP_E_TYPEMISMATCH, {}},
        {Variant::make<VT_ERROR>(E_FAIL), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Variant(5), VT_ERROR, DISP_E_TYPEMISMATCH, {}},
        {Variant(5), VT_UNKNOWN, DISP_E_TYPEMISMATCH, {}},
        {Variant(5), VT_ARRAY | VT_UI1, DISP_E_TYPEMISMATCH, {}},
        {Variant(5), 15, DISP_E_BADVARTYPE, {}},
        {Variant(5), VT_VARIANT, DISP_E_BADVARTYPE, {}},
        {Variant(5), VT_ARRAY | VT_I4, DISP_E_BADVARTYPE, {}},
    };
    for (const Case& c : cases) {
        // A fresh, empty variant for each row, so that a failed conversion can be seen to have
        // left it empty.
        Variant result;
        EXPECT_EQ(changeType(result, c.source, c.target, c.flags, *c.locale), c.hr)
            << describe(c.source) << " to " << c.target;
        if (c.hr == S_OK) {
            // The comparison covers the type as well, so the right number in the wrong type fails
            // the row.
            EXPECT_EQ(exactlyEqual(result, c.expected), true)
                << describe(c.source) << " to " << c.target << " gave " << describe(result);
        } else {
            EXPECT_TRUE(result.isEmpty()); // untouched
        }
    }
}

TEST(Variant, ConvertedThrowsTheConversionError)
{
    EXPECT_EQ(Variant(42).toText(), "42");
    // Both parts carry the sign, the second in ten-thousandths: -1 and -5000 make -1.5.
    EXPECT_EQ(Variant(Currency(-1, -5000)).toText(Locale::invariant()), "-1.5");
    try {
        // converted throws what changeType would return as an HRESULT.
        Variant(300).converted(VT_UI1);
        FAIL() << "300 became a byte";
    } catch (const ComError& error) {
        EXPECT_EQ(error.hr(), DISP_E_OVERFLOW);
        EXPECT_NE(std::string(error.what()).find("spoza zakresu"), std::string::npos) << error.what();
    }
    try {
        Variant::null().toText();
        FAIL() << "NULL became a text";
    } catch (const qx::base::Error& error) {
        EXPECT_EQ(error.hr(), DISP_E_TYPEMISMATCH);
    }
}

TEST(Variant, ComparesExactlyByTypeAndValue)
{
    CountedObject one;
    CountedObject other;
    struct Case {
        Variant a;
        Variant b;
        // Empty when exactlyEqual gives no answer, as for two byte arrays, even with the same
        // content. Arrays of different types still compare as unequal.
        std::optional<bool> equal;
    };
    // The type decides first, so a VT_I4 of 5 differs from a VT_I2 of 5. Within a type it is the
    // stored form that counts: 12.5 as 125 with scale 1 differs from 1250 with scale 2, and the
    // dates -0.5 and 0.5 differ although both mean noon of day zero. Real numbers follow
    // floating-point equality, so the two zeros are equal and NaN is not equal to itself. A null
    // string equals an empty one here, unlike under isNullString.
    const Case cases[] = {
        {Variant(), Variant(), true},
        {Variant::null(), Variant::null(), true},
        {Variant(), Variant::null(), false},
        {Variant(5), Variant(5), true},
        {Variant(5), Variant(6), false},
        {Variant(5), Variant(std::int16_t{5}), false},
        {Variant(5), Variant::make<VT_INT>(5), false},
        {Variant(5), Variant::make<VT_ERROR>(5), false},
        {Variant(0.0), Variant(-0.0), true},
        {Variant(std::nan("")), Variant(std::nan("")), false},
        {Variant::make<VT_DATE>(-0.5), Variant::make<VT_DATE>(0.5), false},
        {Variant(Currency(1, 0)), Variant(Currency(1, 0)), true},
        {decimalVariant(125, 1), decimalVariant(125, 1), true},
        {decimalVariant(125, 1), decimalVariant(1250, 2), false},
        {Variant("abc"), Variant("abc"), true},
        {Variant("Abc"), Variant("abc"), false},
        {Variant("abc "), Variant("abc"), false},
        {Variant(Bstr()), Variant(""), true},
        {Variant(true), Variant::make<VT_BOOL>(1), false},
        {Variant(true), Variant(true), true},
        {Variant(one.unknown()), Variant(one.unknown()), true},
        {Variant(one.unknown()), Variant(other.unknown()), false},
        {Variant(one.unknown()), Variant(&one), false},
        {Variant(&one), Variant(&one), true},
        {Variant(ByteArray{1}), Variant(ByteArray{1}), std::nullopt},
        {Variant(ByteArray{1}), Variant(), false},
        {Variant(VariantArray{}), Variant(ByteArray{}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exactlyEqual(c.a, c.b), c.equal) << describe(c.a) << " and " << describe(c.b);
        // Each pair is tried in both orders, because the answer must not depend on which value
        // comes first.
        EXPECT_EQ(exactlyEqual(c.b, c.a), c.equal) << describe(c.b) << " and " << describe(c.a);
    }
}
