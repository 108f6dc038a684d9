#pragma once
// Variants as the print engine writes and orders them: the text a report script gets for a value
// of each type, and an ordering of two values of one type with NULL below everything.

#include "platform/com/variant.h"
#include "print/engine/pressan_export.h"

#include <string>

namespace qx::print {

class PRESSAN_EXPORT CVelOleVariant : public com::Variant {
public:
    using com::Variant::Variant;
    CVelOleVariant() = default;
    CVelOleVariant(const com::Variant& other) : com::Variant(other) {}
    // A string variant of the text, whichever string type code is given (narrow and wide texts are
    // one here); a null text is the null string.
    CVelOleVariant(const char* text, VARTYPE vt);
    // VT_BOOL: true for any value but 0; any other code: VT_I2.
    CVelOleVariant(short value, VARTYPE vt);
    // VT_ERROR: that status code; VT_BOOL: true for any value but 0; VT_INT, VT_UINT and VT_UI4:
    // the value as that type; any other code: VT_I4.
    CVelOleVariant(long value, VARTYPE vt);

    // The 32-bit integer field as a zeroed variant record holds it, whatever the type: the low 32
    // bits of the value (a 16-bit or 8-bit value zero-extended, a floating-point value's bits); 0
    // for a type whose value is no number here (empty, null, strings, objects, arrays).
    void GetValue(long& out) const;
    // The text of a string variant (empty for any other type).
    void GetValue(std::string& out) const;

    // "%d", "%g", "0x%02hX", TRUE/FALSE, the amount and date texts of the locale, the string itself;
    // "nieznany typ" for types without a text.
    std::string FormatVel(unsigned long flags, unsigned long lcid) const;
    static std::string FormatVel(const com::Variant& value, unsigned long flags, unsigned long lcid)
    {
        return CVelOleVariant(value).FormatVel(flags, lcid);
    }
};

} // namespace qx::print

// 1 or 0. NULL is below every other type; values of two other types are unordered; a variant is
// never below or above itself.
PRESSAN_EXPORT int operator<(const qx::com::Variant& a, const qx::com::Variant& b);
PRESSAN_EXPORT int operator>(const qx::com::Variant& a, const qx::com::Variant& b);
