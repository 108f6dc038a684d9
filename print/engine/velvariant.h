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
    // The text, or the number, as a variant of type `vt`; a type it does not convert to throws.
    CVelOleVariant(const char* text, VARTYPE vt);
    CVelOleVariant(short value, VARTYPE vt);
    CVelOleVariant(long value, VARTYPE vt);

    // The value converted to a 32-bit integer (0 when it has none).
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
