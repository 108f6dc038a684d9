/*
 * Implements fixed-point decimal numbers and their report text. A value is a 64-bit mantissa
 * divided by a factor, and GetCompatibleNumber brings another number or a double to the scale of
 * the object it is called on. Operators between two numbers work at the larger factor, while
 * assignment and the compound forms stay in the target's own. For text, FormattedText picks a
 * style from the currency flag and the process-wide settings, GetRoundedValue prepares the value,
 * and WithSeparators puts in the group and decimal symbols. The settings are shared by all
 * numbers, so changing them affects every later conversion to text.
 */
#include "report/core/ov_number.h"

#include "report/core/decimal_text.h"
#include "report/core/floor_div.h"

#include <cmath>
#include <limits>
#include <string>
#include <tuple>

namespace qx::report {

namespace {

// The setters fill this by position, in the order group, comma, groupDigits, fractDigits. Swapping
// the two char members would still compile but exchange the grouping and decimal symbols.
struct FormatChars {
    char group;
    char comma;
    int groupDigits;
    int fractDigits;
};

struct NumberSettings {
    // Only -1 has a meaning of its own in FormattedText: plain text with six decimals and no
    // separators. With other values formatStr decides.
    long formatMode = -2;
    ov_string formatStr;
    // SetFormatSeparators copies the first two characters, group then decimal, into plain. Text
    // output reads plain and currency, not this string.
    ov_string separators{" ."};
    // How currency and plain numbers are written; the plain fraction digits are only kept.
    FormatChars currency{' ', ',', 3, 2};
    FormatChars plain{' ', '.', 3, 2};
};

// Lets the getters unpack a whole set with one std::tie, so the order here must match the order of
// their output parameters.
std::tuple<char, char, int, int> AsTuple(const FormatChars& chars)
{
    return {chars.group, chars.comma, chars.groupDigits, chars.fractDigits};
}

// The local static is built on first use, so the settings are ready even when another static
// initializer formats a number.
NumberSettings& CurrentNumberSettings()
{
    static NumberSettings settings;
    return settings;
}

// Mantissas wrap on overflow, as 64-bit machine arithmetic does, instead of being undefined.
std::int64_t WrapAdd(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

std::int64_t WrapMul(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

std::int64_t TruncToInt64(double value)
{
    // Casting a NaN or an out-of-range double to an integer is undefined, so these cases are
    // settled before the cast: NaN becomes 0 and the rest stop at the ends of the range.
    if (std::isnan(value))
        return 0;
    // A double cannot hold this value exactly and stores 2^63 instead. That is why the tests
    // include equality: a value that passes both lies strictly inside the range and can be cast.
    constexpr double kLimit = 9223372036854775807.0;
    if (value >= kLimit)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -kLimit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::int64_t WrapSub(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

// (t ± 5) / 10, the sign of t choosing: t carries one extra decimal, rounded half away from zero.
// Taken digit by digit, so that it holds up to the ends of the range.
std::int64_t RoundTenth(std::int64_t t)
{
    // The remainder takes the sign of t, so one of the two tests at most applies: 25 gives 2 + 1 =
    // 3 and -25 gives -2 - 1 = -3. Adding 5 to t first could overflow near the limits.
    const std::int64_t last = t % 10;
    return t / 10 + (last >= 5) - (last <= -5);
}

// A factor of zero or less counts as 1, which keeps the divisions by the factor defined.
std::int64_t Divisor(std::int32_t factor)
{
    return factor > 0 ? factor : 1;
}

} // namespace

// --- construction ---

ov_number::ov_number(std::int64_t mantissa, std::int32_t factor, int digits)
    : m_mantissa(mantissa), m_factor(factor), m_digits(digits)
{
}

ov_number::ov_number(long value) : m_mantissa(WrapMul(value, kDefaultFactor)) {}

ov_number::ov_number(double value, std::int32_t factor, int digits) : m_factor(factor), m_digits(digits)
{
    // Assigned in the body because GetCompatibleNumber reads m_factor, which has to be set first.
    m_mantissa = GetCompatibleNumber(value);
}

// Only the value is taken over; factor and digits stay those of the target. Assigning 1.239 at
// factor 1000 to a number at factor 100 stores 124, that is 1.24.
ov_number& ov_number::operator=(const ov_number& other)
{
    m_mantissa = GetCompatibleNumber(other);
    return *this;
}

ov_number& ov_number::operator=(double value)
{
    m_mantissa = GetCompatibleNumber(value);
    return *this;
}

// Assignment keeps the scale, so this is the way to change it. The mantissa is cleared because the
// old one would mean a different value under the new factor.
void ov_number::InitData(std::int32_t factor, int digits)
{
    m_factor = factor;
    m_digits = digits;
    m_mantissa = 0;
}

// --- scaling ---

std::int64_t ov_number::GetCompatibleNumber(const ov_number& other) const
{
    // Without two usable factors the mantissa is taken as it stands. This also keeps a zero out of
    // the division below and a negative m_factor out of the loop, which would never end.
    if (m_factor <= 0 || other.m_factor <= 0 || other.m_factor == m_factor)
        return other.m_mantissa;
    // Widening multiplies by the ratio of the factors: 1.5 at factor 10 becomes 15 * 100 = 1500 at
    // factor 1000.
    if (other.m_factor < m_factor)
        return WrapMul(other.m_mantissa, m_factor / other.m_factor);
    std::int64_t mantissa = other.m_mantissa;
    // Narrowing drops one decimal per pass, so factors are expected to be powers of ten: 12344 at
    // factor 10000 goes through 1234 to 123 at factor 100.
    for (std::int64_t factor = other.m_factor; factor > m_factor; factor /= 10)
        mantissa = RoundTenth(mantissa);
    return mantissa;
}

std::int64_t ov_number::GetCompatibleNumber(double d) const
{
    // One extra decimal is kept for the rounding: 0.375 at factor 100 gives 375, then 38.
    return RoundTenth(TruncToInt64(d * m_factor * 10));
}

std::int64_t ov_number::GetCompatibleNumber(long v) const
{
    return WrapMul(v, m_factor);
}

// --- arithmetic with numbers ---

namespace {

// The result of an operation of a and b: the larger factor, with that number's digits.
ov_number ResultFrame(const ov_number& a, const ov_number& b)
{
    // On equal factors the left operand is chosen, so its digits decide how many decimals the
    // result shows.
    const ov_number& wider = b.GetFactor() > a.GetFactor() ? b : a;
    return ov_number(std::int64_t{0}, wider.GetFactor(), wider.GetDigits());
}

} // namespace

ov_number ov_number::operator+(const ov_number& b) const
{
    ov_number r = ResultFrame(*this, b);
    r.m_mantissa = WrapAdd(r.GetCompatibleNumber(*this), r.GetCompatibleNumber(b));
    return r;
}

ov_number ov_number::operator-(const ov_number& b) const
{
    ov_number r = ResultFrame(*this, b);
    r.m_mantissa = WrapSub(r.GetCompatibleNumber(*this), r.GetCompatibleNumber(b));
    return r;
}

ov_number ov_number::operator*(const ov_number& b) const
{
    ov_number r = ResultFrame(*this, b);
    // Only the left operand is scaled; the right one enters as its real value, otherwise the
    // factor would count twice. The product is cut, not rounded: 1.5 * 2.25 at factor 100 is 150 *
    // 2.25 = 337.5, stored as 337.
    r.m_mantissa = TruncToInt64(static_cast<double>(r.GetCompatibleNumber(*this)) * b.GetDouble());
    return r;
}

ov_number ov_number::operator/(const ov_number& b) const
{
    ov_number r = ResultFrame(*this, b);
    // Division by zero does not fail; it yields 0 in the result's scale.
    if (b.m_mantissa == 0)
        return r;
    // The extra decimal lets RoundTenth round the quotient: 2 / 3 at factor 100 is 2000 / 3, cut
    // to 666, then 67, that is 0.67.
    const double scaled = static_cast<double>(r.GetCompatibleNumber(*this)) * 10;
    r.m_mantissa = RoundTenth(TruncToInt64(scaled / b.GetDouble()));
    return r;
}

ov_number ov_number::operator%(const ov_number& b) const
{
    ov_number r(*this);
    // The remainder is taken of the whole parts only, so 7.5 % 2.9 is 7 % 2 = 1. It has the sign
    // of the dividend.
    const std::int64_t dividend = m_mantissa / Divisor(m_factor);
    const std::int64_t divisor = b.m_mantissa / Divisor(b.m_factor);
    // A remainder by -1 is always 0, but computing it for the smallest 64-bit value would
    // overflow, so it is skipped together with the zero divisor.
    const std::int64_t remainder = divisor == 0 || divisor == -1 ? 0 : dividend % divisor;
    r.m_mantissa = WrapMul(remainder, Divisor(m_factor));
    return r;
}

// Stays in this number's scale, unlike operator+: 1.00 at factor 100 plus 0.126 at factor 1000
// gives 1.13 here, while operator+ gives 1.126 at factor 1000.
ov_number& ov_number::operator+=(const ov_number& b)
{
    m_mantissa = WrapAdd(m_mantissa, GetCompatibleNumber(b));
    return *this;
}

ov_number& ov_number::operator-=(const ov_number& b)
{
    m_mantissa = WrapSub(m_mantissa, GetCompatibleNumber(b));
    return *this;
}

ov_number& ov_number::operator*=(const ov_number& b)
{
    // The product is formed at the larger factor, and operator= then rounds it back to this
    // number's own factor.
    return *this = *this * b;
}

ov_number& ov_number::operator/=(const ov_number& b)
{
    return *this = *this / b;
}

ov_number& ov_number::operator%=(const ov_number& b)
{
    return *this = *this % b;
}

// --- arithmetic with doubles ---

ov_number ov_number::operator+(double d) const
{
    ov_number r(*this);
    return r += d;
}

ov_number ov_number::operator-(double d) const
{
    ov_number r(*this);
    return r -= d;
}

ov_number ov_number::operator*(double d) const
{
    ov_number r(*this);
    return r *= d;
}

ov_number ov_number::operator/(double d) const
{
    ov_number r(*this);
    return r /= d;
}

ov_number& ov_number::operator+=(double d)
{
    m_mantissa = WrapAdd(m_mantissa, GetCompatibleNumber(d));
    return *this;
}

ov_number& ov_number::operator-=(double d)
{
    m_mantissa = WrapSub(m_mantissa, GetCompatibleNumber(d));
    return *this;
}

ov_number& ov_number::operator*=(double d)
{
    // Here d is a pure multiplier, so it is not brought to m_factor as in += and -=. The fraction
    // of the new mantissa is cut off.
    m_mantissa = TruncToInt64(static_cast<double>(m_mantissa) * d);
    return *this;
}

ov_number& ov_number::operator/=(double d)
{
    m_mantissa = d == 0 ? 0 : RoundTenth(TruncToInt64(static_cast<double>(m_mantissa) * 10 / d));
    return *this;
}

// --- reading ---

ov_number::operator long() const
{
    // Integer division cuts toward zero, so -1.5 gives -1.
    return m_mantissa / Divisor(m_factor);
}

double ov_number::GetDouble() const
{
    return static_cast<double>(m_mantissa) / static_cast<double>(Divisor(m_factor));
}

long ov_number::GetInteger() const
{
    return detail::FloorDiv(m_mantissa, Divisor(m_factor));
}

// Prepares a value for printing with the given decimals rather than rounding it itself. The first
// digit to be dropped is pushed away from the halfway point, so that binary inexactness cannot tip
// the later rounding: with 2 decimals at factor 10000, 1.2350 becomes 1.236 and prints as 1.24.
double ov_number::GetRoundedValue(int decimals) const
{
    // 10^(decimals + 1) must stay below the largest factor for the adjustment to apply.
    if (decimals <= 0 || decimals + 1 > 9 || m_mantissa == 0)
        return GetDouble();
    std::int64_t power = 1;
    for (int i = 0; i <= decimals; ++i)
        power *= 10;
    if (m_factor <= power)
        return GetDouble();
    const bool negative = m_mantissa < 0;
    // Negated as unsigned, since the smallest 64-bit value has no positive signed counterpart.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(m_mantissa) : m_mantissa;
    // The weight, in mantissa units, of the first digit past the wanted decimals: 10000 / 1000 =
    // 10 for 2 decimals.
    const std::uint64_t unit = static_cast<std::uint64_t>(m_factor / power);
    const std::uint64_t digit = (magnitude / unit) % 10;
    // Digits 0 and 9 are left alone: moving them one further would borrow from or carry into the
    // last shown decimal.
    if (digit >= 5 && digit <= 8)
        magnitude += unit;
    else if (digit >= 1 && digit <= 4)
        magnitude -= unit;
    const double value = static_cast<double>(magnitude) / m_factor;
    return negative ? -value : value;
}

ov_string ov_number::GetStr() const
{
    const NumberSettings& settings = CurrentNumberSettings();
    const std::string format = settings.formatStr.IsEmpty()
                                   ? "%." + detail::DecimalText(std::max(m_digits, 0)) + "f"
                                   : std::string(settings.formatStr.View());
    return ov_string(std::string_view(detail::PrintfDouble(format, GetDouble())));
}

// Expects '.' as the decimal point and groups only the digits before it. Text without a point, or
// starting with one, comes back unchanged, and null counts as empty. With groups of three and a
// space, "-1234567.89" becomes "-1 234 567.89".
ov_string ov_number::InsertRangeSeparators(const char* text) const
{
    const std::string_view in = text ? text : "";
    const std::size_t point = in.find('.');
    if (in.empty() || in[0] == '.' || point == std::string_view::npos)
        return ov_string(in);
    const NumberSettings& settings = CurrentNumberSettings();
    const FormatChars& chars = m_currency ? settings.currency : settings.plain;
    const int group = chars.groupDigits;
    const char symbol = chars.group;
    // A sign or other leading text is skipped, so no group symbol can land between it and the
    // first digit.
    std::size_t firstDigit = 0;
    while (firstDigit < point && (in[firstDigit] < '0' || in[firstDigit] > '9'))
        ++firstDigit;
    std::string out(in.substr(0, firstDigit));
    for (std::size_t i = firstDigit; i < point; ++i) {
        const std::size_t fromHere = point - i;
        if (i > firstDigit && group > 0 && symbol != 0 && fromHere % group == 0)
            out += symbol;
        out += in[i];
    }
    out += in.substr(point);
    return ov_string(std::string_view(out));
}

std::string ov_number::WithSeparators(std::string text) const
{
    const std::size_t point = text.find('.');
    const std::size_t before = text.size();
    text = std::string(InsertRangeSeparators(text.c_str()).View());
    // Groups go in before the point only, so it moved by what went in: a '.' group symbol is
    // never taken for the decimal point.
    if (point != std::string::npos)
        text[point + text.size() - before] = (m_currency ? CurrentNumberSettings().currency : CurrentNumberSettings().plain).comma;
    return text;
}

namespace {

bool IsPlaceholder(char c)
{
    return c == '0' || c == '#';
}

// What a custom pattern asks of the number.
struct PatternShape {
    std::size_t mandatoryInteger = 0;
    std::size_t mandatoryDecimals = 0;
    int decimalPlaces = 0;
};

// Reads the digit counts from the pattern: "#0.0#" asks for at least one integer digit, at least
// one decimal and at most two.
PatternShape ShapeOf(std::string_view p)
{
    PatternShape shape;
    const std::size_t point = p.find('.');
    if (point == std::string_view::npos) {
        const std::size_t firstZero = p.find('0');
        const std::size_t lastPlaceholder = p.find_last_of("0#");
        if (firstZero != std::string_view::npos && lastPlaceholder >= firstZero)
            shape.mandatoryInteger = lastPlaceholder - firstZero + 1;
        // A pattern without a point always shows at least one integer digit, even if it consists
        // of '#' alone.
        shape.mandatoryInteger = std::max<std::size_t>(shape.mandatoryInteger, 1);
        return shape;
    }
    const std::size_t firstZero = p.substr(0, point).find('0');
    if (firstZero != std::string_view::npos)
        shape.mandatoryInteger = point - firstZero;
    std::size_t places = 0;
    for (std::size_t i = point + 1; i < p.size() && IsPlaceholder(p[i]); ++i) {
        places = i - point;
        if (p[i] == '0')
            shape.mandatoryDecimals = places;
    }
    shape.decimalPlaces = static_cast<int>(std::max(places, shape.mandatoryDecimals));
    return shape;
}

} // namespace

// Lays the number out by the custom pattern: text before the first run of placeholders goes in
// front of it, text after the last run behind it. The point stays '.', because WithSeparators
// looks for it afterwards.
std::string ov_number::CustomPatternText() const
{
    const std::string_view p = CurrentNumberSettings().formatStr.View();
    const PatternShape shape = ShapeOf(p);
    std::string before, after;
    bool numberSeen = false, percent = false;
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (IsPlaceholder(c)) {
            numberSeen = true;
            while (i < p.size() && (IsPlaceholder(p[i]) || p[i] == '.'))
                ++i;
            if (i < p.size())
                ++i; // the separator after a run, as the ',' of "#,##0.00"
            // Text collected between two runs is dropped, so only what follows the last run
            // remains.
            after.clear();
            continue;
        }
        std::string& text = numberSeen ? after : before;
        if (c == '\\') {
            if (i + 1 < p.size())
                text += p[i + 1];
            // May step past the end after a final backslash; the loop condition then stops the
            // walk.
            i += 2;
            continue;
        }
        if (c == '%')
            percent = true;
        // An unescaped character outside this set is dropped.
        if (std::string_view(" $()+-%").find(c) != std::string_view::npos)
            text += c;
        ++i;
    }
    ov_number shown(*this);
    // The mantissa is multiplied before rounding, so the decimals asked for apply to the
    // percentage itself.
    if (percent)
        shown.m_mantissa = WrapMul(m_mantissa, 100);
    std::string number = detail::FixedText(shown.GetRoundedValue(shape.decimalPlaces), shape.decimalPlaces);
    const std::size_t point = number.find('.');
    if (point != std::string::npos) {
        // Optional decimals vanish when zero: under "0.0##", 1.5 is first "1.500" and then "1.5".
        // The point goes too if nothing follows it.
        while (number.size() - point - 1 > shape.mandatoryDecimals && number.back() == '0')
            number.pop_back();
        if (number.back() == '.')
            number.pop_back();
    }
    // Without a point, find gives npos and the minimum is the whole length.
    const std::size_t integerChars = std::min(number.find('.'), number.size());
    if (integerChars < shape.mandatoryInteger)
        number.insert(0, shape.mandatoryInteger - integerChars, '0');
    return before + number + after;
}

ov_string ov_number::GetFormattedString() const
{
    return ov_string(std::string_view(CustomPatternText()));
}

std::string ov_number::FormattedText() const
{
    const NumberSettings& settings = CurrentNumberSettings();
    if (settings.formatMode == -1)
        return detail::FixedText(GetDouble(), 6);
    const ov_string& format = settings.formatStr;
    if (m_currency || format == "Currency") {
        ov_number currency(*this);
        // The flag is set on the copy so that WithSeparators uses the currency symbols even when
        // only the format name asked for currency.
        currency.m_currency = 1;
        const int decimals = std::max(settings.currency.fractDigits, 0);
        return currency.WithSeparators(detail::FixedText(GetRoundedValue(decimals), decimals));
    }
    if (format == "GeneralNumber") {
        const int decimals = std::max(m_digits, 0);
        return WithSeparators(detail::FixedText(GetRoundedValue(decimals), decimals));
    }
    if (format.IsEmpty() || format == "Fixed" || format == "Standard")
        return WithSeparators(detail::FixedText(GetRoundedValue(2), 2));
    if (format == "Percent") {
        ov_number hundredfold(*this);
        hundredfold.m_mantissa = WrapMul(m_mantissa, 100);
        // The sign can be added before the separators, because grouping leaves everything after
        // the point as it is.
        return WithSeparators(detail::FixedText(hundredfold.GetRoundedValue(2), 2) + "%");
    }
    if (format == "Scientific")
        return WithSeparators(detail::ScientificText(GetDouble()));
    // The two-word formats test the stored mantissa, so a value already rounded to 0 at its factor
    // counts as No, False or Off.
    if (format == "Yes/No")
        return m_mantissa == 0 ? "No" : "Yes";
    if (format == "True/False")
        return m_mantissa == 0 ? "False" : "True";
    if (format == "On/Off")
        return m_mantissa == 0 ? "Off" : "On";
    return WithSeparators(CustomPatternText());
}

ov_number::operator ov_string() const
{
    return ov_string(std::string_view(FormattedText()));
}

// --- process-wide settings ---

void ov_number::SetFormatString(const ov_string& format, const ov_string& separators)
{
    CurrentNumberSettings().formatStr = format;
    SetFormatSeparators(separators);
}

// Changes the symbols of plain numbers only, not those of currency. Fewer than two characters
// change nothing, so SetFormatString can replace the format and keep the old separators.
void ov_number::SetFormatSeparators(const ov_string& separators)
{
    if (separators.Len() < 2)
        return;
    NumberSettings& settings = CurrentNumberSettings();
    settings.separators = separators;
    settings.plain.group = separators[0];
    settings.plain.comma = separators[1];
}

ov_string ov_number::GetFormatString()
{
    return CurrentNumberSettings().formatStr;
}

ov_string ov_number::GetFormatSeparators()
{
    return CurrentNumberSettings().separators;
}

void ov_number::SetFormatMode(long mode)
{
    CurrentNumberSettings().formatMode = mode;
}

long ov_number::GetFormatMode()
{
    return CurrentNumberSettings().formatMode;
}

void ov_number::SetCurrencyFormatChars(char group, char comma, int groupDigits, int fractDigits)
{
    CurrentNumberSettings().currency = {group, comma, groupDigits, fractDigits};
}

void ov_number::GetCurrencyFormatChars(char& group, char& comma, int& groupDigits, int& fractDigits)
{
    std::tie(group, comma, groupDigits, fractDigits) = AsTuple(CurrentNumberSettings().currency);
}

void ov_number::SetNumberFormatChars(char group, char comma, int groupDigits, int fractDigits)
{
    CurrentNumberSettings().plain = {group, comma, groupDigits, fractDigits};
}

void ov_number::GetNumberFormatChars(char& group, char& comma, int& groupDigits, int& fractDigits)
{
    std::tie(group, comma, groupDigits, fractDigits) = AsTuple(CurrentNumberSettings().plain);
}

void ov_number::SetDecimalSep(char c)
{
    ov_string& separators = CurrentNumberSettings().separators;
    // Index 1 must exist before it is written.
    if (separators.Len() < 2)
        separators.SetLen(2);
    separators[1] = c;
}

char ov_number::GetDecimalSep()
{
    const ov_string& separators = CurrentNumberSettings().separators;
    return separators.Len() >= 2 ? separators[1] : ' ';
}

void ov_number::ResetSettings()
{
    // Assigning a fresh object makes the member initializers of NumberSettings the one place that
    // defines the defaults.
    CurrentNumberSettings() = NumberSettings();
}

} // namespace qx::report
