#include "controls/core/xmldatetime.h"

#include "platform/base/format.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace qx::controls {

namespace {

constexpr std::size_t shortestDate = 10;

// Reads exactly `digits` decimal digits at `pos` and moves past them.
std::optional<int> number(std::string_view text, std::size_t& pos, std::size_t digits)
{
    if (pos + digits > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    pos += digits;
    return value;
}

bool literal(std::string_view text, std::size_t& pos, char expected)
{
    if (pos >= text.size() || text[pos] != expected)
        return false;
    ++pos;
    return true;
}

// "Z", "+hh:mm" or "-hh:mm" up to the end, or nothing at all.
bool zoneToEnd(std::string_view text, std::size_t pos)
{
    if (pos == text.size())
        return true;
    if (text[pos] == 'Z')
        return pos + 1 == text.size();
    if (text[pos] != '+' && text[pos] != '-')
        return false;
    ++pos;
    const auto hours = number(text, pos, 2);
    const bool colon = literal(text, pos, ':');
    const auto minutes = number(text, pos, 2);
    return hours && colon && minutes && *hours <= 14 && *minutes < 60 && pos == text.size();
}

// Three numbers with a separator between them, the first of `firstDigits` digits and the others of
// two: "2024-03-05", "07:08:09".
std::optional<std::array<int, 3>> threeNumbers(std::string_view text, std::size_t& pos, std::size_t firstDigits,
                                               char separator)
{
    const auto first = number(text, pos, firstDigits);
    const bool separator1 = literal(text, pos, separator);
    const auto second = number(text, pos, 2);
    const bool separator2 = literal(text, pos, separator);
    const auto third = number(text, pos, 2);
    if (!first || !separator1 || !second || !separator2 || !third)
        return std::nullopt;
    return std::array<int, 3>{*first, *second, *third};
}

std::optional<com::CivilDateTime> readDateTime(std::string_view text)
{
    std::size_t pos = 0;
    const auto date = threeNumbers(text, pos, 4, '-');
    if (!date)
        return std::nullopt;
    com::CivilDateTime c{(*date)[0], (*date)[1], (*date)[2], 0, 0, 0};
    if (literal(text, pos, 'T')) {
        const auto time = threeNumbers(text, pos, 2, ':');
        if (!time)
            return std::nullopt;
        c.hour = (*time)[0];
        c.minute = (*time)[1];
        c.second = (*time)[2];
        // Fractions of a second are below what a date keeps.
        if (literal(text, pos, '.') && !number(text, pos, 1))
            return std::nullopt;
        while (number(text, pos, 1)) {
        }
    }
    if (!zoneToEnd(text, pos))
        return std::nullopt;
    return c;
}

// The local zone's offset from UTC at the given local midnight, in seconds.
long localOffsetAt(const com::CivilDateTime& c)
{
    std::tm local{};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_isdst = -1;
    if (std::mktime(&local) == -1)
        return 0;
    return local.tm_gmtoff;
}

std::string isoDate(const com::CivilDateTime& c) { return base::format("%04d-%02d-%02d", c.year, c.month, c.day); }

} // namespace

bool ParseDateTimeXML(com::OleDateTime& out, std::string_view text)
{
    if (text.size() < shortestDate)
        return false;
    const auto parts = readDateTime(text);
    out = parts ? com::OleDateTime(*parts) : com::OleDateTime(0.0);
    if (!parts)
        out.setStatus(com::ValueStatus::invalid);
    return out.isValid();
}

std::string FormatDateTimeXML(const com::OleDateTime& date)
{
    const auto c = date.civil();
    if (!c)
        return {};
    const long offset = localOffsetAt(*c);
    const long minutes = std::labs(offset) / 60;
    return isoDate(*c) + base::format("T00:00:00%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

std::string FormatShortDateTimeXML(const com::OleDateTime& date)
{
    const auto c = date.civil();
    return c ? isoDate(*c) : std::string();
}

} // namespace qx::controls
