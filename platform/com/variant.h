#pragma once
// The OLE VARIANT: one value tagged with its VT_ type. Typed values are built with the constructors
// or make<VT_...>() and read with get<VT_...>(), which insists on the exact type; changeType converts
// by OLE's rules (ranges, half-to-even rounding, text in a locale). Strings are Bstr, which keeps a
// null string apart from an empty one. Interface pointers are held with a reference of their own.
// Arrays (bytes, or variants with a lower bound) are immutable once built, so copies share them.

#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/currency.h"
#include "platform/com/decimal.h"
#include "platform/com/dispatch.h"
#include "platform/com/locale.h"
#include "platform/com/oleauto.h"
#include "platform/com/oledatetime.h"
#include "platform/com/unknown.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qx::com {

class Variant;

using ByteArray = std::vector<std::uint8_t>;

// A one-dimensional array of variants (the VT_ARRAY | VT_VARIANT of OLE).
struct VariantArray {
    std::int32_t lowerBound = 0;
    std::vector<Variant> elements;
};

// The C++ type in which each variant type is built and read.
template <VARTYPE vt> struct VariantValue;
template <> struct VariantValue<VT_I1> { using type = std::int8_t; };
template <> struct VariantValue<VT_I2> { using type = std::int16_t; };
template <> struct VariantValue<VT_I4> { using type = std::int32_t; };
template <> struct VariantValue<VT_I8> { using type = std::int64_t; };
template <> struct VariantValue<VT_INT> { using type = std::int32_t; };
template <> struct VariantValue<VT_UI1> { using type = std::uint8_t; };
template <> struct VariantValue<VT_UI2> { using type = std::uint16_t; };
template <> struct VariantValue<VT_UI4> { using type = std::uint32_t; };
template <> struct VariantValue<VT_UI8> { using type = std::uint64_t; };
template <> struct VariantValue<VT_UINT> { using type = std::uint32_t; };
template <> struct VariantValue<VT_R4> { using type = float; };
template <> struct VariantValue<VT_R8> { using type = double; };
template <> struct VariantValue<VT_DATE> { using type = DATE; };
template <> struct VariantValue<VT_CY> { using type = Currency; };
template <> struct VariantValue<VT_BOOL> { using type = VARIANT_BOOL; };
template <> struct VariantValue<VT_ERROR> { using type = SCODE; };
template <> struct VariantValue<VT_DECIMAL> { using type = Decimal; };
template <> struct VariantValue<VT_BSTR> { using type = const Bstr&; };
template <> struct VariantValue<VT_UNKNOWN> { using type = IUnknown*; };
template <> struct VariantValue<VT_DISPATCH> { using type = IDispatch*; };
template <> struct VariantValue<VT_ARRAY | VT_UI1> { using type = const ByteArray&; };
template <> struct VariantValue<VT_ARRAY | VT_VARIANT> { using type = const VariantArray&; };

class Variant {
public:
    Variant() noexcept = default; // VT_EMPTY
    static Variant null();

    Variant(bool value); // VT_BOOL: VARIANT_TRUE or VARIANT_FALSE
    Variant(std::int8_t value);
    Variant(std::uint8_t value);
    Variant(std::int16_t value);
    Variant(std::uint16_t value);
    Variant(std::int32_t value);
    Variant(std::uint32_t value);
    Variant(std::int64_t value);
    Variant(std::uint64_t value);
    Variant(float value);
    Variant(double value);
    Variant(const Currency& amount);     // VT_CY; the amount's status is not kept
    Variant(const OleDateTime& date);    // VT_DATE; the date's status is not kept
    Variant(const Decimal& value);
    Variant(Bstr text);                  // VT_BSTR; Bstr() is the null string
    Variant(const char* text);           // nullptr gives the null string
    Variant(std::string_view text);
    Variant(std::string text);
    // Each takes a reference of its own.
    Variant(IUnknown* object);           // VT_UNKNOWN
    Variant(IDispatch* object);          // VT_DISPATCH
    Variant(ByteArray bytes);
    Variant(VariantArray array);

    // For the types that share a C++ type with another: VT_INT, VT_UINT, VT_DATE, VT_ERROR and a
    // VT_BOOL of any bits.
    template <VARTYPE kind> static Variant make(typename VariantValue<kind>::type value);

    VARTYPE vt() const { return vt_; }
    bool isEmpty() const { return vt_ == VT_EMPTY; }
    bool isNull() const { return vt_ == VT_NULL; }
    bool isNullString() const;

