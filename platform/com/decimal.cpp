/*
 * Builds decimals from a 96-bit magnitude, a power-of-ten scale and a sign, and converts them to
 * and from other types. Text and doubles become a ParsedNumber first, which fromNumber fits to the
 * magnitude; fromParts checks the limits. Output to doubles and amounts, and comparison, go back
 * through toNumber.
 */
#include "platform/com/decimal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qx::com {

namespace {

// The magnitude is stored as 32 high and 64 low bits, so it must stay below 2^96.
constexpr UInt128 magnitudeLimit = UInt128{1} << 96;

} // namespace

Decimal::Decimal(std::int64_t value)
    : negative_(value < 0),
      lo64_(value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value))
{
}

std::optional<Decimal> Decimal::fromParts(UInt128 magnitude, int scale, bool negative)
{
    if (magnitude >= magnitudeLimit || scale < 0 || scale > maxScale)
        return std::nullopt;
    Decimal result;
    result.scale_ = static_cast<std::uint8_t>(scale);
    result.negative_ = negative;
    result.hi32_ = static_cast<std::uint32_t>(magnitude >> 64);
    result.lo64_ = static_cast<std::uint64_t>(magnitude);
    return result;
}

std::optional<Decimal> Decimal::fromNumber(const ParsedNumber& number)
{
    if (number.digits.empty())
        return Decimal{};
    // Starts with the number's own decimals, so exponent -2 starts at scale 2, and gives up one at
    // a time until the magnitude fits. Each try begins from the original digits, so rounding does
    // not build up. Failing at scale 0 means the number is too large.
    for (int scale = std::clamp(-number.exponent, 0, maxScale); scale >= 0; --scale) {
        const auto magnitude = scaledMagnitude(number, scale);
        if (magnitude && *magnitude == 0)
            return Decimal{}; // too small for the finest scale
        if (magnitude && *magnitude < magnitudeLimit)
            return fromParts(*magnitude, scale, number.negative);
    }
    return std::nullopt;
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Qualified because the member of the same name would hide the free function.
    return fromNumber(qx::com::fromDouble(value, 15));
}

Decimal Decimal::fromCurrency(CY amount)
{
    const bool negative = amount.int64 < 0;
    const UInt128 magnitude = negative ? UInt128{0} - static_cast<UInt128>(static_cast<__int128>(amount.int64))
                                       : static_cast<UInt128>(amount.int64);
    // An amount's magnitude is at most 2^63, far below the limit.
    return *fromParts(magnitude, 4, negative);
}

std::optional<Decimal> Decimal::parse(std::string_view text, const Locale& locale)
{
    const auto number = parseNumber(text, locale);
    return number ? fromNumber(*number) : std::nullopt;
}

ParsedNumber Decimal::toNumber() const { return makeNumber(magnitude(), negative_, -scale_); }

double Decimal::toDouble() const { return *qx::com::toDouble(toNumber()); }

std::optional<CY> Decimal::toCurrency() const
{
    const auto value = scaledValue(toNumber(), 4);
    if (!value || *value < std::numeric_limits<std::int64_t>::min() || *value > std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return CY{static_cast<std::int64_t>(*value)};
}

std::string Decimal::format(const Locale& locale) const { return formatScaled(magnitude(), negative_, scale_, locale); }

// Magnitudes alone do not compare across scales: 1.5 is 15 at scale 1, 1.25 is 125 at scale 2.
std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return compareNumbers(a.toNumber(), b.toNumber()); }

} // namespace qx::com
