/*
 * Turns stored cell values into the text a grid shows, and image codes into list positions and
 * descriptions. The functions keep no state of their own. Whole numbers go through one lenient
 * reader that gives 0 for text without digits, so a malformed value counts as zero instead of
 * failing. Lists with one item per line are walked by cutting the front line off a view, which
 * lets two lists advance in step.
 */
#include "controls/cells/gridcell_texts.h"

#include "controls/core/amountarithmetic.h"
#include "controls/core/localeinfo.h"
#include "platform/base/textcase.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace qx::controls {

namespace {

// The index is the number of divisions by 1000; the plain amount at index 0 has no unit, so code
// that appends one must test for null.
constexpr std::array<const char*, 5> kUnits{nullptr, "tys.", "mln", "mld", "bld"};
constexpr int kMinutesPerHour = 60;
constexpr int kMinutesPerWorkDay = 8 * kMinutesPerHour;

// Leading blanks, a sign and digits, as the C library reads a whole number; 0 when there are none.
long leadingNumber(std::string_view text)
{
    // The copy supplies the terminating null that a view may lack. Reading stops at the first
    // character that does not fit, so "2+" gives 2.
    return std::strtol(std::string(text).c_str(), nullptr, 10);
}

// Cuts the first line off `rest` and returns it as a view into the caller's text. `rest` is empty
// after the last line, which ends the callers' loops: "a\n" gives one line, with no blank second
// one.
std::string_view nextLine(std::string_view& rest)
{
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

bool sameNumber(std::string_view line, long code)
{
    // A blank line would read as 0 and match code 0.
    return !line.empty() && leadingNumber(line) == code;
}

} // namespace

// Divides by 1000 per step until the measured text is narrower than `width`; one exactly as wide
// counts as too wide. For 1234567.89 the steps hold 12345678900, 12345678 and 12345
// ten-thousandths, the last being 1.2345 million.
std::string FitAmountText(std::string_view text, const std::string& format, int width, const TextWidth& measure)
{
    int decimals = format.empty() ? 2 : static_cast<int>(leadingNumber(format));
    const bool trim = format.size() > 1 && format[1] == '+';
    const com::Currency amount = com::Currency::parse(text, com::userLocale());
    if (!amount.isValid())
        return std::string(text);
    std::int64_t units = amount.tenThousandths();
    if (decimals < 4) {
        std::int64_t rounded = 0;
        // When rounding reports an error the amount stays unrounded.
        if (VelRound64C(units, decimals, rounded) == 0)
            units = rounded;
    }
    const CLocaleInfo& locale = CLocaleInfo::GetTheLocaleInfo();
    std::string shown;
    for (std::size_t step = 0; step < kUnits.size(); ++step) {
        shown = locale.CurrencyToDispText(com::Currency::fromTenThousandths(units), decimals, kUnits[step], 0);
        if (measure(shown) < width) {
            if (step == 0 && trim)
                return locale.CurrencyToDispText(com::Currency::fromTenThousandths(units), 0, nullptr, 0);
            return shown;
        }
        if (step + 1 == kUnits.size())
            break;
        units /= 1000;
        // With less than one whole of the next unit left, the hash marks carry the unit just
        // tried, or none at step 0.
        if (std::llabs(units) < com::Currency::unit)
            return std::string("###### ") + (kUnits[step] ? kUnits[step] : "");
        decimals = 0;
    }
    return shown;
}

std::string BlindAmountText(std::string_view text)
{
    std::string masked;
    for (const char c : text)
        masked += c >= '0' && c <= '9' ? std::string("\u2022") : std::string(1, c);
    return masked;
}

std::string MinutesAsClock(std::string_view value)
{
    if (value.empty())
        return {};
    const long minutes = leadingNumber(value);
    // Both parts keep the sign of the whole (C++ division truncates toward zero): -90 reads "-1:-30".
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02ld:%02ld", minutes / kMinutesPerHour, minutes % kMinutesPerHour);
    return buffer;
}

std::string MinutesAsWorkDays(std::string_view value)
{
    if (value.empty())
        return {};
    const long minutes = leadingNumber(value);
    // The sign is set aside so that it appears once and the parts divide as positive numbers: -555
    // is 480 + 75, shown as "-1d 1g 15m".
    const char* sign = minutes < 0 ? "-" : "";
    const long magnitude = std::labs(minutes);
    const long days = magnitude / kMinutesPerWorkDay;
    const long rest = magnitude % kMinutesPerWorkDay;
    const long hours = rest / kMinutesPerHour;
    const long mins = rest % kMinutesPerHour;
    char buffer[64];
    // The smallest part that is not zero decides the form, and larger parts are written even when
    // zero: 15 gives "0d 0g 15m".
    if (mins != 0)
        std::snprintf(buffer, sizeof buffer, "%s%ldd %ldg %ldm", sign, days, hours, mins);
    else if (hours != 0)
        std::snprintf(buffer, sizeof buffer, "%s%ldd %ldg", sign, days, hours);
    else
        std::snprintf(buffer, sizeof buffer, "%s%ld", sign, days);
    return buffer;
}

bool CheckCellValue(std::string_view value)
{
    return leadingNumber(value) != 0 || base::equalNoCase(value, "TRUE");
}

std::optional<std::string> CheckCellText(std::string_view value, std::string_view format)
{
    if (format.empty())
        return std::nullopt;
    std::string_view rest = format;
    const std::string_view checked = nextLine(rest);
    // The second line can be read only after the first is taken off. With a one-line format an
    // unset cell gets an empty text, not nullopt.
    return std::string(CheckCellValue(value) ? checked : nextLine(rest));
}

long ImageCellCode(std::string_view value)
{
    if (base::equalNoCase(value, "TRUE"))
        return 1;
    if (base::equalNoCase(value, "FALSE"))
        return 0;
    return leadingNumber(value);
}

std::string CellLinesText(std::string_view text, int linesThatFit)
{
    // Two newlines make three lines, so a cell two lines high joins them, while a text with one
    // newline passes unchanged.
    if (static_cast<int>(std::count(text.begin(), text.end(), '\n')) < std::max(linesThatFit, 1))
        return std::string(text);
    std::string joined;
    for (std::string_view rest = text; !rest.empty();) {
        std::string_view line = nextLine(rest);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (!joined.empty())
            joined += ' ';
        joined += line;
    }
    return joined;
}

// Blank lines match nothing but still take up a position, and of equal codes the first wins.
std::optional<int> ConvertValueToBitmapIndex(long code, std::string_view codes)
{
    int index = 0;
    for (std::string_view rest = codes; !rest.empty(); ++index)
        if (sameNumber(nextLine(rest), code))
            return index;
    return std::nullopt;
}

std::optional<std::string> ConvertValueToDescription(long code, std::string_view codes, std::string_view descriptions)
{
    if (codes.empty() || descriptions.empty())
        return std::nullopt;
    std::string_view codeRest = codes;
    std::string_view textRest = descriptions;
    // The walk ends with the shorter list: codes "1\n2\n5" beside "A\nB" give nothing for 5.
    while (!codeRest.empty() && !textRest.empty()) {
        const std::string_view line = nextLine(codeRest);
        const std::string_view text = nextLine(textRest);
        if (sameNumber(line, code))
            return std::string(text);
    }
    return std::nullopt;
}

} // namespace qx::controls
