#pragma once
// Currency amounts: a signed 64-bit count of ten-thousandths (1.0000 is 10000) with a status, and the
// exact arithmetic on such counts that amounts need: products and quotients through 128-bit
// intermediates and rounding half away from zero, so no amount ever passes through floating point.

#include "platform/com/locale.h"
#include "platform/com/numeric.h"
#include "platform/com/oleauto.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx::com {

enum class Rounding { towardZero, halfAwayFromZero };

// a × b of two counts of ten-thousandths, at four decimals. nullopt when the result leaves the
// 64-bit range; the most negative count comes only from itself times 1.0000.
std::optional<std::int64_t> multiplyAmounts(std::int64_t a, std::int64_t b, Rounding rounding);
// The same with `addend` added to the product's magnitude before it is cut to four decimals: 0
// truncates, 5000 rounds half away from zero, others bias the cut as the caller wants.
std::optional<std::int64_t> multiplyAmounts(std::int64_t a, std::int64_t b, std::uint32_t addend);
// a ÷ b at four decimals; nullopt for b = 0 or a result beyond the 64-bit range.
std::optional<std::int64_t> divideAmounts(std::int64_t a, std::int64_t b, Rounding rounding);
// The amount rounded half away from zero to `places` decimals (-3 rounds to thousands, 3 to
// thousandths); nullopt for places outside -3..3 or a result beyond the range.
std::optional<std::int64_t> roundAmount(std::int64_t amount, int places);

class Currency {
public:
    static constexpr std::int64_t unit = 10000;

    constexpr Currency() = default;
    constexpr Currency(CY value) : value_(value.int64) {}
    // units + fractionalUnits / 10000, invalid when beyond the range.
    Currency(std::int64_t units, std::int64_t fractionalUnits);

    static constexpr Currency fromTenThousandths(std::int64_t value)
    {
        Currency result;
        result.value_ = value;
        return result;
    }
    static Currency null();
    // Rounded half to even to ten-thousandths, as OLE converts; invalid beyond the range.
    static Currency fromDouble(double value);
    // An amount typed in the locale ("1 234,56", "-0,5 zł"); more than four decimals round half to
    // even. Text that is no amount, the empty text included, gives 0 with status invalid.
    static Currency parse(std::string_view text, const Locale& locale = userLocale());

    std::int64_t tenThousandths() const { return value_; }
    CY cy() const { return CY{value_}; }
    ValueStatus status() const { return status_; }
    void setStatus(ValueStatus status) { status_ = status; }
    bool isValid() const { return status_ == ValueStatus::valid; }
    double toDouble() const { return static_cast<double>(value_) / unit; }

    // OLE's text of an amount: no grouping, the locale's decimal separator, only the decimals that
    // are not zero ("1234,5"). A null amount gives an empty text, an invalid one "Invalid Currency".
    std::string format(const Locale& locale = userLocale()) const;
    // The amount with at least format.minDecimals decimals and optional grouping ("1 234,50").
    std::string format(FixedFormat format, const Locale& locale = userLocale()) const;

    // Half away from zero to `places` decimals (0: whole units, 4: unchanged); invalid when the
    // places are outside -3..4 or the result leaves the range.
    Currency rounded(int places) const;

    // Arithmetic follows the class library: a null operand makes the result null, an invalid one
    // invalid, and an overflow invalid. Division by a whole number rounds half away from zero.
    friend Currency operator+(const Currency& a, const Currency& b);
    friend Currency operator-(const Currency& a, const Currency& b);
    Currency operator-() const;
    friend Currency operator*(const Currency& a, std::int64_t factor);
    friend Currency operator/(const Currency& a, std::int64_t divisor);
    Currency& operator+=(const Currency& other) { return *this = *this + other; }
    Currency& operator-=(const Currency& other) { return *this = *this - other; }
    Currency& operator*=(std::int64_t factor) { return *this = *this * factor; }
    Currency& operator/=(std::int64_t divisor) { return *this = *this / divisor; }

    // Equal in status and amount; ordered by amount.
    friend bool operator==(const Currency&, const Currency&) = default;
    friend std::strong_ordering operator<=>(const Currency& a, const Currency& b) { return a.value_ <=> b.value_; }

private:
    std::int64_t value_ = 0;
    ValueStatus status_ = ValueStatus::valid;
};

} // namespace qx::com
