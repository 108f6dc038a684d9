// OleDateTime to and from text: OLE's locale form, strftime-like patterns, and typed input.

#include "platform/base/textcase.h"
#include "platform/base/ascii.h"
#include "platform/com/numeric.h"
#include "platform/com/oledatetime.h"

namespace qx::com {

namespace {

constexpr std::string_view invalidDateText = "Invalid DateTime";
constexpr std::string_view dateSeparators = ".-/";

// The width is a minimum, not a limit: 5 at width 2 gives "05", 2024 at width 2 stays "2024".
// Without leading zeros the width has no effect.
std::string number(int value, int width, bool leadingZeros = true)
{
    std::string text = std::to_string(value);
    if (leadingZeros && static_cast<int>(text.size()) < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

std::string shortDate(const CivilDateTime& c, const Locale& locale)
{
    const std::string_view sep = locale.dateSeparator;
    if (locale.dateOrder == DateOrder::yearMonthDay)
        return number(c.year, 4) + std::string(sep) + number(c.month, 2) + std::string(sep) + number(c.day, 2);
    return number(c.day, 2) + std::string(sep) + number(c.month, 2) + std::string(sep) + number(c.year, 4);
}

std::string longDate(const CivilDateTime& c, const Locale& locale)
{
    return std::to_string(c.day) + " " + std::string(locale.names.monthsGenitive[c.month - 1]) + " " +
           std::to_string(c.year);
}

std::string timeOfDay(const CivilDateTime& c)
{
    return number(c.hour, 2) + ":" + number(c.minute, 2) + ":" + number(c.second, 2);
}

// Counts from 0 on 1 January, as the week formulas in formatCode need.
int dayOfYear0(const OleDateTime& date) { return date.dayOfYear() - 1; }

// One strftime code; an unknown code stands as it was written.
std::string formatCode(char code, bool alternate, const OleDateTime& date, const CivilDateTime& c,
                       const Locale& locale)
{
    const CalendarNames& names = locale.names;
    const int weekday0 = date.dayOfWeek() - 1; // 0 Sunday
    // A '#' after the percent sign drops the leading zeros of numeric codes; for the codes B, c
    // and x it picks another wording instead.
    const bool zeros = !alternate;
    switch (code) {
    case 'a': return std::string(names.daysShort[weekday0]);
    case 'A': return std::string(names.days[weekday0]);
    case 'b': return std::string(names.monthsShort[c.month - 1]);
    case 'B': return std::string(alternate ? names.monthsGenitive[c.month - 1] : names.months[c.month - 1]);
    case 'c': return (alternate ? longDate(c, locale) : shortDate(c, locale)) + " " + timeOfDay(c);
    case 'd': return number(c.day, 2, zeros);
    case 'H': return number(c.hour, 2, zeros);
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    case 'I': return number(c.hour % 12 == 0 ? 12 : c.hour % 12, 2, zeros);
    case 'j': return number(dayOfYear0(date) + 1, 3, zeros);
    case 'm': return number(c.month, 2, zeros);
    case 'M': return number(c.minute, 2, zeros);
    case 'p': return std::string(c.hour < 12 ? locale.amName : locale.pmName);
    case 'S': return number(c.second, 2, zeros);
    // Weeks begin on Sunday, and the days before the first Sunday are week 0. If 1 January is a
    // Monday, it gives (0 + 7 - 1) / 7 = 0, and Sunday the 7th gives (6 + 7 - 0) / 7 = 1.
    case 'U': return number((dayOfYear0(date) + 7 - weekday0) / 7, 2, zeros);
    case 'w': return std::to_string(weekday0);
    // The same count with weeks that begin on Monday: (weekday0 + 6) % 7 renumbers the days from
    // Monday 0 to Sunday 6. A Monday 1 January gives 7 / 7 = 1 and the following Sunday (6 + 7 -
    // 6) / 7 = 1.
    case 'W': return number((dayOfYear0(date) + 7 - (weekday0 + 6) % 7) / 7, 2, zeros);
    case 'x': return alternate ? longDate(c, locale) : shortDate(c, locale);
    case 'X': return timeOfDay(c);
    case 'y': return number(c.year % 100, 2, zeros);
    case 'Y': return number(c.year, 4, zeros);
    case 'z':
    case 'Z': return {}; // OLE dates carry no zone
    case '%': return "%";
    default: return std::string("%") + (alternate ? "#" : "") + code;
    }
}

// Reads typed date text piece by piece.
class Scanner {
public:
    explicit Scanner(std::string_view text) : rest_(text) {}

    bool atEnd() const { return rest_.empty(); }
    bool startsWithDigit() const { return !rest_.empty() && qx::base::isAsciiDigit(rest_[0]); }

    void skipBlanks() { qx::com::skipBlanks(rest_); }

    // Takes the text only as a whole and with the same case; on false nothing has been consumed,
    // so callers can use it for optional parts and ignore the result.
    bool literal(std::string_view text)
    {
        if (text.empty() || !rest_.starts_with(text))
            return false;
        rest_.remove_prefix(text.size());
        return true;
    }

    // One character of `set`, returned; 0 when none is next.
    char oneOf(std::string_view set)
    {
        if (rest_.empty() || set.find(rest_[0]) == std::string_view::npos)
            return 0;
        const char c = rest_[0];
        rest_.remove_prefix(1);
        return c;
    }

    // 1..maxDigits digits; `length` receives how many were read.
    std::optional<int> number(int maxDigits, int* length = nullptr)
    {
        int value = 0;
        int count = 0;
        // Digits beyond maxDigits stay for the next read. The callers ask for at most 9, which
        // keeps the value within an int.
        while (count < maxDigits && startsWithDigit()) {
            value = value * 10 + (rest_[0] - '0');
            rest_.remove_prefix(1);
            ++count;
        }
        if (length)
            *length = count;
        return count > 0 ? std::optional(value) : std::nullopt;
    }

    // A run of anything but digits, blanks and the punctuation of dates and times.
    std::string_view word()
    {
        std::size_t end = 0;
        while (end < rest_.size() && isWordByte(end))
            ++end;
        const std::string_view result = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return result;
    }

private:
    // Takes a position and not a character because blankLength examines the text from there on.
    bool isWordByte(std::size_t pos) const
    {
        return !qx::base::isAsciiDigit(rest_[pos]) && std::string_view(".,-/:").find(rest_[pos]) == std::string_view::npos &&
               blankLength(rest_.substr(pos)) == 0;
    }

    // The part not yet read; reading only moves its front. Copying a Scanner therefore saves a
    // position to return to, and the text must outlive both the Scanner and the words it hands
    // out.
    std::string_view rest_;
};

std::optional<int> monthFromName(std::string_view word, const Locale& locale)
{
    // A missing word is no month, even if a name in the tables were empty.
    if (word.empty())
        return std::nullopt;
    const CalendarNames& names = locale.names;
    for (int i = 0; i < 12; ++i)
        for (std::string_view name : {names.months[i], names.monthsGenitive[i], names.monthsShort[i]})
            if (base::equalNoCase(word, name))
                return i + 1;
    return std::nullopt;
}

// Goes by the digits typed, not by the value: "29" is 2029 and "30" is 1930, but "0029" stays year
// 29.
int windowedYear(int year, int digits)
{
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

int currentYear() { return OleDateTime::now().year(); }

// "05.03.2024", "5-3-24", "5.3", "2024-03-05", "5 marca 2024", "5 mar".
bool readDate(Scanner& in, CivilDateTime& c, const Locale& locale)
{
    // Up to four digits are read because the first field may be the year; its length later tells
    // which it was. Nothing is checked against the calendar here, and the numbers reach
    // setDateTime as typed.
    int firstLength = 0;
    const auto first = in.number(4, &firstLength);
    if (!first)
        return false;
    std::optional<int> month;
    if (in.oneOf(dateSeparators)) {
        month = in.startsWithDigit() ? in.number(2) : monthFromName(in.word(), locale);
        in.literal("."); // "5 mar. 2024" and "5.mar.2024" alike
    } else {
        in.skipBlanks();
        month = monthFromName(in.word(), locale);
        in.literal(".");
        in.skipBlanks();
    }
    if (!month)
        return false;
    int thirdLength = 0;
    std::optional<int> third;
    // The dot after the month may already be gone: "5.3.2024" arrives here as "2024", but
    // "5-3-2024" as "-2024". Both need to find the third field.
    if (in.startsWithDigit() || (in.oneOf(dateSeparators) && in.startsWithDigit()))
        third = in.number(4, &thirdLength);

    // More than two digits in front mean a year. A year-first locale also reads "24-03-05" as 5
    // March 2024, but takes "5.3" as day and month, since there is no third field. "2024-03" fails
    // for want of a day.
    if (firstLength > 2 || (locale.dateOrder == DateOrder::yearMonthDay && third)) {
        if (!third)
            return false;
        c.year = windowedYear(*first, firstLength);
        c.day = *third;
    } else {
        c.day = *first;
        c.year = third ? windowedYear(*third, thirdLength) : currentYear();
    }
    c.month = *month;
    return true;
}

// "14:30", "14:30:15", "2:30 PM"; a fraction of a second is read and dropped.
bool readTime(Scanner& in, CivilDateTime& c, const Locale& locale)
{
    const auto hour = in.number(2);
    // The colon is what makes it a time, so a bare hour such as "2 PM" is refused.
    if (!hour || !in.literal(":"))
        return false;
    const auto minute = in.number(2);
    if (!minute)
        return false;
    int second = 0;
    if (in.literal(":")) {
        const auto seconds = in.number(2);
        if (!seconds)
            return false;
        second = *seconds;
        // Up to nine digits of the fraction are skipped; more would be left over and make
        // readDateTime fail.
        if (in.oneOf(".,"))
            in.number(9);
    }
    c.hour = *hour;
    c.minute = *minute;
    c.second = second;
    in.skipBlanks();
    const std::string_view marker = in.word();
    if (marker.empty())
        return true;
    const bool pm = base::equalNoCase(marker, locale.pmName);
    // A marker goes only with hours 1 to 12, so "14:30 PM" is refused, as is any word that is
    // neither marker.
    if (!(pm || base::equalNoCase(marker, locale.amName)) || c.hour < 1 || c.hour > 12)
        return false;
    // The remainder turns 12 into 0 first: 12 AM becomes 0, 12 PM becomes 12 and 2 PM becomes 14.
    c.hour = c.hour % 12 + (pm ? 12 : 0);
    return true;
}

bool readDateTime(std::string_view text, CivilDateTime& c, const Locale& locale)
{
    Scanner in(text);
    in.skipBlanks();
    // Keeps the position, because readDate has consumed digits by the time it fails: for "14:30"
    // it takes 14 and then finds no month. The time is then read from the start again.
    Scanner start = in;
    if (readDate(in, c, locale)) {
        in.skipBlanks();
        // Between date and time a "T" or a comma may stand, or blanks alone. A date with nothing
        // after it is complete and keeps the time it had in c.
        if (!in.literal("T"))
            in.literal(",");
        in.skipBlanks();
        if (!in.atEnd() && !readTime(in, c, locale))
            return false;
    } else {
        in = start;
        c = CivilDateTime{};
        if (!readTime(in, c, locale))
            return false;
    }
    in.skipBlanks();
    // Text left over after a good date or time makes the whole input fail.
    return in.atEnd();
}

// What a pattern has read so far. An empty field means that its code has not been read, which
// differs from a 0 that was typed; assemble fills the gaps.
struct PatternFields {
    std::optional<int> year, month, day, hour, minute, second;
    std::optional<bool> pm;
};

// One code of a parse pattern; false when the text does not fit it.
bool readField(Scanner& in, char code, PatternFields& f, const Locale& locale)
{
    int length = 0;
    switch (code) {
    case 'd': return (f.day = in.number(2)).has_value();
    case 'm': return (f.month = in.number(2)).has_value();
    case 'Y': return (f.year = in.number(4)).has_value();
    case 'y':
        // The length is needed for the century: "24" becomes 2024.
        f.year = in.number(2, &length);
        if (f.year)
            f.year = windowedYear(*f.year, length);
        return f.year.has_value();
    // Both hour codes read alike. The 12-hour range is checked in assemble, and only if an AM or
    // PM marker was read.
    case 'H':
    case 'I': return (f.hour = in.number(2)).has_value();
    case 'M': return (f.minute = in.number(2)).has_value();
    case 'S': return (f.second = in.number(2)).has_value();
    case 'b':
    case 'B':
        f.month = monthFromName(in.word(), locale);
        return f.month.has_value();
    case 'p': {
        const std::string_view marker = in.word();
        if (base::equalNoCase(marker, locale.pmName))
            f.pm = true;
        else if (base::equalNoCase(marker, locale.amName))
            f.pm = false;
        return f.pm.has_value();
    }
    case '%': return in.literal("%");
    // Codes that format can write but that are not read back, such as %A or %j, make the parse
    // fail.
    default: return false;
    }
}

std::optional<CivilDateTime> assemble(const PatternFields& f)
{
    CivilDateTime c;
    // One date field is enough to fill the others: a pattern with only month and year gives the
    // first of that month. With none, the date stays at the defaults of CivilDateTime.
    if (f.year || f.month || f.day) {
        c.year = f.year.value_or(currentYear());
        c.month = f.month.value_or(1);
        c.day = f.day.value_or(1);
    }
    c.hour = f.hour.value_or(0);
    c.minute = f.minute.value_or(0);
    c.second = f.second.value_or(0);
    if (f.pm) {
        // This also refuses a marker without an hour, since the missing hour has become 0.
        if (c.hour < 1 || c.hour > 12)
            return std::nullopt;
        c.hour = c.hour % 12 + (*f.pm ? 12 : 0);
    }
    return c;
}

} // namespace

std::string OleDateTime::format(unsigned flags, const Locale& locale) const
{
    if (status_ == ValueStatus::null)
        return {};
    const auto c = civil();
    if (!c)
        return std::string(invalidDateText);
    // Day zero of OLE dates, 30 December 1899, stands for a time without a date.
    const bool epochDay = c->year == 1899 && c->month == 12 && c->day == 30;
    const bool midnight = c->hour == 0 && c->minute == 0 && c->second == 0;
    const bool showDate = !(flags & VAR_TIMEVALUEONLY) && ((flags & VAR_DATEVALUEONLY) || !epochDay);
    // Midnight is left out after a date, but shown when the date is hidden: day zero at midnight
    // gives "00:00:00" and not an empty text. With both flags set, neither part is shown.
    const bool showTime = !(flags & VAR_DATEVALUEONLY) && ((flags & VAR_TIMEVALUEONLY) || !midnight || !showDate);
    std::string text = showDate ? shortDate(*c, locale) : "";
    if (showTime)
        text += (showDate ? " " : "") + timeOfDay(*c);
    return text;
}

std::string OleDateTime::format(std::string_view pattern, const Locale& locale) const
{
    if (status_ == ValueStatus::null)
        return {};
    const auto c = civil();
    if (!c)
        return std::string(invalidDateText);
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A percent sign at the very end has no code and is copied as it stands.
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            text += pattern[i];
            continue;
        }
        const bool alternate = pattern[i + 1] == '#';
        if (alternate && i + 2 == pattern.size()) {
            text += pattern.substr(i);
            break;
        }
        // Moves to the code itself; the loop then steps past it.
        i += alternate ? 2 : 1;
        text += formatCode(pattern[i], alternate, *this, *c, locale);
    }
    return text;
}

bool OleDateTime::parseDateTime(std::string_view text, unsigned flags, const Locale& locale)
{
    CivilDateTime c;
    if (!readDateTime(text, c, locale)) {
        *this = OleDateTime();
        status_ = ValueStatus::invalid;
        return false;
    }
    // The flags act after reading, so the part they discard must still be well formed.
    if (flags & VAR_DATEVALUEONLY)
        c.hour = c.minute = c.second = 0;
    if (flags & VAR_TIMEVALUEONLY)
        return setTime(c.hour, c.minute, c.second);
    return setDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
}

bool OleDateTime::parseExact(std::string_view text, std::string_view pattern, const Locale& locale)
{
    Scanner in(text);
    PatternFields fields;
    bool fits = true;
    for (std::size_t i = 0; fits && i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            // A '#' is skipped, so that a pattern written for format can be used here: "%#d" reads
            // like "%d".
            i += pattern[i + 1] == '#' && i + 2 < pattern.size() ? 2 : 1;
            fits = readField(in, pattern[i], fields, locale);
        } else if (pattern[i] == ' ') {
            // A blank in the pattern matches any run of blanks, or none.
            in.skipBlanks();
        } else {
            fits = in.literal(pattern.substr(i, 1));
        }
    }
    in.skipBlanks();
    // The whole text must be used up; only blanks may remain after the pattern ends.
    const auto c = fits && in.atEnd() ? assemble(fields) : std::nullopt;
    if (!c) {
        *this = OleDateTime();
        status_ = ValueStatus::invalid;
        return false;
    }
    return setDateTime(c->year, c->month, c->day, c->hour, c->minute, c->second);
}

} // namespace qx::com
