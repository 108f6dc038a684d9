/*
 * Computes with amounts held as 64-bit counts of ten-thousandths. Products, quotients and rounding
 * run on unsigned 128-bit magnitudes with the sign kept apart; signedAmount puts it back and
 * refuses a count that does not fit. The Currency operators hand their result to fromResult with
 * the operands' status: a status other than valid wins, and a missing number becomes an invalid
 * amount. They may therefore compute on a null or invalid operand first, since that number is
 * thrown away.
 */
#include "platform/com/currency.h"

#include <cmath>
#include <limits>

namespace qx::com {

namespace {

constexpr std::int64_t minAmount = std::numeric_limits<std::int64_t>::min();
constexpr UInt128 twoTo63 = UInt128{1} << 63;

UInt128 magnitude(std::int64_t value)
{
    // Widening to 128 bits before the negation matters for the most negative count, whose
    // magnitude 2^63 has no positive std::int64_t.
    return value < 0 ? UInt128{0} - static_cast<UInt128>(static_cast<__int128>(value)) : static_cast<UInt128>(value);
}

// The signed count for a magnitude; the most negative count only when `negative`.
std::optional<std::int64_t> signedAmount(UInt128 magnitude, bool negative)
{
    // Below 2^63 both the cast and the negation fit. 2^63 itself cannot be cast first and negated
    // after, so it is answered with a constant.
    if (magnitude < twoTo63)
        return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (negative && magnitude == twoTo63)
        return minAmount;
    return std::nullopt;
}

constexpr std::int64_t powerOfTen(int exponent)
{
    std::int64_t value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// numerator ÷ denominator as a signed amount. Twice the quotient is taken, so that its last bit is
// the half that decides the rounding.
std::optional<std::int64_t> quotient(UInt128 numerator, UInt128 denominator, bool negative, Rounding rounding)
{
    // 7 / 2 doubles to 7: half of that is 3, and the odd last bit adds 1 to give 4. 10 / 3 doubles
    // to 6 and stays 3. The caller must rule out a zero denominator.
    const UInt128 doubled = numerator * 2 / denominator;
    return signedAmount(doubled / 2 + (rounding == Rounding::halfAwayFromZero ? (doubled & 1) : 0), negative);
}

Currency invalidAmount()
{
    Currency result;
    result.setStatus(ValueStatus::invalid);
    return result;
}

Currency fromResult(std::optional<std::int64_t> value, ValueStatus status)
{
    if (status != ValueStatus::valid) {
        Currency result;
        result.setStatus(status);
        return result;
    }
    return value ? Currency::fromTenThousandths(*value) : invalidAmount();
}

} // namespace

std::optional<std::int64_t> multiplyAmounts(std::int64_t a, std::int64_t b, Rounding rounding)
{
    return multiplyAmounts(a, b, static_cast<std::uint32_t>(rounding == Rounding::halfAwayFromZero ? Currency::unit / 2 : 0));
}

std::optional<std::int64_t> multiplyAmounts(std::int64_t a, std::int64_t b, std::uint32_t addend)
{
    // The one product of magnitude 2^63 that fits: the most negative amount times exactly 1.0000,
    // unless the addend carries it past.
    if (((a == minAmount && b == Currency::unit) || (b == minAmount && a == Currency::unit)) && addend < Currency::unit)
        return minAmount;
    // Both magnitudes are at most 2^63, so the product and the addend fit in 128 bits. 1.5 times
    // 1.5 is 15000 * 15000 = 225000000, cut to 22500.
    const UInt128 product = magnitude(a) * magnitude(b) + addend;
    const UInt128 result = product / Currency::unit;
    if (result >= twoTo63)
        return std::nullopt;
    return signedAmount(result, (a < 0) != (b < 0));
}

std::optional<std::int64_t> divideAmounts(std::int64_t a, std::int64_t b, Rounding rounding)
{
    if (b == 0)
        return std::nullopt;
    const bool negative = (a < 0) != (b < 0);
    // With a 32-bit divisor, twice the quotient has to fit in 64 bits: beyond, only a quotient of
    // exactly 2^63 that is negative is kept; one a fraction above fails even where its cut would fit.
    const UInt128 doubled = magnitude(a) * Currency::unit * 2;
    const UInt128 divisor = magnitude(b);
    // The shifted comparison holds exactly when the doubled quotient reaches 2^64, that is when
    // the quotient reaches 2^63. A wider divisor keeps the quotient below 2^45 and needs no test.
    if ((divisor >> 32) == 0 && (doubled >> 64) >= divisor)
        return negative && doubled == (divisor << 64) ? std::optional<std::int64_t>(minAmount) : std::nullopt;
    return quotient(magnitude(a) * Currency::unit, divisor, negative, rounding);
}

std::optional<std::int64_t> roundAmount(std::int64_t amount, int places)
{
    if (places < -3 || places > 3)
        return std::nullopt;
    const std::int64_t step = powerOfTen(4 - places);
    // Two places give a step of 100: 12345 becomes 12395 and is cut to 12300, while 12350 becomes
    // 12400 and stays there. The step is at least 10, so its half is exact.
    const UInt128 halfUp = magnitude(amount) + step / 2;
    if (halfUp >= twoTo63)
        return std::nullopt;
    return signedAmount(halfUp - halfUp % step, amount < 0);
}

Currency::Currency(std::int64_t units, std::int64_t fractionalUnits)
{
    // Formed in 128 bits because units times 10000 can pass 64. Each part carries its own sign: -1
    // and 5000 give -5000, or -0.5. Out of range, the count stays 0.
    const __int128 value = static_cast<__int128>(units) * unit + fractionalUnits;
    if (value < std::numeric_limits<std::int64_t>::min() || value > std::numeric_limits<std::int64_t>::max())
        status_ = ValueStatus::invalid;
    else
        value_ = static_cast<std::int64_t>(value);
}

Currency Currency::null()
{
    Currency result;
    result.status_ = ValueStatus::null;
    return result;
}

Currency Currency::fromDouble(double value)
{
    const double scaled = roundHalfEven(value * unit);
    constexpr double limit = 9223372036854775808.0; // 2^63
    // -2^63 fits and 2^63 does not, hence the uneven bounds. The negated test also catches NaN,
    // for which the cast would be undefined.
    if (!(scaled >= -limit && scaled < limit))
        return invalidAmount();
    return fromTenThousandths(static_cast<std::int64_t>(scaled));
}

Currency Currency::parse(std::string_view text, const Locale& locale)
{
    const auto number = parseNumber(text, locale);
    if (!number)
        return invalidAmount();
    const auto value = scaledValue(*number, 4);
    if (!value || *value < std::numeric_limits<std::int64_t>::min() || *value > std::numeric_limits<std::int64_t>::max())
        return invalidAmount();
    return fromTenThousandths(static_cast<std::int64_t>(*value));
}

std::string Currency::format(const Locale& locale) const { return format(FixedFormat{}, locale); }

std::string Currency::format(FixedFormat format, const Locale& locale) const
{
    switch (status_) {
    case ValueStatus::null:
        return {};
    case ValueStatus::invalid:
        return "Invalid Currency";
    case ValueStatus::valid:
        break;
    }
    return formatScaled(magnitude(value_), value_ < 0, 4, locale, format);
}

Currency Currency::rounded(int places) const
{
    if (status_ != ValueStatus::valid || places == 4)
        return *this;
    return fromResult(roundAmount(value_, places), status_);
}

Currency operator+(const Currency& a, const Currency& b)
{
    std::int64_t sum = 0;
    const bool overflow = __builtin_add_overflow(a.value_, b.value_, &sum);
    return fromResult(overflow ? std::nullopt : std::optional(sum), combinedStatus(a.status_, b.status_));
}

Currency operator-(const Currency& a, const Currency& b)
{
    std::int64_t difference = 0;
    const bool overflow = __builtin_sub_overflow(a.value_, b.value_, &difference);
    return fromResult(overflow ? std::nullopt : std::optional(difference), combinedStatus(a.status_, b.status_));
}

// Subtracting from zero keeps the status and makes the negation of the most negative count
// invalid.
Currency Currency::operator-() const { return Currency{} - *this; }

Currency operator*(const Currency& a, std::int64_t factor)
{
    std::int64_t product = 0;
    const bool overflow = __builtin_mul_overflow(a.value_, factor, &product);
    return fromResult(overflow ? std::nullopt : std::optional(product), a.status_);
}

Currency operator/(const Currency& a, std::int64_t divisor)
{
    // A zero divisor must be caught before quotient divides by it; a valid amount then turns
    // invalid, a null one stays null.
    const auto result = divisor == 0 ? std::nullopt
                                     : quotient(magnitude(a.value_), magnitude(divisor), (a.value_ < 0) != (divisor < 0),
                                                Rounding::halfAwayFromZero);
    return fromResult(result, a.status_);
}

} // namespace qx::com
