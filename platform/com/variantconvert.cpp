// Conversion of variants by OLE's rules. Every number passes either exactly (integers, truth
// values, amounts, decimals, numbers read from text) or as a double (R4, R8, DATE), and is rounded
// half to even only where the target needs it.

#include "platform/base/textcase.h"
#include "platform/com/variant.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace qx::com {

namespace {

// The numeric value of a source.
struct Quantity {
    // Chooses which fields count: real and realDigits when true, exact when false. A default
    // Quantity is therefore an exact zero.
    bool isReal = false;
    double real = 0;
    int realDigits = 15; // significant digits OLE keeps when a real becomes a decimal
    // A number with no digits stands for zero; the conversions to VT_BOOL depend on that.
    ParsedNumber exact;
};

Quantity exactly(ParsedNumber number) { return Quantity{false, 0, 15, std::move(number)}; }
Quantity really(double value, int digits) { return Quantity{true, value, digits, {}}; }

Quantity signedQuantity(std::int64_t value)
{
    // The magnitude is formed in 128 bits because the lowest 64-bit value has no positive
    // counterpart in its own type. For -2^63 the sign-extended pattern is 2^128 - 2^63, and
    // subtracting it from zero leaves 2^63.
    const bool negative = value < 0;
    return exactly(makeNumber(negative ? UInt128{0} - static_cast<UInt128>(static_cast<Int128>(value))
                                       : static_cast<UInt128>(value),
                              negative));
}

Quantity unsignedQuantity(std::uint64_t value) { return exactly(makeNumber(value, false)); }

// A truth value counts as the 16-bit integer it is (-1 for true).
Quantity quantityOf(const Variant& v)
{
    switch (v.vt()) {
    case VT_I1: return signedQuantity(v.get<VT_I1>());
    case VT_I2: return signedQuantity(v.get<VT_I2>());
    case VT_I4: return signedQuantity(v.get<VT_I4>());
    case VT_I8: return signedQuantity(v.get<VT_I8>());
    case VT_INT: return signedQuantity(v.get<VT_INT>());
    case VT_BOOL: return signedQuantity(v.get<VT_BOOL>());
    case VT_UI1: return unsignedQuantity(v.get<VT_UI1>());
    case VT_UI2: return unsignedQuantity(v.get<VT_UI2>());
    case VT_UI4: return unsignedQuantity(v.get<VT_UI4>());
    case VT_UI8: return unsignedQuantity(v.get<VT_UI8>());
    case VT_UINT: return unsignedQuantity(v.get<VT_UINT>());
    case VT_CY: return exactly(Decimal::fromCurrency(v.get<VT_CY>().cy()).toNumber());
    case VT_DECIMAL: return exactly(v.get<VT_DECIMAL>().toNumber());
    // A float widened to double shows digits it never really had: 0.1f becomes 0.10000000149.
    // Keeping 7 significant digits lets a decimal made from it be 0.1 again.
    case VT_R4: return really(v.get<VT_R4>(), 7);
    case VT_R8: return really(v.get<VT_R8>(), 15);
    case VT_DATE: return really(v.get<VT_DATE>(), 15);
    // An empty variant counts as zero. Texts, NULL, error codes, objects and arrays do not get
    // this far, as convert deals with them earlier.
    default: return exactly({}); // VT_EMPTY
    }
}

double asDouble(const Quantity& q) { return q.isReal ? q.real : toDouble(q.exact).value_or(HUGE_VAL); }

template <VARTYPE vt> HRESULT integerAs(Int128 value, Variant& out)
{
    using T = typename VariantValue<vt>::type;
    // Comparing in 128 bits avoids any wrap between signed and unsigned: -1 for VT_UI4 is an
    // overflow and not 4294967295, and 300 does not fit VT_UI1.
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return DISP_E_OVERFLOW;
    // The type is named through make because VT_INT and VT_UINT share their C++ types with VT_I4
    // and VT_UI4, so a plain constructor would tag them wrongly.
    out = Variant::make<vt>(static_cast<T>(value));
    return S_OK;
}

HRESULT toInteger(const Quantity& q, VARTYPE target, Variant& out)
{
    std::optional<Int128> value;
    if (!q.isReal)
        value = scaledValue(q.exact, 0);
    else if (std::isfinite(q.real) && std::fabs(q.real) < 1e20)
        value = static_cast<Int128>(roundHalfEven(q.real));
    if (!value)
        return DISP_E_OVERFLOW;
    switch (target) {
    case VT_I1: return integerAs<VT_I1>(*value, out);
    case VT_I2: return integerAs<VT_I2>(*value, out);
    case VT_I4: return integerAs<VT_I4>(*value, out);
    case VT_I8: return integerAs<VT_I8>(*value, out);
    case VT_INT: return integerAs<VT_INT>(*value, out);
    case VT_UI1: return integerAs<VT_UI1>(*value, out);
    case VT_UI2: return integerAs<VT_UI2>(*value, out);
    case VT_UI4: return integerAs<VT_UI4>(*value, out);
    case VT_UI8: return integerAs<VT_UI8>(*value, out);
    // Only VT_UINT can be left here, since changeType has refused unknown types and fromQuantity
    // has taken the other numeric targets.
    default: return integerAs<VT_UINT>(*value, out);
    }
}

HRESULT toCurrency(const Quantity& q, Variant& out)
{
    std::optional<Currency> amount;
    if (q.isReal) {
        if (const Currency rounded = Currency::fromDouble(q.real); rounded.isValid())
            amount = rounded;
    } else if (const auto value = scaledValue(q.exact, 4);
               value && *value >= std::numeric_limits<std::int64_t>::min() &&
               *value <= std::numeric_limits<std::int64_t>::max()) {
        amount = Currency::fromTenThousandths(static_cast<std::int64_t>(*value));
    }
    if (!amount)
        return DISP_E_OVERFLOW;
    out = Variant(*amount);
    return S_OK;
}

HRESULT fromQuantity(const Quantity& q, VARTYPE target, Variant& out)
{
    switch (target) {
    case VT_R4: {
        const double value = asDouble(q);
        // Tested before the narrowing cast, which is defined only within float's range. 1e39 and
        // infinities overflow, while a NaN passes through as a NaN.
        if (std::isfinite(value) ? std::fabs(value) > FLT_MAX : !std::isnan(value))
            return DISP_E_OVERFLOW;
        out = Variant(static_cast<float>(value));
        return S_OK;
    }
    case VT_R8:
        if (std::isinf(asDouble(q)))
            return DISP_E_OVERFLOW;
        out = Variant(asDouble(q));
        return S_OK;
    case VT_DATE:
        if (!OleDateTime(asDouble(q)).isValid())
            return DISP_E_OVERFLOW;
        // A plain double would be tagged VT_R8, hence make.
        out = Variant::make<VT_DATE>(asDouble(q));
        return S_OK;
    case VT_CY: return toCurrency(q, out);
    case VT_DECIMAL: {
        // NaN and infinities have no decimal digits, so they are kept from fromDouble and reported
        // as overflow together with numbers a Decimal cannot take.
        const auto value = q.isReal ? (std::isfinite(q.real) ? Decimal::fromNumber(fromDouble(q.real, q.realDigits))
                                                             : std::nullopt)
                                    : Decimal::fromNumber(q.exact);
        if (!value)
            return DISP_E_OVERFLOW;
        out = Variant(*value);
        return S_OK;
    }
    // Nothing is rounded first, so 0.1 is true. The bool constructor stores VARIANT_TRUE whatever
    // the source number was.
    case VT_BOOL: out = Variant(q.isReal ? q.real != 0 : !q.exact.digits.empty()); return S_OK;
    default: return toInteger(q, target, out);
    }
}

// "True"/"False" always; the locale's words only when asked for, as OLE reads them.
HRESULT boolFromText(std::string_view text, unsigned short flags, const Locale& locale, Variant& out)
{
    const std::string_view word = trimBlanks(text);
    const Locale& names = Locale::invariant();
    const bool local = (flags & VARIANT_LOCALBOOL) != 0;
    // Words are tried before numbers, ignoring case and surrounding blanks. The invariant names
    // are accepted in any locale.
    if (base::equalNoCase(word, names.trueName) || (local && base::equalNoCase(word, locale.trueName))) {
        out = Variant(true);
        return S_OK;
    }
    if (base::equalNoCase(word, names.falseName) || (local && base::equalNoCase(word, locale.falseName))) {
        out = Variant(false);
        return S_OK;
    }
    const auto number = parseNumber(text, locale);
    if (!number)
        return DISP_E_TYPEMISMATCH;
    out = Variant(!number->digits.empty());
    return S_OK;
}

HRESULT fromText(std::string_view text, VARTYPE target, unsigned short flags, const Locale& locale, Variant& out)
{
    if (target == VT_BOOL)
        return boolFromText(text, flags, locale, out);
    if (target == VT_DATE) {
        OleDateTime date;
        if (!date.parseDateTime(text, 0, locale))
            return DISP_E_TYPEMISMATCH;
        out = Variant(date);
        return S_OK;
    }
    // The parsed number stays exact and skips double, so "9007199254740993" reaches VT_I8 without
    // losing its last digit. Text that is no number is a type mismatch, whereas "70000" for VT_I2
    // is a number and fails later as overflow.
    const auto number = parseNumber(text, locale);
    if (!number)
        return DISP_E_TYPEMISMATCH;
    return fromQuantity(exactly(*number), target, out);
}

// A truth value is written as the number it is ("-1", "0") unless words are asked for.
std::string boolText(VARIANT_BOOL value, unsigned short flags, const Locale& locale)
{
    // The locale's words win when both flags are set.
    if (flags & VARIANT_LOCALBOOL)
        return std::string(value ? locale.trueName : locale.falseName);
    if (flags & VARIANT_ALPHABOOL)
        return std::string(value ? Locale::invariant().trueName : Locale::invariant().falseName);
    return std::to_string(value);
}

HRESULT toText(const Variant& v, unsigned short flags, const Locale& locale, Variant& out)
{
    std::string text;
    switch (v.vt()) {
    case VT_EMPTY: break;
    case VT_BOOL: text = boolText(v.get<VT_BOOL>(), flags, locale); break;
    case VT_R4: text = formatDouble(v.get<VT_R4>(), 7, locale); break;
    case VT_R8: text = formatDouble(v.get<VT_R8>(), 15, locale); break;
    case VT_CY: text = v.get<VT_CY>().format(locale); break;
    case VT_DECIMAL: text = v.get<VT_DECIMAL>().format(locale); break;
    case VT_DATE: {
        const OleDateTime date(v.get<VT_DATE>());
        if (!date.isValid())
            return DISP_E_OVERFLOW;
        text = date.format(0, locale);
        break;
    }
    default: {
        const ParsedNumber number = quantityOf(v).exact;
        // Just the integer types come here, at most 64 bits wide and without a fraction, so the
        // magnitude at scale 0 is read without a check.
        text = formatScaled(*scaledMagnitude(number, 0), number.negative, 0, locale);
    }
    }
    out = Variant(std::move(text));
    return S_OK;
}

HRESULT toObject(const Variant& source, VARTYPE target, Variant& out)
{
    if (source.vt() == VT_EMPTY) {
        // The casts pick the constructor and with it the tag, so an empty variant becomes a null
        // pointer of the requested type.
        out = target == VT_UNKNOWN ? Variant(static_cast<IUnknown*>(nullptr)) : Variant(static_cast<IDispatch*>(nullptr));
        return S_OK;
    }
    if (source.vt() != VT_UNKNOWN && source.vt() != VT_DISPATCH)
        return DISP_E_TYPEMISMATCH;
    const ComPtr<IUnknown> object =
        source.vt() == VT_UNKNOWN ? ComPtr<IUnknown>(source.get<VT_UNKNOWN>()) : ComPtr<IUnknown>(source.get<VT_DISPATCH>());
    if (target == VT_UNKNOWN) {
        // An IDispatch is already an IUnknown, so its pointer is kept as it is, with no query.
        out = Variant(object.get());
        return S_OK;
    }
    HRESULT hr = S_OK;
    // A null object is not queried: hr stays S_OK and the result is a null VT_DISPATCH. Otherwise
    // a failed query returns its own HRESULT to the caller.
    const ComPtr<IDispatch> dispatch = object ? object.tryAs<IDispatch>(&hr) : nullptr;
    if (FAILED(hr))
        return hr;
    out = Variant(dispatch.get());
    return S_OK;
}

// Lists the accepted targets. The later switches send unlisted numeric types to VT_UINT, so a type
// let through here without a case of its own would be converted to the wrong one. Of the arrays,
// only those of bytes and of variants are known.
bool isVariantType(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_INT:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8: case VT_UINT: case VT_R4: case VT_R8:
    case VT_CY: case VT_DATE: case VT_BSTR: case VT_BOOL: case VT_ERROR: case VT_DECIMAL:
    case VT_DISPATCH: case VT_UNKNOWN: case VT_ARRAY | VT_UI1: case VT_ARRAY | VT_VARIANT: return true;
    default: return false;
    }
}

