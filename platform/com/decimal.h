#pragma once
// Decimal numbers as OLE keeps them: a 96-bit magnitude, a sign and a power-of-ten scale of 0..28,
// so 12.50 is 1250 at scale 2. Exact for database numerics that neither a double nor an amount of
// four decimals can hold.

#include "platform/com/locale.h"
#include "platform/com/numeric.h"
#include "platform/com/oleauto.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx::com {

class Decimal {
public:
    static constexpr int maxScale = 28;

    constexpr Decimal() = default;
    explicit Decimal(std::int64_t value);
    // nullopt when the magnitude needs more than 96 bits or the scale is outside 0..28.
    static std::optional<Decimal> fromParts(UInt128 magnitude, int scale, bool negative);
    // The number rounded half to even to the largest scale at which it fits; nullopt when even its
    // integer part needs more than 96 bits.
    static std::optional<Decimal> fromNumber(const ParsedNumber& number);
    // As OLE converts a double: through its 15 significant digits, so 0.1 becomes exactly 0.1.
    static std::optional<Decimal> fromDouble(double value);
    static Decimal fromCurrency(CY amount);
    static std::optional<Decimal> parse(std::string_view text, const Locale& locale = userLocale());

    UInt128 magnitude() const { return (UInt128{hi32_} << 64) | lo64_; }
    int scale() const { return scale_; }
    bool isNegative() const { return negative_; }
    std::uint32_t hi32() const { return hi32_; }
    std::uint64_t lo64() const { return lo64_; }

    ParsedNumber toNumber() const;
    double toDouble() const;
    // Rounded half to even to four decimals; nullopt beyond the range of an amount.
    std::optional<CY> toCurrency() const;
    // The value with the locale's decimal separator and no trailing zeros: 12.50 gives "12,5".
    std::string format(const Locale& locale = userLocale()) const;

    // The same bits: sign, scale and magnitude (12.5 and 12.50 differ).
    bool sameBits(const Decimal& other) const
    {
        return negative_ == other.negative_ && scale_ == other.scale_ && hi32_ == other.hi32_ && lo64_ == other.lo64_;
    }
    // Numeric comparison: 12.5 equals 12.50 and -0 equals 0.
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

private:
    std::uint8_t scale_ = 0;
    bool negative_ = false;
    std::uint32_t hi32_ = 0;
    std::uint64_t lo64_ = 0;
};

} // namespace qx::com
