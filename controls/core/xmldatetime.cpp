#include "controls/core/xmldatetime.h"

#include "platform/base/format.h"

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

std::optional<com::CivilDateTime> readDateTime(std::string_view text)
{
    com::CivilDateTime c;
    std::size_t pos = 0;
    const auto year = number(text, pos, 4);
    const bool dash1 = literal(text, pos, '-');
    const auto month = number(text, pos, 2);
    const bool dash2 = literal(text, pos, '-');
    const auto day = number(text, pos, 2);
    if (!year || !dash1 || !month || !dash2 || !day)
        return std::nullopt;
    c = {*year, *month, *day, 0, 0, 0};
    if (literal(text, pos, 'T')) {
        const auto hour = number(text, pos, 2);
        const bool colon1 = literal(text, pos, ':');
        const auto minute = number(text, pos, 2);
        const bool colon2 = literal(text, pos, ':');
        const auto second = number(text, pos, 2);
        if (!hour || !colon1 || !minute || !colon2 || !second)
            return std::nullopt;
        c.hour = *hour;
        c.minute = *minute;
        c.second = *second;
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
