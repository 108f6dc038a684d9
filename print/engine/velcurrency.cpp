/*
 * Does money arithmetic on signed 64-bit counts of ten-thousandths and turns amounts into text.
 * The kernels split a value into sign and magnitude, work in 128 bits, and let Signed put the sign
 * back or refuse what does not fit. The operators wrap the kernels and turn a refusal into the
 * invalid value from Failure, while RoundVel and FormatVel share CyRoundToPlaces.
 */
#include "print/engine/velcurrency.h"

#include <cmath>
#include <limits>

namespace qx::print {

namespace {

using Int128 = __int128;
using UInt128 = unsigned __int128;

constexpr std::int64_t kUnit = 10000;
constexpr UInt128 kTwoTo63 = UInt128{1} << 63;

std::uint64_t Magnitude(std::int64_t value)
{
    // Negating in unsigned arithmetic also works for the most negative value, whose magnitude 2^63
    // has no signed counterpart.
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// The signed result of a magnitude; nullopt-like -1 when it does not fit. Only a negative result
// may reach 2^63.
int Signed(UInt128 magnitude, bool negative, std::int64_t* out)
{
    if (magnitude > kTwoTo63 || (magnitude == kTwoTo63 && !negative))
        return -1;
    *out = negative ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(magnitude))
                    : static_cast<std::int64_t>(magnitude);
    return 0;
}

com::Currency Failure()
{
    com::Currency failed = com::Currency::fromTenThousandths(std::numeric_limits<std::int64_t>::min());
    failed.setStatus(com::ValueStatus::invalid);
    return failed;
}

} // namespace

const com::Locale& LocaleOf(unsigned long lcid)
{
    return lcid == LOCALE_ENGLISH_US ? com::Locale::invariant() : com::userLocale();
}

int CyMultiply(std::int64_t a, std::int64_t b, std::int64_t* out)
{
    const bool negative = (a < 0) != (b < 0);
    // Half a unit is added before the cut: 0.0001 times 0.5 is 1 * 5000 + 5000 = 10000, which
    // gives 1, that is 0.0001.
    const UInt128 sum = static_cast<UInt128>(Magnitude(a)) * Magnitude(b) + kUnit / 2;
    if (sum >= static_cast<UInt128>(kUnit) * kTwoTo63) {
        // A rounded magnitude of 2^63 or more is refused, except for the most negative amount
        // times exactly 1.0000.
        const bool minTimesOne = (a == std::numeric_limits<std::int64_t>::min() && b == kUnit) ||
                                 (b == std::numeric_limits<std::int64_t>::min() && a == kUnit);
        if (!minTimesOne)
            return -1;
        *out = std::numeric_limits<std::int64_t>::min();
        return 0;
    }
    const UInt128 magnitude = sum / kUnit;
    return Signed(magnitude, negative && magnitude != 0, out);
}

int CyDivide(std::int64_t a, std::int64_t b, std::int64_t* out)
{
    if (b == 0)
        return -1;
    const bool negative = (a < 0) != (b < 0);
    // The quotient is taken doubled, so its lowest bit tells whether the rest is at least a half.
    // For 2 / 3, 20000 * 20000 / 30000 gives 13333, and 6666 + 1 makes 0.6667.
    const UInt128 q = static_cast<UInt128>(Magnitude(a)) * (2 * kUnit) / Magnitude(b);
    const UInt128 magnitude = q / 2 + (q & 1);
    return Signed(magnitude, negative && magnitude != 0, out);
}

int CyRoundToPlaces(std::int64_t value, int places, std::int64_t* out)
{
    if (places < -3 || places > 3)
        return -1;
    std::uint64_t unit = 1;
    // Two places give a unit of 100, so 12345 becomes 12395 and is cut to 12300, or 1.23; -3
    // places give 10^7, a thousand whole units.
    for (int i = places; i < 4; ++i)
        unit *= 10;
    const UInt128 magnitude = static_cast<UInt128>(Magnitude(value)) + unit / 2;
    // Tested before the cut, so a value this close to the limit is refused even if cutting would
    // bring it back below.
    if (magnitude >= kTwoTo63)
        return -1;
    const UInt128 rounded = magnitude / unit * unit;
    return Signed(rounded, value < 0 && rounded != 0, out);
}

CVelOleCurrency::CVelOleCurrency(const com::Variant& value)
{
    com::Variant amount;
    if (SUCCEEDED(com::changeType(amount, value, VT_CY)))
        com::Currency::operator=(amount.get<VT_CY>());
    else
        setStatus(com::ValueStatus::invalid);
}

CVelOleCurrency& CVelOleCurrency::operator=(double value)
{
    // Written as a negated test so that NaN, which fails both comparisons, also ends in the
    // failure value.
    if (!(value <= 2147483647.0 && value >= -2147483648.0)) {
        com::Currency::operator=(Failure());
        return *this;
    }
    // Half away from zero at four decimals: 19.99 stays 19.9900, whatever its binary form.
    com::Currency::operator=(com::Currency::fromTenThousandths(std::llround(value * static_cast<double>(kUnit))));
    return *this;
}

CVelOleCurrency CVelOleCurrency::operator/(long n) const
{
    return CVelOleCurrency(*this) / CVelOleCurrency(n, 0);
}

int CVelOleCurrency::RoundVel(int places)
{
    if (places >= 4)
        return 0;
    std::int64_t rounded = 0;
    if (CyRoundToPlaces(tenThousandths(), places, &rounded) != 0)
        return -1;
    // The assignment below replaces the status as well, so it is saved and put back.
    const com::ValueStatus kept = status();
    com::Currency::operator=(com::Currency::fromTenThousandths(rounded));
    setStatus(kept);
    return 0;
}

int CVelOleCurrency::RoundVel(unsigned long lcid)
{
    return RoundVel(LocaleOf(lcid).currencyDigits);
}

std::string CVelOleCurrency::FormatVel(const com::Currency& value, const char* pszSymbol, bool bShowSymbol, int nDecimals,
                                       bool bRound, unsigned long, unsigned long lcid)
{
    const com::Locale& locale = LocaleOf(lcid);
    const int n = std::min(nDecimals >= 0 ? nDecimals : locale.currencyDigits, 4);
    const std::string separator = locale.decimalSeparator.size() == 1 ? std::string(locale.decimalSeparator) : ".";

    com::Currency amount = value;
    std::int64_t rounded = 0;
    // When the rounding is refused, the amount stays as it was and its text is merely cut.
    if (bRound && n < 4 && CyRoundToPlaces(amount.tenThousandths(), n, &rounded) == 0) {
        amount = com::Currency::fromTenThousandths(rounded);
        amount.setStatus(value.status());
    }
    std::string text = amount.format(locale);
    std::size_t point = text.find(separator);
    if (n > 0) {
        if (point == std::string::npos) {
            point = text.size();
            text += separator;
        }
        // Brings the text to exactly n decimals: with n = 2, "19.5" is padded to "19.50" and
        // "1.2345" is cut to "1.23".
        const std::size_t wanted = point + separator.size() + static_cast<std::size_t>(n);
        if (text.size() < wanted)
            text.append(wanted - text.size(), '0');
        text.resize(wanted);
    } else if (point != std::string::npos) {
        text.resize(point);
    }
    if (bShowSymbol) {
        if (pszSymbol)
            text += pszSymbol;
        else if (!locale.currencySymbol.empty())
            text += " " + std::string(locale.currencySymbol);
    }
    return text;
}

com::Currency operator*(const CVelOleCurrency& a, const CVelOleCurrency& b)
{
    std::int64_t product = 0;
    if (!a.isValid() || !b.isValid() || CyMultiply(a.tenThousandths(), b.tenThousandths(), &product) != 0)
        return Failure();
    return com::Currency::fromTenThousandths(product);
}

com::Currency operator/(const CVelOleCurrency& a, const CVelOleCurrency& b)
{
    std::int64_t quotient = 0;
    if (!a.isValid() || !b.isValid() || CyDivide(a.tenThousandths(), b.tenThousandths(), &quotient) != 0)
        return Failure();
    return com::Currency::fromTenThousandths(quotient);
}

const CVelOleCurrency VCU_ZERO(0, 0);
const CVelOleCurrency VCU_JEDEN(1, 0);
const CVelOleCurrency VCU_STO(100, 0);

com::OleDateTime GetTodayDate()
{
    // Read once, so that year, month and day belong to the same moment even around midnight.
    const com::OleDateTime now = com::OleDateTime::now();
    return com::OleDateTime(now.year(), now.month(), now.day());
}

} // namespace qx::print
