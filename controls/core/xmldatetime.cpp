#include "controls/core/xmldatetime.h"

#include "platform/base/format.h"

#include <cctype>

namespace qx::controls {

namespace {

constexpr std::size_t shortestDate = 10;
constexpr std::size_t withTime = 19;

// The number in `length` characters at `pos`, read as the C library's atoi reads it: blanks, a sign,
// then digits up to the first other character; nothing readable is 0.
int fieldNumber(std::string_view text, std::size_t pos, std::size_t length)
{
    std::string_view field = text.substr(pos, length);
    while (!field.empty() && std::isspace(static_cast<unsigned char>(field.front())))
        field.remove_prefix(1);
    const bool negative = !field.empty() && field.front() == '-';
    if (!field.empty() && (field.front() == '-' || field.front() == '+'))
        field.remove_prefix(1);
    int value = 0;
    for (; !field.empty() && field.front() >= '0' && field.front() <= '9'; field.remove_prefix(1))
        value = value * 10 + (field.front() - '0');
    return negative ? -value : value;
}

std::string isoCivilDate(const com::CivilDateTime& c) { return base::format("%04d-%02d-%02d", c.year, c.month, c.day); }

} // namespace

bool ParseDateTimeXML(com::OleDateTime& out, std::string_view text)
{
    if (text.size() < shortestDate)
        return false;
    // Fixed places, whatever stands between them: "2024-03-05T07:08:09", "2024/03/05 07:08:09".
    const bool timed = text.size() >= withTime;
    out = com::OleDateTime(fieldNumber(text, 0, 4), fieldNumber(text, 5, 2), fieldNumber(text, 8, 2),
                           timed ? fieldNumber(text, 11, 2) : 0, timed ? fieldNumber(text, 14, 2) : 0,
                           timed ? fieldNumber(text, 17, 2) : 0);
    return out.isValid();
}

std::string FormatDateTimeXML(const com::OleDateTime& date)
{
    const auto c = date.civil();
    return c ? isoCivilDate(*c) + "T00:00:00+01:00" : std::string();
}

std::string FormatShortDateTimeXML(const com::OleDateTime& date)
{
    const auto c = date.civil();
    return c ? isoCivilDate(*c) : std::string();
}

} // namespace qx::controls
