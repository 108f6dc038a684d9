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

#include <bit>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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
    Variant() noexcept : raw_{} {} // VT_EMPTY
    static Variant null() noexcept { return Variant(VT_NULL, std::int64_t{0}); }

    Variant(bool value) noexcept : Variant(VT_BOOL, std::int64_t{value ? VARIANT_TRUE : VARIANT_FALSE}) {}
    Variant(std::int8_t value) noexcept : Variant(VT_I1, std::int64_t{value}) {}
    Variant(std::uint8_t value) noexcept : Variant(VT_UI1, std::uint64_t{value}) {}
    Variant(std::int16_t value) noexcept : Variant(VT_I2, std::int64_t{value}) {}
    Variant(std::uint16_t value) noexcept : Variant(VT_UI2, std::uint64_t{value}) {}
    Variant(std::int32_t value) noexcept : Variant(VT_I4, std::int64_t{value}) {}
    Variant(std::uint32_t value) noexcept : Variant(VT_UI4, std::uint64_t{value}) {}
    Variant(std::int64_t value) noexcept : Variant(VT_I8, value) {}
    Variant(std::uint64_t value) noexcept : Variant(VT_UI8, value) {}
    Variant(float value) noexcept : Variant(VT_R4, static_cast<double>(value)) {}
    Variant(double value) noexcept : Variant(VT_R8, value) {}
    Variant(const Currency& amount) noexcept : Variant(VT_CY, amount.tenThousandths()) {} // the status is not kept
    Variant(const OleDateTime& date) noexcept : Variant(VT_DATE, date.value()) {}       // the status is not kept
    Variant(const Decimal& value) noexcept : Variant(VT_DECIMAL, value) {}
    Variant(Bstr text) noexcept : Variant(VT_BSTR, std::move(text)) {} // Bstr() is the null string
    Variant(const char* text) : Variant(Bstr(text)) {}                   // nullptr gives the null string
    Variant(std::string_view text) : Variant(Bstr(text)) {}
    Variant(std::string text) noexcept : Variant(Bstr(std::move(text))) {}
    // Each takes a reference of its own.
    Variant(IUnknown* object) noexcept : Variant(VT_UNKNOWN, ComPtr<IUnknown>(object)) {}
    Variant(IDispatch* object) noexcept : Variant(VT_DISPATCH, ComPtr<IUnknown>(object)) {}
    Variant(ByteArray bytes);
    Variant(VariantArray array);

    // Values of numbers, dates and amounts are copied as they stand; texts, objects and arrays by
    // their own copies (an array shared, see above).
    Variant(const Variant& other) : vt_(other.vt_)
    {
        if (holdsObject(vt_))
            copyObject(other);
        else
            raw_ = other.raw_;
    }
    // The moved-from variant keeps its type with an empty text, object or array.
    Variant(Variant&& other) noexcept : vt_(other.vt_)
    {
        if (holdsObject(vt_))
            moveObject(std::move(other));
        else
            raw_ = other.raw_;
    }
    Variant& operator=(const Variant& other)
    {
        if (this != &other) {
            if (!holdsObject(vt_) && !holdsObject(other.vt_)) {
                vt_ = other.vt_;
                raw_ = other.raw_;
            } else {
                Variant copy(other);
                *this = std::move(copy);
            }
        }
        return *this;
    }
    Variant& operator=(Variant&& other) noexcept
    {
        if (this != &other) {
            if (holdsObject(vt_))
                destroyObject();
            vt_ = other.vt_;
            if (holdsObject(vt_))
                moveObject(std::move(other));
            else
                raw_ = other.raw_;
        }
        return *this;
    }
    ~Variant()
    {
        if (holdsObject(vt_))
            destroyObject();
    }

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
    // What the type keeps: the types below keep an object of their own (a text, a COM reference, a
    // shared array); every other type keeps its number's bits in `raw_` (a signed or unsigned
    // integer, a double, a decimal), which are copied as they stand.
    static constexpr bool holdsObject(VARTYPE vt)
    {
        return vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH || (vt & VT_ARRAY) != 0;
    }
    struct Raw {
        std::uint64_t low;
        std::uint64_t high;
    };
    static_assert(sizeof(Decimal) == sizeof(Raw) && std::is_trivially_copyable_v<Decimal>);

    Variant(VARTYPE vt, std::int64_t value) noexcept : vt_(vt), raw_{static_cast<std::uint64_t>(value), 0} {}
    Variant(VARTYPE vt, std::uint64_t value) noexcept : vt_(vt), raw_{value, 0} {}
    Variant(VARTYPE vt, double value) noexcept : vt_(vt), raw_{std::bit_cast<std::uint64_t>(value), 0} {}
    Variant(VARTYPE vt, const Decimal& value) noexcept : vt_(vt), raw_(std::bit_cast<Raw>(value)) {}
    Variant(VARTYPE vt, Bstr text) noexcept : vt_(vt), text_(std::move(text)) {}
    Variant(VARTYPE vt, ComPtr<IUnknown> object) noexcept : vt_(vt), object_(std::move(object)) {}
    Variant(VARTYPE vt, std::shared_ptr<const ByteArray> bytes) noexcept : vt_(vt), bytes_(std::move(bytes)) {}
    Variant(VARTYPE vt, std::shared_ptr<const VariantArray> array) noexcept : vt_(vt), array_(std::move(array)) {}
    // Texts, the usual objects, inline; the rest out of line.
    void copyObject(const Variant& other)
    {
        if (vt_ == VT_BSTR)
            new (&text_) Bstr(other.text_);
        else
            copyOtherObject(other);
    }
    void moveObject(Variant&& other) noexcept
    {
        if (vt_ == VT_BSTR)
            new (&text_) Bstr(std::move(other.text_));
        else
            moveOtherObject(std::move(other));
    }
    void destroyObject() noexcept
    {
        if (vt_ == VT_BSTR)
            text_.~Bstr();
        else
            destroyOtherObject();
    }
    void copyOtherObject(const Variant& other);
    void moveOtherObject(Variant&& other) noexcept;
    void destroyOtherObject() noexcept;
    void expect(VARTYPE vt) const
    {
        if (vt_ != vt)
            failExpected(vt);
    }
    [[noreturn]] void failExpected(VARTYPE vt) const;

    VARTYPE vt_ = VT_EMPTY;
    union {
        Raw raw_;
        Bstr text_;
        ComPtr<IUnknown> object_;
        std::shared_ptr<const ByteArray> bytes_;
        std::shared_ptr<const VariantArray> array_;
    };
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
        return Variant(kind, static_cast<double>(value));
    else if constexpr (std::is_same_v<T, Currency>)
        return Variant(kind, value.tenThousandths());
    else if constexpr (std::is_same_v<T, Decimal>)
        return Variant(kind, value);
    else if constexpr (std::is_same_v<T, const Bstr&>)
        return Variant(kind, Bstr(value));
    else if constexpr (std::is_pointer_v<T>)
        return Variant(kind, ComPtr<IUnknown>(value));
    else if constexpr (std::is_same_v<T, const ByteArray&>)
        return Variant(kind, std::make_shared<const ByteArray>(value));
    else if constexpr (std::is_same_v<T, const VariantArray&>)
        return Variant(kind, std::make_shared<const VariantArray>(value));
    else if constexpr (std::is_signed_v<T>)
        return Variant(kind, static_cast<std::int64_t>(value));
    else
        return Variant(kind, static_cast<std::uint64_t>(value));
}

template <VARTYPE kind> typename VariantValue<kind>::type Variant::get() const
{
    using T = typename VariantValue<kind>::type;
    expect(kind);
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
        return static_cast<T>(std::bit_cast<double>(raw_.low));
    else if constexpr (std::is_same_v<T, Currency>)
        return Currency::fromTenThousandths(static_cast<std::int64_t>(raw_.low));
    else if constexpr (std::is_same_v<T, Decimal>)
        return std::bit_cast<Decimal>(raw_);
    else if constexpr (std::is_same_v<T, const Bstr&>)
        return text_;
    else if constexpr (std::is_pointer_v<T>)
        return static_cast<T>(object_.get()); // built from that very type
    else if constexpr (std::is_same_v<T, const ByteArray&>)
        return *bytes_;
    else if constexpr (std::is_same_v<T, const VariantArray&>)
        return *array_;
    else if constexpr (std::is_signed_v<T>)
        return static_cast<T>(static_cast<std::int64_t>(raw_.low));
    else
        return static_cast<T>(raw_.low);
}

} // namespace qx::com