    // The value of a variant of exactly that type; any other type throws, as reading the wrong
    // member of a VARIANT is a fault of the caller.
    template <VARTYPE kind> typename VariantValue<kind>::type get() const;

    void clear() { *this = Variant(); }

    // Converts in place; on failure the variant keeps its value. The results: S_OK,
    // DISP_E_TYPEMISMATCH (no such conversion, text that is no number or date, NULL into a value),
    // DISP_E_OVERFLOW (out of the target's range), DISP_E_BADVARTYPE (no such target type),
    // E_NOINTERFACE (an object without the dispatch interface).
    HRESULT changeType(VARTYPE target, unsigned short flags = 0, const Locale& locale = userLocale());
    // The converted value; a failure throws ComError with the HRESULT and a Polish description.
    Variant converted(VARTYPE target, unsigned short flags = 0, const Locale& locale = userLocale()) const;
    std::string toText(const Locale& locale = userLocale()) const;

private:
    using Storage = std::variant<std::monostate, std::int64_t, std::uint64_t, double, Decimal,
                                 Bstr, ComPtr<IUnknown>, std::shared_ptr<const ByteArray>,
                                 std::shared_ptr<const VariantArray>>;

    Variant(VARTYPE vt, Storage value) : vt_(vt), value_(std::move(value)) {}
    void expect(VARTYPE vt) const;
    template <class T> const T& stored() const { return std::get<T>(value_); }

    VARTYPE vt_ = VT_EMPTY;
    Storage value_;
};

// Converts `source` into `destination` as Variant::changeType does; `destination` is untouched on
// failure.
HRESULT changeType(Variant& destination, const Variant& source, VARTYPE target, unsigned short flags = 0,
                   const Locale& locale = userLocale());

// The exact comparison of variants: equal only in the same type with the same value. EMPTY and NULL
// equal their own kind; integers, truth values, error codes and interface pointers compare by
// their bits; floats and dates as floating-point numbers; amounts and decimals bit for bit (12.5 is
// not 12.50); strings by their bytes, case-sensitive, where a null string equals an empty one.
// nullopt when both are arrays of one type, which this comparison does not look into.
std::optional<bool> exactlyEqual(const Variant& a, const Variant& b);

template <VARTYPE kind> Variant Variant::make(typename VariantValue<kind>::type value)
{
    using T = typename VariantValue<kind>::type;
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
        return Variant(kind, Storage(static_cast<double>(value)));
    else if constexpr (std::is_same_v<T, Currency>)
        return Variant(kind, Storage(value.tenThousandths()));
    else if constexpr (std::is_same_v<T, Decimal>)
        return Variant(kind, Storage(value));
    else if constexpr (std::is_same_v<T, const Bstr&>)
        return Variant(kind, Storage(value));
    else if constexpr (std::is_pointer_v<T>)
        return Variant(kind, Storage(ComPtr<IUnknown>(value)));
    else if constexpr (std::is_same_v<T, const ByteArray&>)
        return Variant(kind, Storage(std::make_shared<const ByteArray>(value)));
    else if constexpr (std::is_same_v<T, const VariantArray&>)
        return Variant(kind, Storage(std::make_shared<const VariantArray>(value)));
    else if constexpr (std::is_signed_v<T>)
        return Variant(kind, Storage(static_cast<std::int64_t>(value)));
    else
        return Variant(kind, Storage(static_cast<std::uint64_t>(value)));
}

template <VARTYPE kind> typename VariantValue<kind>::type Variant::get() const
{
    using T = typename VariantValue<kind>::type;
    expect(kind);
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
        return static_cast<T>(stored<double>());
    else if constexpr (std::is_same_v<T, Currency>)
        return Currency::fromTenThousandths(stored<std::int64_t>());
    else if constexpr (std::is_same_v<T, Decimal>)
        return stored<Decimal>();
    else if constexpr (std::is_same_v<T, const Bstr&>)
        return stored<Bstr>();
    else if constexpr (std::is_pointer_v<T>)
        return static_cast<T>(stored<ComPtr<IUnknown>>().get()); // built from that very type
    else if constexpr (std::is_same_v<T, const ByteArray&>)
        return *stored<std::shared_ptr<const ByteArray>>();
    else if constexpr (std::is_same_v<T, const VariantArray&>)
        return *stored<std::shared_ptr<const VariantArray>>();
    else if constexpr (std::is_signed_v<T>)
        return static_cast<T>(stored<std::int64_t>());
    else
        return static_cast<T>(stored<std::uint64_t>());
}

} // namespace qx::com
