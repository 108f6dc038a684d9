#pragma once
// Money amounts of the print engine: exact products, quotients and rounding of counts of
// ten-thousandths (no floating point on the way), conversion from floating point, and the text of
// an amount with a chosen number of decimals and an optional currency symbol.

#include "platform/com/currency.h"
#include "platform/com/oledatetime.h"
#include "platform/com/variant.h"
#include "print/engine/pressan_export.h"

#include <cstdint>
#include <string>

namespace qx::print {

// Locale numbers the engine passes: the user's default, and US English for script literals.
constexpr unsigned long LOCALE_USER_DEFAULT = 0x400;
constexpr unsigned long LOCALE_ENGLISH_US = 0x409;
// The locale a number stands for: US English reads and writes like the invariant one.
PRESSAN_EXPORT const com::Locale& LocaleOf(unsigned long lcid);

// Kernels: 0 and the result in `out`, or -1 with `out` untouched. Rounding is half away from zero.
PRESSAN_EXPORT int CyMultiply(std::int64_t a, std::int64_t b, std::int64_t* out);
PRESSAN_EXPORT int CyDivide(std::int64_t a, std::int64_t b, std::int64_t* out);
// `places` -3..3: -1 rounds to tens, 3 to thousandths.
PRESSAN_EXPORT int CyRoundToPlaces(std::int64_t value, int places, std::int64_t* out);

class PRESSAN_EXPORT CVelOleCurrency : public com::Currency {
public:
    CVelOleCurrency() = default;
    CVelOleCurrency(const com::Currency& other) : com::Currency(other) {}
    CVelOleCurrency(long units, long fraction) : com::Currency(units, fraction) {}
    CVelOleCurrency(CY value) : com::Currency(value) {}
    // The variant converted to an amount; invalid when it has none.
    CVelOleCurrency(const com::Variant& value);

    // Rounded half away from zero to four decimals; beyond the 32-bit range of whole units the
    // failure value (the most negative amount, invalid).
    CVelOleCurrency& operator=(double value);
    CVelOleCurrency& operator=(float value) { return *this = static_cast<double>(value); }
    CVelOleCurrency& operator=(const com::Currency& other)
    {
        com::Currency::operator=(other);
        return *this;
    }

    explicit operator double() const { return toDouble(); }
    explicit operator float() const { return static_cast<float>(tenThousandths()) * 0.0001f; }
    CVelOleCurrency operator/(long n) const;

    // Rounds in place: 0, or -1 with the value kept (places below -3, or at the range's limit).
    // Four or more places keep every decimal there is.
    int RoundVel(int places);
    // To the currency decimals of the locale `lcid`.
    int RoundVel(unsigned long lcid);

    // The amount with `nDecimals` decimals (negative: the locale's), cut or, with `bRound`, rounded
    // first; the locale's decimal separator; a given symbol appended as it is, or the locale's after
    // a space when `pszSymbol` is null. Never grouped.
    static std::string FormatVel(const com::Currency& value, const char* pszSymbol, bool bShowSymbol, int nDecimals,
                                 bool bRound, unsigned long dwFlags, unsigned long lcid);
    std::string FormatVel(const char* pszSymbol, bool bShowSymbol, int nDecimals, bool bRound, unsigned long dwFlags,
                          unsigned long lcid) const
    {
        return FormatVel(*this, pszSymbol, bShowSymbol, nDecimals, bRound, dwFlags, lcid);
    }
};

// Product and quotient at four decimals; an operand that is not valid, a zero divisor or an
// overflow gives the failure value.
PRESSAN_EXPORT com::Currency operator*(const CVelOleCurrency& a, const CVelOleCurrency& b);
PRESSAN_EXPORT com::Currency operator/(const CVelOleCurrency& a, const CVelOleCurrency& b);

PRESSAN_EXPORT extern const CVelOleCurrency VCU_ZERO;
PRESSAN_EXPORT extern const CVelOleCurrency VCU_JEDEN;
PRESSAN_EXPORT extern const CVelOleCurrency VCU_STO;

// Today at 00:00.
PRESSAN_EXPORT com::OleDateTime GetTodayDate();

} // namespace qx::print
