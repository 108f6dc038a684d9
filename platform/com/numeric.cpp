#include "platform/com/numeric.h"

#include "platform/base/ascii.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace qx::com {

namespace {

constexpr std::string_view blanks[] = {" ", "\t", "\u00A0", "\u202F"};
// Far beyond any double or decimal; keeps exponent sums inside int.
constexpr int maxExponent = 100000;
constexpr std::size_t maxDigitCount = 100000;

// An empty prefix counts as absent, so a locale without a currency symbol never reports one as
// found.
bool consume(std::string_view& text, std::string_view prefix)
{
    if (prefix.empty() || !text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

// A group separator counts only between two digits, so "12 zł" is a number and a unit.
bool consumeGroupSeparator(std::string_view& text, const Locale& locale)
{
    for (std::string_view separator : locale.groupSeparatorsRead) {
        // Empty entries are skipped because any text starts with an empty one.
        if (!separator.empty() && text.starts_with(separator) && text.size() > separator.size() &&
            qx::base::isAsciiDigit(text[separator.size()])) {
            text.remove_prefix(separator.size());
            return true;
        }
    }
    return false;
}

// No exponent at all is a success and leaves `exponent` as it was; an "e" without digits after it,
// as in "1e" or "1e+", is a failure.
bool readExponent(std::string_view& text, int& exponent)
{
    if (text.empty() || (text[0] != 'e' && text[0] != 'E'))
        return true;
    text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !qx::base::isAsciiDigit(text[0]))
        return false;
    int value = 0;
    while (!text.empty() && qx::base::isAsciiDigit(text[0])) {
        // Clamped at every digit, so the product stays near a million at most and cannot overflow
        // however long the exponent is.
        value = std::min(value * 10 + (text[0] - '0'), maxExponent);
        text.remove_prefix(1);
    }
    exponent = negative ? -value : value;
    return true;
}

// Strips zeros at both ends without changing the value: "001200" with exponent -2 becomes "12"
// with exponent 0, since the two trailing zeros move into the exponent.
void normalize(ParsedNumber& number)
{
    std::string& digits = number.digits;
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        // Zero has a single form, so "-0,00" loses its sign and exponent here.
        number = ParsedNumber{};
        return;
    }
    digits.erase(0, first);
    const auto last = digits.find_last_not_of('0');
    number.exponent += static_cast<int>(digits.size() - 1 - last);
    digits.erase(last + 1);
}

} // namespace

// Length in bytes, not characters: the no-break spaces take two and three bytes in UTF-8. 0 means
// that the text does not start with a blank.
std::size_t blankLength(std::string_view text)
{
    for (std::string_view blank : blanks)
        if (text.starts_with(blank))
            return blank.size();
    return 0;
}

void skipBlanks(std::string_view& text)
{
    while (const std::size_t length = blankLength(text))
        text.remove_prefix(length);
}

std::string_view trimBlanks(std::string_view text)
{
    skipBlanks(text);
    // Removing one kind of blank may uncover another, so the passes repeat until one removes
    // nothing.
    bool moved = true;
    while (moved) {
        moved = false;
        for (std::string_view blank : blanks)
            if (text.ends_with(blank)) {
                text.remove_suffix(blank.size());
                moved = true;
            }
    }
    return text;
}

ParsedNumber makeNumber(UInt128 magnitude, bool negative, int exponent)
{
    ParsedNumber number{negative, formatUnsigned(magnitude), exponent};
    normalize(number);
    return number;
}

std::strong_ordering compareNumbers(const ParsedNumber& a, const ParsedNumber& b)
{
    // A zero marked negative counts as plain zero, so that -0 equals 0.
    const bool aNegative = a.negative && !a.digits.empty();
    const bool bNegative = b.negative && !b.digits.empty();
    if (aNegative != bNegative)
        return bNegative <=> aNegative;
    if (a.digits.empty() || b.digits.empty())
        return !a.digits.empty() <=> !b.digits.empty(); // zero lies below every positive number
    // Normalised digits: the one with more digits before the point is larger; otherwise the digits
    // decide from the left.
    const long long aPoint = static_cast<long long>(a.digits.size()) + a.exponent;
    const long long bPoint = static_cast<long long>(b.digits.size()) + b.exponent;
    // 12.5 is "125" with its point after 2 digits, and 13 is "13", also 2, so the text comparison
    // decides and '2' < '3' makes 12.5 smaller. Where one digit string is the start of the other,
    // the shorter is smaller, which holds only because trailing zeros are gone.
    std::strong_ordering magnitude = aPoint <=> bPoint;
    if (magnitude == 0)
        magnitude = a.digits.compare(b.digits) <=> 0;
    return aNegative ? 0 <=> magnitude : magnitude;
}

