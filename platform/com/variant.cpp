/*
 * Supplies the less common parts of Variant: building and destroying its COM references and shared
 * arrays, conversions that throw, and an exact comparison. The inline copy, move and destroy code
 * of the class treats texts itself and calls in here for the other kinds that hold an object, with
 * vt_ telling which union member is meant. Both converting methods rely on the free changeType,
 * and toText goes through converted, so a failed conversion to text throws too.
 */
#include "platform/com/variant.h"

#include "platform/base/error.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"


namespace qx::com {

Variant::Variant(ByteArray bytes) : Variant(VT_ARRAY | VT_UI1, std::make_shared<const ByteArray>(std::move(bytes))) {}

Variant::Variant(VariantArray array)
    : Variant(VT_ARRAY | VT_VARIANT, std::make_shared<const VariantArray>(std::move(array)))
{
}

// vt_ must already equal other.vt_, since it picks the member on both sides. Placement new is
// needed because no union member is alive yet, and an assignment would take leftover bytes for a
// pointer to release.
void Variant::copyOtherObject(const Variant& other)
{
    switch (vt_) {
    case VT_UNKNOWN:
    case VT_DISPATCH: new (&object_) ComPtr<IUnknown>(other.object_); break;
    case VT_ARRAY | VT_UI1: new (&bytes_) std::shared_ptr<const ByteArray>(other.bytes_); break;
    default: new (&array_) std::shared_ptr<const VariantArray>(other.array_); break;
    }
}

// Leaves other.vt_ as it was, with an emptied pointer still alive in the union, so that the
// destructor of other still has a proper member to destroy.
void Variant::moveOtherObject(Variant&& other) noexcept
{
    switch (vt_) {
    case VT_UNKNOWN:
    case VT_DISPATCH: new (&object_) ComPtr<IUnknown>(std::move(other.object_)); break;
    case VT_ARRAY | VT_UI1: new (&bytes_) std::shared_ptr<const ByteArray>(std::move(other.bytes_)); break;
    default: new (&array_) std::shared_ptr<const VariantArray>(std::move(other.array_)); break;
    }
}

// Leaves vt_ naming a member that is no longer alive, so the caller must build a new value at once
// or be ending the variant's own life.
void Variant::destroyOtherObject() noexcept
{
    switch (vt_) {
    case VT_UNKNOWN:
    case VT_DISPATCH: object_.~ComPtr(); break;
    case VT_ARRAY | VT_UI1: bytes_.~shared_ptr(); break;
    default: array_.~shared_ptr(); break;
    }
}

bool Variant::isNullString() const { return vt_ == VT_BSTR && text_.isNull(); }

void Variant::failExpected(VARTYPE vt) const
{
    throw base::Error(DISP_E_TYPEMISMATCH, "Wartość typu " + std::to_string(vt_) + " odczytana jako typ " +
                                               std::to_string(vt) + ".");
}

HRESULT Variant::changeType(VARTYPE target, unsigned short flags, const Locale& locale)
{
    return qx::com::changeType(*this, *this, target, flags, locale);
}

Variant Variant::converted(VARTYPE target, unsigned short flags, const Locale& locale) const
{
    Variant result;
    const HRESULT hr = qx::com::changeType(result, *this, target, flags, locale);
    if (FAILED(hr)) {
        const char* reason = hr == DISP_E_OVERFLOW ? "wartość spoza zakresu typu docelowego"
                                                   : "tej wartości nie da się przekształcić do typu docelowego";
        reportError(hr, "Nie można zamienić wartości typu " + std::to_string(vt_) + " na typ " +
                            std::to_string(target) + ": " + reason + ".");
        throwComErrorWithInfo(hr);
    }
    return result;
}

std::string Variant::toText(const Locale& locale) const
{
    // Flags of 0 make a truth value come out as "-1" or "0". VT_EMPTY gives an empty text, while
    // VT_NULL has no conversion to text and throws.
    return converted(VT_BSTR, 0, locale).get<VT_BSTR>().str();
}

std::optional<bool> exactlyEqual(const Variant& a, const Variant& b)
{
    // No conversion is tried: a VT_I2 of 5 and a VT_I4 of 5 are unequal.
    if (a.vt() != b.vt())
        return false;
    switch (a.vt()) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_I1: return a.get<VT_I1>() == b.get<VT_I1>();
    case VT_I2: return a.get<VT_I2>() == b.get<VT_I2>();
    case VT_I4: return a.get<VT_I4>() == b.get<VT_I4>();
    case VT_I8: return a.get<VT_I8>() == b.get<VT_I8>();
    case VT_INT: return a.get<VT_INT>() == b.get<VT_INT>();
    case VT_UI1: return a.get<VT_UI1>() == b.get<VT_UI1>();
    case VT_UI2: return a.get<VT_UI2>() == b.get<VT_UI2>();
    case VT_UI4: return a.get<VT_UI4>() == b.get<VT_UI4>();
    case VT_UI8: return a.get<VT_UI8>() == b.get<VT_UI8>();
    case VT_UINT: return a.get<VT_UINT>() == b.get<VT_UINT>();
    case VT_BOOL: return a.get<VT_BOOL>() == b.get<VT_BOOL>();
    case VT_ERROR: return a.get<VT_ERROR>() == b.get<VT_ERROR>();
    // Floating-point rules apply here, so a NaN differs even from itself and 0.0 equals -0.0.
    case VT_R4: return a.get<VT_R4>() == b.get<VT_R4>();
    case VT_R8: return a.get<VT_R8>() == b.get<VT_R8>();
    case VT_DATE: return a.get<VT_DATE>() == b.get<VT_DATE>();
    case VT_CY: return a.get<VT_CY>().tenThousandths() == b.get<VT_CY>().tenThousandths();
    case VT_DECIMAL: return a.get<VT_DECIMAL>().sameBits(b.get<VT_DECIMAL>());
    case VT_BSTR: return a.get<VT_BSTR>().view() == b.get<VT_BSTR>().view(); // null and "" alike
    case VT_UNKNOWN: return a.get<VT_UNKNOWN>() == b.get<VT_UNKNOWN>();
    case VT_DISPATCH: return a.get<VT_DISPATCH>() == b.get<VT_DISPATCH>();
    default: return std::nullopt;
    }
}

} // namespace qx::com
