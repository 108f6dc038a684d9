/*
 * Turns integers and doubles into text through std::to_chars, which ignores the locale and writes
 * no terminator, so each result is cut at the returned end pointer. FixedText also supplies the
 * nan and inf words for ScientificText and ConvertDouble. PrintfDouble walks a format string:
 * ReadConversion parses what follows a '%', ConvertDouble renders the value, and what is not a
 * usable conversion is copied through. Decimals are capped, which is what lets the stack buffers
 * have a fixed size.
 */
#include "report/core/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qx::report::detail {

namespace {
// Wide enough for any double in fixed notation with the decimals FixedText allows.
constexpr int kMaxDecimals = 100;
// The largest double has 309 digits before the point; with a sign, the point and 100 decimals that
// is 411 characters, below the 500 reserved here.
constexpr std::size_t kFixedBuffer = 400 + kMaxDecimals;
} // namespace

std::string DecimalText(std::int64_t value)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, result.ptr};
}

std::string UnsignedText(std::uint64_t value)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, result.ptr};
}

std::string FixedText(double value, int decimals)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // A negative count becomes 0 and 250 becomes 100, the limit kFixedBuffer is sized for.
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    char buffer[kFixedBuffer];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return {buffer, result.ptr};
}

std::string ScientificText(double value)
{
    if (!std::isfinite(value))
        return FixedText(value, 0);
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    std::string text(buffer, result.ptr);
    // to_chars writes a small 'e': 1234.5 arrives as 1.234500e+03 and leaves as 1.234500E+03.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c == 'e' ? 'E' : c; });
    return text;
}

std::string TwoDigits(int value)
{
    std::string text = DecimalText(value);
    return value >= 0 && value < 10 ? "0" + text : text;
}

} // namespace qx::report::detail

namespace qx::report::detail {

namespace {

struct Conversion {
    bool left = false, plus = false, space = false, zero = false;
    int width = 0;
    // -1 means no precision was written, which ConvertDouble turns into 6; a bare point gives 0.
    int precision = -1;
    char kind = 0;
    std::size_t length = 0; // characters of the conversion, '%' included
};

// Reads a conversion at format[at] == '%'; kind stays 0 when it is not one that takes a double.
Conversion ReadConversion(std::string_view format, std::size_t at)
{
    Conversion c;
    std::size_t i = at + 1;
    for (; i < format.size(); ++i) {
        const char f = format[i];
        if (f == '-') c.left = true;
        else if (f == '+') c.plus = true;
        else if (f == ' ') c.space = true;
        else if (f == '0') c.zero = true;
        else if (f != '#') break;
    }
    // Capping after each digit keeps a long run of digits from overflowing int: 99999 ends as 100.
    for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
        c.width = std::min(c.width * 10 + (format[i] - '0'), kMaxDecimals);
    if (i < format.size() && format[i] == '.') {
        c.precision = 0;
        for (++i; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
            c.precision = std::min(c.precision * 10 + (format[i] - '0'), kMaxDecimals);
    }
    while (i < format.size() && (format[i] == 'l' || format[i] == 'L'))
        ++i;
    if (i < format.size() && std::string_view("fFeEgG").find(format[i]) != std::string_view::npos)
        c.kind = format[i++];
    // At least 1, which keeps the loop in PrintfDouble moving. For "%5d" the length is 2, and the
    // 'd' follows as ordinary text.
    c.length = i - at;
    return c;
}

std::string ConvertDouble(const Conversion& c, double value)
{
    const int precision = c.precision < 0 ? 6 : c.precision;
    std::string digits;
    if (!std::isfinite(value)) {
        digits = FixedText(value, 0);
    } else if (c.kind == 'f' || c.kind == 'F') {
        digits = FixedText(value, precision);
    } else {
        const auto format = c.kind == 'e' || c.kind == 'E' ? std::chars_format::scientific : std::chars_format::general;
        // General notation counts significant digits, so a precision of 0 is taken as 1, as printf
        // does.
        const int digitsWanted = format == std::chars_format::general && precision == 0 ? 1 : precision;
        char buffer[kFixedBuffer];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, digitsWanted);
        digits.assign(buffer, result.ptr);
    }
    if (c.kind == 'E' || c.kind == 'G' || c.kind == 'F')
        std::transform(digits.begin(), digits.end(), digits.begin(),
                       [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; });
    // The sign is split off so that zero padding can go between it and the digits: "%08.2f" of
    // -3.14159 gives -0003.14.
    std::string sign;
    if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    } else if (c.plus) {
        sign = "+";
    } else if (c.space) {
        sign = " ";
    }
    const std::size_t used = sign.size() + digits.size();
    // Compared before subtracting, because the unsigned difference would wrap when the text is
    // wider than the field.
    const std::size_t pad = static_cast<std::size_t>(c.width) > used ? c.width - used : 0;
    if (c.left)
        return sign + digits + std::string(pad, ' ');
    // Infinities and nan are padded with spaces even under the zero flag.
    if (c.zero && std::isfinite(value))
        return sign + std::string(pad, '0') + digits;
    return std::string(pad, ' ') + sign + digits;
}

} // namespace

std::string PrintfDouble(std::string_view format, double value)
{
    std::string out;
    bool used = false;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        const Conversion c = ReadConversion(format, i);
        // The first usable conversion takes the value: "%.1f %.1f" with 2.5 gives "2.5 %.1f".
        if (c.kind && !used) {
            out += ConvertDouble(c, value);
            used = true;
        } else {
            out += format.substr(i, c.length);
        }
        i += c.length;
    }
    return out;
}

} // namespace qx::report::detail