HRESULT convert(const Variant& source, VARTYPE target, unsigned short flags, const Locale& locale, Variant& out)
{
    const VARTYPE from = source.vt();
    // This must come first: it lets NULL, error codes and arrays be copied to their own type,
    // which the tests below would refuse. Flags and locale play no part in such a copy.
    if (from == target) {
        out = source;
        return S_OK;
    }
    // Any source may become VT_EMPTY, losing its value, but only VT_EMPTY may become VT_NULL.
    if (target == VT_EMPTY || (target == VT_NULL && from == VT_EMPTY)) {
        out = target == VT_NULL ? Variant::null() : Variant();
        return S_OK;
    }
    if (target == VT_NULL || from == VT_NULL || from == VT_ERROR || target == VT_ERROR || (from & VT_ARRAY) ||
        (target & VT_ARRAY))
        return DISP_E_TYPEMISMATCH;
    // Object targets are settled before object sources are refused, so that VT_UNKNOWN and
    // VT_DISPATCH can still be turned into each other.
    if (target == VT_UNKNOWN || target == VT_DISPATCH)
        return toObject(source, target, out);
    if (from == VT_UNKNOWN || from == VT_DISPATCH)
        return DISP_E_TYPEMISMATCH; // no value property to read here
    if (target == VT_BSTR)
        return toText(source, flags, locale, out);
    if (from == VT_BSTR)
        return fromText(source.get<VT_BSTR>().view(), target, flags, locale, out);
    return fromQuantity(quantityOf(source), target, out);
}

} // namespace

HRESULT changeType(Variant& destination, const Variant& source, VARTYPE target, unsigned short flags,
                   const Locale& locale)
{
    if (!isVariantType(target))
        return DISP_E_BADVARTYPE;
    // The separate result keeps destination unchanged on failure and lets source and destination
    // be the same variant, as Variant::changeType passes them.
    Variant result;
    const HRESULT hr = convert(source, target, flags, locale, result);
    if (SUCCEEDED(hr))
        destination = std::move(result);
    return hr;
}

} // namespace qx::com