// Accepts, in order, a currency symbol, a sign, digits with group separators, a fraction, an
// exponent and a closing currency symbol; anything left over gives nullopt. In the Polish locale
// "1 234,50 zł" collects the digits "123450" with two decimals, which normalise to "12345" with
// exponent -1.
std::optional<ParsedNumber> parseNumber(std::string_view text, const Locale& locale)
{
    text = trimBlanks(text);
    if (consume(text, locale.currencySymbol))
        skipBlanks(text);
    ParsedNumber number;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        number.negative = text[0] == '-';
        text.remove_prefix(1);
    }
    bool anyDigit = false;
    while (!text.empty()) {
        if (qx::base::isAsciiDigit(text[0])) {
            number.digits += text[0];
            text.remove_prefix(1);
            // Separators are allowed only after a first digit. Digits on either side of the
            // decimal separator will do, so ",5" and "5," are both numbers.
            anyDigit = true;
        } else if (!(anyDigit && consumeGroupSeparator(text, locale))) {
            break;
        }
    }
    int fractionDigits = 0;
    if (consume(text, locale.decimalSeparator)) {
        while (!text.empty() && qx::base::isAsciiDigit(text[0])) {
            number.digits += text[0];
            text.remove_prefix(1);
            ++fractionDigits;
            anyDigit = true;
        }
    }
    int exponent = 0;
    if (!anyDigit || !readExponent(text, exponent))
        return std::nullopt;
    skipBlanks(text);
    consume(text, locale.currencySymbol);
    if (!text.empty())
        return std::nullopt;
    number.exponent = exponent - fractionDigits;
    // Checked before normalising, so leading and trailing zeros count towards the limit.
    if (number.digits.size() > maxDigitCount)
        return std::nullopt;
    normalize(number);
    return number;
}

std::optional<UInt128> scaledMagnitude(const ParsedNumber& number, int scale)
{
    const std::string& digits = number.digits;
    const long long length = static_cast<long long>(digits.size());
    const long long point = length + number.exponent + scale; // digits left of the decimal point
    constexpr long long maxDigits = 38;                         // 10^38 < 2^127
    if (digits.empty() || point < 0)
        return UInt128{0}; // below a tenth of the unit
    if (point > maxDigits)
        return std::nullopt;

    UInt128 value = 0;
    // Positions past the last digit add zeros: 12 at scale 2 has its point at 4 and gives 1200.
    for (long long i = 0; i < point; ++i)
        value = value * 10 + (i < length ? static_cast<unsigned>(digits[i] - '0') : 0u);
    if (point >= length)
        return value;

    // Half to even: above half rounds up, exactly half rounds to the even neighbour.
    const int firstDropped = digits[point] - '0';
    // With a non-zero digit further right, a dropped 5 is more than half and rounds up whatever
    // the parity.
    const bool restNonZero = digits.find_first_not_of('0', point + 1) != std::string::npos;
    const bool up = firstDropped > 5 || (firstDropped == 5 && (restNonZero || (value & 1) != 0));
    return up ? value + 1 : value;
}

std::optional<Int128> scaledValue(const ParsedNumber& number, int scale)
{
    const auto magnitude = scaledMagnitude(number, scale);
    if (!magnitude)
        return std::nullopt;
    // The magnitude is at most 10^38, rounding included, so it fits the signed type and can be
    // negated.
    const auto value = static_cast<Int128>(*magnitude);
    return number.negative ? -value : value;
}

