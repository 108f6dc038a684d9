/*
 * Gives variants an order, a text form and a raw integer form, and builds them with a type chosen
 * by code. The two operators at the end ask Order, which settles differing types itself and leaves
 * equal ones to CompareSameType. FormatVel also supplies the script text of report variables, so a
 * change to its output changes the init program.
 */
#include "print/engine/velvariant.h"

#include "platform/base/format.h"
#include "print/engine/velcurrency.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>
#include <QtCore/QString>

#include <bit>
#include <cmath>
#include <compare>
#include <cstdint>
#include <type_traits>

namespace qx::print {

namespace {

// The user's locale order of texts, with case: "a" before "B", "Łódź" after "Lublin".
int CompareText(const std::string& a, const std::string& b)
{
    // Each thread builds its own collator on first use and keeps it, so no collator is shared
    // between threads. The locale is fixed to Polish and is not read from the user's settings.
    static thread_local QCollator collator = [] {
        QCollator c{QLocale(QLocale::Polish, QLocale::Poland)};
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return collator.compare(QString::fromStdString(a), QString::fromStdString(b));
}

// -1, 0 or 1 for two values of the same type; 0 for types that have no order.
int CompareSameType(const com::Variant& a, const com::Variant& b)
{
    // Comparing instead of subtracting avoids overflow at the ends of the integer ranges.
    const auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (a.vt()) {
    case VT_I2: return sign(a.get<VT_I2>(), b.get<VT_I2>());
    case VT_I4: return sign(a.get<VT_I4>(), b.get<VT_I4>());
    case VT_ERROR: return sign(a.get<VT_ERROR>(), b.get<VT_ERROR>());
    case VT_UI1: return sign(a.get<VT_UI1>(), b.get<VT_UI1>());
    case VT_BOOL: return sign(a.get<VT_BOOL>(), b.get<VT_BOOL>());
    case VT_R4:
    case VT_R8: {
        const double x = a.vt() == VT_R4 ? a.get<VT_R4>() : a.get<VT_R8>();
        const double y = b.vt() == VT_R4 ? b.get<VT_R4>() : b.get<VT_R8>();
        // NaN has no place in the order, so with it neither operator answers 1.
        return std::isnan(x) || std::isnan(y) ? 0 : sign(x, y);
    }
    // Amounts compare exactly as whole ten-thousandths: 1.50 is 15000.
    case VT_CY: return sign(a.get<VT_CY>().tenThousandths(), b.get<VT_CY>().tenThousandths());
    case VT_DATE: {
        // An unordered pair of dates is neither below nor above 0 and also gives 0.
        const std::partial_ordering order = com::OleDateTime(a.get<VT_DATE>()) <=> com::OleDateTime(b.get<VT_DATE>());
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    case VT_BSTR: {
        const int result = CompareText(a.get<VT_BSTR>().str(), b.get<VT_BSTR>().str());
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        // Objects are ordered by address, not by content. The addresses are compared as integers
        // because the language leaves the order of unrelated pointers unspecified.
        const auto pointer = [](const com::Variant& v) {
            return reinterpret_cast<std::uintptr_t>(v.vt() == VT_DISPATCH ? static_cast<void*>(v.get<VT_DISPATCH>())
                                                                          : static_cast<void*>(v.get<VT_UNKNOWN>()));
        };
        return sign(pointer(a), pointer(b));
    }
    default:
        return 0;
    }
}

// A result of 0 does not prove equality. A VT_I2 of 5 and a VT_I4 of 7 differ in type and neither
// is null, so they give 0 without their values being read. A null sorts before a value of another
// type.
int Order(const com::Variant& a, const com::Variant& b)
{
    if (&a == &b)
        return 0;
    if (a.vt() != b.vt()) {
        if (a.isNull())
            return -1;
        if (b.isNull())
            return 1;
        return 0;
    }
    return CompareSameType(a, b);
}

} // namespace

// The type argument is ignored; the variant is built from the text alone.
CVelOleVariant::CVelOleVariant(const char* text, VARTYPE) : com::Variant(text) {}

// With VT_BOOL any value but zero becomes true; every other type code gives a 16-bit integer.
CVelOleVariant::CVelOleVariant(short value, VARTYPE vt)
    : com::Variant(vt == VT_BOOL ? com::Variant(value != 0) : com::Variant(std::int16_t{value}))
{
}

namespace {

// Keeps 32 bits of the value and lets the type decide how they are read: -1 becomes 4294967295 as
// VT_UI4 and true as VT_BOOL. A type not listed gives a signed 32-bit integer.
com::Variant LongOfType(long value, VARTYPE vt)
{
    const auto bits = static_cast<std::int32_t>(value);
    switch (vt) {
    case VT_ERROR: return com::Variant::make<VT_ERROR>(bits);
    case VT_BOOL: return com::Variant(bits != 0);
    case VT_INT: return com::Variant::make<VT_INT>(bits);
    case VT_UINT: return com::Variant::make<VT_UINT>(static_cast<std::uint32_t>(bits));
    case VT_UI4: return com::Variant(static_cast<std::uint32_t>(bits));
    default: return com::Variant(bits);
    }
}

// Takes the bits as an unsigned number of the same size, then widens with zeros or drops the upper
// half. A 16-bit -1 gives 65535, and the float 1.0 gives 3F800000 in hexadecimal.
template <class T>
std::uint32_t LowBits(T value)
{
    using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t,
                                    std::conditional_t<sizeof(T) == 4, std::uint32_t,
                                                       std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint8_t>>>;
    return static_cast<std::uint32_t>(std::bit_cast<Bits>(value));
}

} // namespace

CVelOleVariant::CVelOleVariant(long value, VARTYPE vt) : com::Variant(LongOfType(value, vt)) {}

// Reads the low 32 bits of the stored value and does not convert the number: a VT_R8 of 1.0 gives
// 0, since its set bits are all in the upper half, and a VT_CY of 1.50 gives 15000. Types not
// listed give 0.
void CVelOleVariant::GetValue(long& out) const
{
    std::uint32_t field = 0;
    switch (vt()) {
    case VT_I1: field = LowBits(get<VT_I1>()); break;
    case VT_UI1: field = LowBits(get<VT_UI1>()); break;
    case VT_I2: field = LowBits(get<VT_I2>()); break;
    case VT_UI2: field = LowBits(get<VT_UI2>()); break;
    case VT_BOOL: field = LowBits(get<VT_BOOL>()); break;
    case VT_I4: field = LowBits(get<VT_I4>()); break;
    case VT_INT: field = LowBits(get<VT_INT>()); break;
    case VT_UI4: field = LowBits(get<VT_UI4>()); break;
    case VT_UINT: field = LowBits(get<VT_UINT>()); break;
    case VT_ERROR: field = LowBits(get<VT_ERROR>()); break;
    case VT_I8: field = LowBits(get<VT_I8>()); break;
    case VT_UI8: field = LowBits(get<VT_UI8>()); break;
    case VT_R4: field = LowBits(get<VT_R4>()); break;
    case VT_R8: field = LowBits(get<VT_R8>()); break;
    case VT_DATE: field = LowBits(get<VT_DATE>()); break;
    case VT_CY: field = LowBits(get<VT_CY>().tenThousandths()); break;
    default: break;
    }
    // The step through a signed 32-bit type makes FFFFFFFF come out as -1 even where long has 64
    // bits.
    out = static_cast<std::int32_t>(field);
}

// Does not convert: a value other than a text empties the result, whatever it held before.
void CVelOleVariant::GetValue(std::string& out) const
{
    out = vt() == VT_BSTR ? get<VT_BSTR>().str() : std::string();
}

// Only the date branch uses flags and lcid; amounts follow the user's locale, and numbers ignore
// both arguments.
std::string CVelOleVariant::FormatVel(unsigned long flags, unsigned long lcid) const
{
    switch (vt()) {
    case VT_EMPTY:
    case VT_NULL: return {};
    case VT_I2: return base::format("%hd", static_cast<short>(get<VT_I2>()));
    case VT_I4: return base::format("%d", static_cast<int>(get<VT_I4>()));
    // "%g" keeps six significant digits, so this text is for reading; FormatCustomVariable writes
    // real numbers with ExactNumber instead.
    case VT_R4: return base::format("%g", static_cast<double>(get<VT_R4>()));
    case VT_R8: return base::format("%g", get<VT_R8>());
    case VT_CY: return get<VT_CY>().format(com::userLocale());
    case VT_DATE: return com::OleDateTime(get<VT_DATE>()).format(static_cast<unsigned>(flags), LocaleOf(lcid));
    case VT_BSTR: return get<VT_BSTR>().str();
    case VT_BOOL: return get<VT_BOOL>() ? "TRUE" : "FALSE";
    case VT_UI1: return base::format("0x%02hX", static_cast<unsigned short>(get<VT_UI1>()));
    // An unlisted type yields these words, not an error, so a caller must handle such types first,
    // as FormatCustomVariable does for VT_DECIMAL.
    default: return "nieznany typ";
    }
}

} // namespace qx::print

// Answers 1 or 0 as an int. For a pair without an order both this and the greater-than operator
// answer 0, so a caller must not take "not less" to mean "greater or equal".
int operator<(const qx::com::Variant& a, const qx::com::Variant& b)
{
    return qx::print::Order(a, b) < 0 ? 1 : 0;
}

int operator>(const qx::com::Variant& a, const qx::com::Variant& b)
{
    return qx::print::Order(a, b) > 0 ? 1 : 0;
}
