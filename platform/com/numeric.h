#pragma once
// Numbers between text and the OLE value types: reading a number in a locale into exact decimal
// digits, rounding them as OLE does (half to even), and writing integers, doubles and scaled
// amounts back as text. Shared by Currency, Decimal and the conversions of Variant.

#include "platform/com/locale.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx::com {

using UInt128 = unsigned __int128;
using Int128 = __int128;

// The blanks that typed or pasted text may carry: spaces, tabs and no-break spaces. blankLength
// gives the byte length of the blank that starts the text, 0 when it starts with none.
std::size_t blankLength(std::string_view text);
void skipBlanks(std::string_view& text);
std::string_view trimBlanks(std::string_view text);

// A number read from text: digits × 10^exponent. The digits carry no leading or trailing zeros, so
// zero has no digits at all.
struct ParsedNumber {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// magnitude × 10^exponent with its sign, normalised.
ParsedNumber makeNumber(UInt128 magnitude, bool negative, int exponent = 0);

// Compares the values of two numbers (zero has no sign).
std::strong_ordering compareNumbers(const ParsedNumber& a, const ParsedNumber& b);

// Reads a number as OLE reads one in a locale: blanks around it, an optional leading sign, digits
// with the locale's group separators between them, the decimal separator, an exponent (E+3), and
// the currency symbol before or after. Anything else makes the text no number.
std::optional<ParsedNumber> parseNumber(std::string_view text, const Locale& locale);

// The magnitude of the number times 10^scale, rounded half to even; nullopt beyond 38 digits.
std::optional<UInt128> scaledMagnitude(const ParsedNumber& number, int scale);

// The same with its sign.
std::optional<Int128> scaledValue(const ParsedNumber& number, int scale);

// The nearest double; nullopt when the number is beyond the double range.
std::optional<double> toDouble(const ParsedNumber& number);

// The same number read back from a double, as OLE does: through its shortest text of at most
// `significantDigits` digits (15 for a double, 7 for a float), so 0.1 stays 0.1.
ParsedNumber fromDouble(double value, int significantDigits);

// Rounds half to even, as OLE rounds every non-integer that becomes an integer.
double roundHalfEven(double value);

// The double as OLE writes it: at most `significantDigits` significant digits, the locale's
// decimal separator, an exponent (1E+20, 1E-05) where a plain form would be longer.
std::string formatDouble(double value, int significantDigits, const Locale& locale);

struct FixedFormat {
    int minDecimals = 0; // trailing zeros beyond this many decimals are dropped
    bool grouping = false;
};

// magnitude / 10^scale with its sign, in the locale's separators.
std::string formatScaled(UInt128 magnitude, bool negative, int scale, const Locale& locale,
                         FixedFormat format = {});

std::string formatUnsigned(UInt128 value);

} // namespace qx::com