std::optional<double> toDouble(const ParsedNumber& number)
{
    if (number.digits.empty())
        return number.negative ? -0.0 : 0.0;
    // Written as an integer with an exponent, such as "12345e-2", so no decimal separator is
    // involved.
    const std::string text = number.digits + "e" + std::to_string(number.exponent);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports too large and too small alike and leaves `value` unset; the position of
    // the decimal point tells them apart. 1e400 has 401 digits before it and gives nullopt, 1e-400
    // gives zero.
    if (error == std::errc::result_out_of_range) {
        const long long magnitude = static_cast<long long>(number.digits.size()) + number.exponent;
        if (magnitude > 0)
            return std::nullopt;
        value = 0; // below the smallest double: OLE reads it as zero
    } else if (error != std::errc{}) {
        return std::nullopt;
    }
    return number.negative ? -value : value;
}

// With 15 digits 0.1 prints as 1.00000000000000e-01; its 15 digits get exponent -1 - 14 = -15 and
// normalise to "1" with exponent -1.
ParsedNumber fromDouble(double value, int significantDigits)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                   std::chars_format::scientific, significantDigits - 1)
                         .ptr;
    // d.ddddde±x
    const std::string_view text(buffer, end - buffer);
    const auto e = text.find('e');
    ParsedNumber number;
    number.negative = std::signbit(value);
    for (char c : text.substr(0, e))
        if (qx::base::isAsciiDigit(c))
            number.digits += c;
    int exponent = 0;
    // from_chars does not accept a leading plus, so it is skipped; a minus is left for it to read.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    number.exponent = exponent - (significantDigits - 1);
    normalize(number);
    return number;
}

double roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5)
        return floor + 1;
    if (fraction < 0.5)
        return floor;
    // Exactly half: 2.5 gives 2 and 3.5 gives 4. Negative values work too, as -2.5 has floor -3,
    // which is odd, and gives -2.
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::string formatDouble(double value, int significantDigits, const Locale& locale)
{
    // Also true for -0.0, which is therefore written without a sign.
    if (value == 0)
        return "0";
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significantDigits).ptr;
    std::string text;
    for (const char* p = buffer; p != end; ++p) {
        // Only a leading minus is the number's sign; one inside an exponent, as in 1E-07, stays as
        // it is.
        if (*p == '-' && p == buffer)
            text += locale.negativeSign;
        else if (*p == '.')
            text += locale.decimalSeparator;
        else
            text += *p == 'e' ? 'E' : *p;
    }
    return text;
}

std::string formatUnsigned(UInt128 value)
{
    std::string text;
    // The body runs at least once, so 0 gives "0". Digits come out lowest first and are reversed
    // at the end.
    do {
        text += static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    std::reverse(text.begin(), text.end());
    return text;
}

// Writes magnitude / 10^scale. Trailing zeros of the fraction are dropped down to minDecimals and
// zeros are added up to it, so no digit is ever rounded away.
std::string formatScaled(UInt128 magnitude, bool negative, int scale, const Locale& locale, FixedFormat format)
{
    std::string digits = formatUnsigned(magnitude);
    // Padded so that at least one digit stands before the separator: 5 at scale 2 becomes "005",
    // which splits into "0" and "05".
    if (digits.size() <= static_cast<std::size_t>(scale))
        digits.insert(0, scale + 1 - digits.size(), '0');
    const std::string_view integer(digits.data(), digits.size() - scale);
    std::string fraction = digits.substr(integer.size());
    while (static_cast<int>(fraction.size()) > format.minDecimals && fraction.ends_with('0'))
        fraction.pop_back();
    if (static_cast<int>(fraction.size()) < format.minDecimals)
        fraction.append(format.minDecimals - fraction.size(), '0');

    std::string text(negative && magnitude != 0 ? locale.negativeSign : "");
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // Groups are counted from the right: 1234567 gets a separator before its second and fifth
        // digits.
        if (format.grouping && i != 0 && (integer.size() - i) % 3 == 0)
            text += locale.groupSeparator;
        text += integer[i];
    }
    if (!fraction.empty()) {
        text += locale.decimalSeparator;
        text += fraction;
    }
    return text;
}

} // namespace qx::com
