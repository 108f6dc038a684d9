/*
 * Keeps a date and a minute of day in one packed word beside a validity flag, and parses,
 * compares, shifts and formats it. Constructors and assignments check their input before packing
 * it; shifts by days or minutes go through a day count from 1970 and back. A rejected input clears
 * the flag, while a shift that would leave the year range changes nothing. Formatting reads one
 * process-wide settings object, which the static setters change without a lock, so set it up
 * before threads format dates. Months are 0-based in the word and in SetMonth, but 1-based in
 * SetDateTime and the constructor that takes numbers.
 */
#include "report/core/ov_date.h"

#include "report/core/decimal_text.h"
#include "report/core/floor_div.h"

#include <array>
#include <string>

namespace qx::report {

namespace {

// The order of the names is part of the contract: days start with Sunday to match GetDayOfWeek,
// months with January to match the 0-based month field.
struct DateSettings {
    std::array<ov_string, 7> dayNames{"niedziela", "poniedziałek", "wtorek", "środa",
                                      "czwartek",  "piątek",       "sobota"};
    std::array<ov_string, 7> abbrevDayNames{"N", "Pn", "Wt", "Śr", "Cz", "Pt", "So"};
    std::array<ov_string, 12> monthNames{"styczeń", "luty",     "marzec",   "kwiecień",
                                         "maj",     "czerwiec", "lipiec",   "sierpień",
                                         "wrzesień", "październik", "listopad", "grudzień"};
    std::array<ov_string, 12> abbrevMonthNames{"sty", "lut", "mar", "kwi", "maj", "cze",
                                               "lip", "sie", "wrz", "paź", "lis", "gru"};
    ov_string am, pm, amShort, pmShort;
    // Index 0 separates the parts of a date, index 1 the hour from the minute.
    ov_string separators{"/:"};
    // Either one of the names that the C-string conversion knows, such as "LongDate", or a pattern
    // for FormatPattern; empty means the general date.
    ov_string formatStr;
    ov_string shortDate{"dd-MM-yy"};
    ov_string longDate{"d MMMM yyyy"};
    // While nonzero, SetFormatString and SetFormatSeparators do nothing; the other setters do not
    // look at it.
    int keepFormat = 0;
};

DateSettings& CurrentDateSettings()
{
    static DateSettings settings;
    return settings;
}

// The text behind the C-string conversion; one per thread so that no thread overwrites another's.
thread_local std::string t_lastFormatted;

char Separator(int i)
{
    const ov_string& separators = CurrentDateSettings().separators;
    return separators.Len() > i ? separators[i] : ' ';
}

// Days since 1 January 1970 of a Gregorian date (month 1..12; a day past the month's end runs on).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    // The year is counted from March, so that the leap day falls at its very end and month offsets
    // do not depend on it. January and February therefore belong to the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days, after which the calendar repeats. The shift by 399
    // makes the division round down for negative years, which keeps yoe within 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // (153 * k + 2) / 5 is the number of days before month k counted from March: 0 for March, 31
    // for April, 61 for May.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 moves day 0 to 1 January 1970. For that date the year becomes 1969, so era is 4, yoe
    // 369, doy 306 and doe 135080, and 584388 + 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

// The year is wide so that a result far outside the supported range can be tested by InYearRange
// before it is narrowed.
struct Civil {
    std::int64_t year;
    int month; // 1..12
    int day;
};

// The inverse of DaysFromCivil. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, which
// is 1 January, and the year goes back up to 1970 because January closes the March-based year.
Civil CivilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: for doe 146096 the sum is 146096 - 100 + 4 - 1 = 145999, which gives year 399, where
    // 146000 would give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

// Pack subtracts kFirstYear and stores the result in 12 bits without a check, so a year has to
// pass this test first.
bool InYearRange(std::int64_t year)
{
    return year >= ov_date::kFirstYear && year <= ov_date::kLastYear;
}

// Reads exactly count digits and fails on a sign, a space or a text that ends too soon. After a
// failure value may hold a partial number, so callers use it only on success.
bool ParseDigits(std::string_view text, std::size_t at, std::size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// --- construction ---

ov_date::ov_date()
{
    Pack(1900, 0, 1, 0);
}

// The month is 1..12 here. The day is tested against 31 and not against the length of the month,
// so 31 February is accepted and stored as it is; CheckValidDate tells such a date apart.
ov_date::ov_date(int year, int month, int day, int hour, int minute)
{
    if (InYearRange(year) && month >= 1 && month <= 12 && hour >= 0 && hour <= 23 && minute >= 0 &&
        minute <= 59 && day >= 1 && day <= 31)
        Pack(year, month - 1, day, hour * 60 + minute);
    else
        m_valid = 0;
}

ov_date::ov_date(std::time_t t)
{
    *this = t;
}

ov_date::ov_date(const ov_string& text)
{
    // Gives the fields a defined date first, because a text that the assignment rejects clears the
    // flag and leaves the word as it was.
    Pack(1900, 0, 1, 0);
    *this = text;
}

// Converts to local time and drops the seconds. A time that cannot be converted or lies outside
// the year range marks the date invalid but keeps the old fields.
ov_date& ov_date::operator=(std::time_t t)
{
    std::tm local{};
    if (!localtime_r(&t, &local) || !InYearRange(local.tm_year + 1900)) {
        m_valid = 0;
        return *this;
    }
    Pack(local.tm_year + 1900, local.tm_mon, local.tm_mday, local.tm_hour * 60 + local.tm_min);
    return *this;
}

// Accepts year, month and day as 20240229, or with one non-digit after the year and after the
// month, as 2024-02-29. The time becomes midnight. The flag is cleared first, so each early return
// leaves an invalid date with its old fields.
ov_date& ov_date::operator=(const ov_string& text)
{
    const std::string_view digits = text.View();
    m_valid = 0;
    if (digits.size() != 8 && digits.size() != 10)
        return *this;
    int year = 0, month = 0, day = 0;
    std::size_t at = 4;
    if (!ParseDigits(digits, 0, 4, year))
        return *this;
    // The separator is optional and may be any character but a digit.
    if (at < digits.size() && !IsDigit(digits[at]))
        ++at;
    if (!ParseDigits(digits, at, 2, month))
        return *this;
    at += 2;
    if (at < digits.size() && !IsDigit(digits[at]))
        ++at;
    if (!ParseDigits(digits, at, 2, day))
        return *this;
    if (!InYearRange(year) || month < 1 || month > 12)
        return *this;
    // GetLastDay works on the object's own year and month, so a probe set to the first of that
    // month supplies the limit: 29 for February 2024, 28 for February 2023.
    ov_date probe;
    probe.Pack(year, month - 1, 1, 0);
    if (day < 1 || day > probe.GetLastDay())
        return *this;
    Pack(year, month - 1, day, 0);
    return *this;
}

// --- packed word ---

std::uint32_t ov_date::Bits(unsigned low, unsigned count) const
{
    // Count must stay below 32, or the shift that builds the mask is undefined.
    return (m_packed >> low) & ((1u << count) - 1);
}

void ov_date::SetBits(unsigned low, unsigned count, std::uint32_t value)
{
    const std::uint32_t mask = ((1u << count) - 1) << low;
    m_packed = (m_packed & ~mask) | ((value << low) & mask);
}

// Layout from the top: 12 bits of years since kFirstYear, 4 of the 0-based month, 5 of the day, 11
// of the minute of day, so 14:30 is stored as 870. With the largest unit on top, comparing two
// words as numbers compares the moments. Values are not masked, so one out of range would spill
// into its neighbour. It also marks the date valid.
void ov_date::Pack(int year, int month0, int day, int minuteOfDay)
{
    m_packed = (static_cast<std::uint32_t>(year - kFirstYear) << 20) | (static_cast<std::uint32_t>(month0) << 16) |
               (static_cast<std::uint32_t>(day) << 11) | static_cast<std::uint32_t>(minuteOfDay);
    m_valid = 1;
}

// --- reading ---

int ov_date::LeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0;
}

// The month is 0-based: 3, 5, 8 and 10 are April, June, September and November. The length of
// February depends on the year of this date.
int ov_date::GetLastDay(int month) const
{
    switch (month) {
    case 3: case 5: case 8: case 10:
        return 30;
    case 1:
        return LeapYear() ? 29 : 28;
    default:
        return 31;
    }
}

// Adds the full months before the current one to the day: 1 March 2024 gives 1 + 31 + 29 = 61.
int ov_date::GetDayOfYear() const
{
    int days = GetDay();
    for (int month = 0; month < GetMonth(); ++month)
        days += GetLastDay(month);
    return days;
}

int ov_date::GetDayOfWeek() const
{
    const std::int64_t days = DaysFromCivil(GetYear(), GetMonth() + 1, GetDay());
    // Sunday is 0. The extra + 7 and second remainder serve dates before 1970, whose day count is
    // negative: 31 December 1969 is -1 and gives 3, a Wednesday.
    return static_cast<int>(((days + 4) % 7 + 7) % 7); // 1 January 1970 was a Thursday
}

// The pointer comes from an entry of the shared settings, so do not keep it across SetDayName or
// ResetSettings. The other name getters work the same way.
const char* ov_date::GetNameDay() const
{
    return CurrentDateSettings().dayNames[GetDayOfWeek()];
}

const char* ov_date::GetAbbrevDayName() const
{
    return CurrentDateSettings().abbrevDayNames[GetDayOfWeek()];
}

const char* ov_date::GetNameMonth() const
{
    // The 4-bit field can hold up to 15, so the remainder keeps the index inside the table.
    return CurrentDateSettings().monthNames[GetMonth() % 12];
}

const char* ov_date::GetAbbrevMonthName() const
{
    return CurrentDateSettings().abbrevMonthNames[GetMonth() % 12];
}

// Judges the packed fields alone and does not look at m_valid, which records whether the input was
// accepted.
int ov_date::CheckValidDate() const
{
    return GetYear() >= kFirstYear && GetMonth() <= 11 && GetDay() >= 1 && GetDay() <= GetLastDay() ? 1 : 0;
}

// --- comparison ---

int ov_date::operator==(const ov_date& other) const
{
    return m_valid && other.m_valid && m_packed == other.m_packed;
}

// Not the negation of ==: when either date is invalid both operators return 0, as do <= and >=.
int ov_date::operator!=(const ov_date& other) const
{
    return m_valid && other.m_valid && m_packed != other.m_packed;
}

int ov_date::operator<=(const ov_date& other) const
{
    return m_valid && other.m_valid && m_packed <= other.m_packed;
}

int ov_date::operator>=(const ov_date& other) const
{
    return m_valid && other.m_valid && m_packed >= other.m_packed;
}

int ov_date::IdenticalDate(const ov_date& other) const
{
    // Shifting by 11 drops the minute of day and leaves year, month and day.
    return m_valid && other.m_valid && (m_packed >> 11) == (other.m_packed >> 11);
}

int ov_date::IdenticalTime(const ov_date& other) const
{
    return m_valid && other.m_valid && GetMinuteofDay() == other.GetMinuteofDay();
}

// --- setters ---

void ov_date::TestDay()
{
    if (GetDay() > GetLastDay())
        SetBits(11, 5, static_cast<std::uint32_t>(GetLastDay()));
}

void ov_date::SetYear(int year)
{
    if (!InYearRange(year))
        return;
    SetBits(20, 12, static_cast<std::uint32_t>(year - kFirstYear));
    TestDay();
}

// Takes the 0-based month; 12 is accepted too and wraps to January of the same year. Other values
// are ignored.
void ov_date::SetMonth(int month)
{
    if (month < 0 || month > 12)
        return;
    SetBits(16, 4, static_cast<std::uint32_t>(month % 12));
    TestDay();
}

// Does not compare the day with the length of the current month, so set the year and month first
// and keep the day within it.
void ov_date::SetDay(int day)
{
    if (day >= 1 && day <= 31)
        SetBits(11, 5, static_cast<std::uint32_t>(day));
}

void ov_date::SetMinuteofDay(int minute)
{
    // 1440, the end of the day, becomes 0 of the same day; the date does not move on.
    if (minute >= 0 && minute <= 1440)
        SetBits(0, 11, static_cast<std::uint32_t>(minute % 1440));
}

void ov_date::SetHour(int hour)
{
    if (hour >= 0 && hour <= 23)
        SetMinuteofDay(hour * 60);
}

void ov_date::SetMinute(int minute)
{
    if (minute >= 0 && minute <= 59)
        SetMinuteofDay(minute);
}

void ov_date::SetDateTime(int year, int month, int day, int hour, int minute)
{
    if (!InYearRange(year) || month < 1 || month > 12 || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return;
    // The day comes after the year and month because both of those clamp the day in the word:
    // going from 15 February to 31 March with the day first would cut 31 to the length of
    // February. A day outside 1..31 is ignored while the other parts still change.
    SetYear(year);
    SetMonth(month - 1);
    SetDay(day);
    SetMinuteofDay(hour * 60 + minute);
}

// --- arithmetic ---

bool ov_date::MoveDays(std::int64_t days)
{
    const Civil civil = CivilFromDays(DaysFromCivil(GetYear(), GetMonth() + 1, GetDay()) + days);
    if (!InYearRange(civil.year))
        return false;
    // Pack marks the date valid, but moving an invalid date must not make it valid, so the flag is
    // put back.
    const std::int32_t valid = m_valid;
    Pack(static_cast<int>(civil.year), civil.month - 1, civil.day, GetMinuteofDay());
    m_valid = valid;
    return true;
}

// Counts in months since year 0, then clamps the day. 31 January 2024 plus one month is 2024 * 12
// + 0 + 1 = 24289, which splits into year 2024 and month 1, and the day becomes 29.
void ov_date::MoveMonths(std::int64_t months)
{
    const std::int64_t total = static_cast<std::int64_t>(GetYear()) * 12 + GetMonth() + months;
    const std::int64_t year = detail::FloorDiv(total, 12);
    if (!InYearRange(year))
        return;
    SetBits(20, 12, static_cast<std::uint32_t>(year - kFirstYear));
    SetBits(16, 4, static_cast<std::uint32_t>(total - year * 12));
    TestDay();
}

void ov_date::MoveMinutes(std::int64_t minutes)
{
    const std::int64_t total = GetMinuteofDay() + minutes;
    // The quotient has to round down so that the rest stays within 0..1439: 00:10 minus 30 minutes
    // is -20, which is day -1 and minute 1420, or 23:40.
    const std::int64_t days = detail::FloorDiv(total, 1440);
    // The date moves first, so that a move out of range leaves the time untouched as well.
    if (!MoveDays(days))
        return;
    SetBits(0, 11, static_cast<std::uint32_t>(total - days * 1440));
}

void ov_date::AddYear(int n)
{
    MoveMonths(static_cast<std::int64_t>(n) * 12);
}

void ov_date::AddMonth(int n)
{
    MoveMonths(n);
}

void ov_date::AddDay(int n)
{
    MoveDays(n);
}

void ov_date::AddHour(int n)
{
    MoveMinutes(static_cast<std::int64_t>(n) * 60);
}

void ov_date::AddMinute(int n)
{
    MoveMinutes(n);
}

void ov_date::SubYear(int n)
{
    // Widened before the sign changes, because negating the smallest int would overflow; the other
    // Sub methods do the same.
    MoveMonths(-static_cast<std::int64_t>(n) * 12);
}

void ov_date::SubMonth(int n)
{
    MoveMonths(-static_cast<std::int64_t>(n));
}

void ov_date::SubDay(int n)
{
    MoveDays(-static_cast<std::int64_t>(n));
}

void ov_date::SubHour(int n)
{
    MoveMinutes(-static_cast<std::int64_t>(n) * 60);
}

void ov_date::SubMinute(int n)
{
    MoveMinutes(-static_cast<std::int64_t>(n));
}

// Returns a moved copy and leaves this date alone. The copy is marked valid even if this date is
// not. The units go from largest to smallest, and a step that would leave the year range is
// skipped while the others still apply.
ov_date ov_date::AddDateTime(int years, int months, int days, int hours, int minutes) const
{
    ov_date moved(*this);
    moved.m_valid = 1;
    moved.AddYear(years);
    moved.AddMonth(months);
    moved.AddDay(days);
    moved.AddHour(hours);
    moved.AddMinute(minutes);
    return moved;
}

// Takes the units in the opposite order to AddDateTime. It still need not undo it, since clamping
// loses the day: 31 January 2024 plus a month is 29 February, and minus a month is 29 January.
ov_date ov_date::SubDateTime(int years, int months, int days, int hours, int minutes) const
{
    ov_date moved(*this);
    moved.m_valid = 1;
    moved.SubMinute(minutes);
    moved.SubHour(hours);
    moved.SubDay(days);
    moved.SubMonth(months);
    moved.SubYear(years);
    return moved;
}

// --- formatting ---

namespace {

// Hours 13..23 show as 1..11 with the PM symbol, 0..12 unchanged with the AM symbol.
int TwelveHour(int hour)
{
    return hour > 12 ? hour - 12 : hour;
}

const ov_string& MediumSymbol(int hour)
{
    return hour > 12 ? CurrentDateSettings().pm : CurrentDateSettings().am;
}

std::string Text(const ov_string& s)
{
    return std::string(s.View());
}

} // namespace

ov_string ov_date::GetFormattedShortDate() const
{
    const int year = GetYear() > 99 ? GetYear() % 100 : GetYear();
    const std::string text = detail::TwoDigits(GetDay()) + Separator(0) + detail::TwoDigits(GetMonth() + 1) +
                             Separator(0) + detail::TwoDigits(year);
    return ov_string(std::string_view(text));
}

ov_string ov_date::GetFormattedLongDate() const
{
    const std::string text = std::string(GetNameDay()) + ", " + GetNameMonth() + " " +
                             detail::DecimalText(GetDay()) + ", " + detail::DecimalText(GetYear());
    return ov_string(std::string_view(text));
}

ov_string ov_date::GetFormattedShortTime() const
{
    const std::string text = detail::DecimalText(GetHour()) + Separator(1) + detail::TwoDigits(GetMinute());
    return ov_string(std::string_view(text));
}

ov_string ov_date::GetFormattedMediumTime() const
{
    const std::string text = detail::DecimalText(TwelveHour(GetHour())) + Separator(1) +
                             detail::TwoDigits(GetMinute()) + " " + Text(MediumSymbol(GetHour()));
    return ov_string(std::string_view(text));
}

ov_string ov_date::GetFormattedGeneralDate() const
{
    const std::string text = detail::DecimalText(GetDay()) + Separator(0) + detail::DecimalText(GetMonth() + 1) +
                             Separator(0) + detail::DecimalText(GetYear()) + " " +
                             detail::TwoDigits(TwelveHour(GetHour())) + Separator(1) +
                             detail::TwoDigits(GetMinute()) + " " + Text(MediumSymbol(GetHour()));
    return ov_string(std::string_view(text));
}

ov_string ov_date::AddFullDateTime() const
{
    return GetFormattedShortDate() + " " + GetFormattedShortTime();
}

// The separators here are fixed and do not follow the settings. An unknown mode leaves out as it
// was.
void ov_date::Format(ov_string& out, int mode) const
{
    std::string text;
    switch (mode) {
    case 0:
        text = detail::DecimalText(GetYear()) + GetNameMonth() + GetNameDay();
        break;
    case 1:
        text = detail::DecimalText(GetHour()) + ":" + detail::TwoDigits(GetMinute());
        break;
    case 2:
        text = detail::DecimalText(GetYear()) + "." + detail::TwoDigits(GetMonth() + 1) + "." +
               detail::TwoDigits(GetDay());
        break;
    default:
        return;
    }
    out = ov_string(std::string_view(text));
}

// Expands a pattern letter by letter, where the length of a run chooses the form: "d MMMM yyyy"
// gives "5 marzec 2024" with the default names. Characters without a meaning are copied, and there
// is no way to quote one that has a meaning. The validity flag is not checked.
std::string ov_date::FormatPattern(std::string_view p, bool nested) const
{
    DateSettings& settings = CurrentDateSettings();
    std::string out;
    std::size_t i = 0;
    // Length of the run of `letter` (M and m mixed) at i, at most `max`; the run is consumed.
    const auto run = [&](char letter, int max) {
        const auto same = [&](char c) { return letter == 'M' ? (c == 'M' || c == 'm') : c == letter; };
        int n = 0;
        // The limit splits longer runs: five M give the full month name and then the month number.
        while (i < p.size() && n < max && same(p[i])) {
            ++i;
            ++n;
        }
        return n;
    };
    // Noon belongs to the afternoon here, so 12:30 takes the PM symbol in a pattern.
    const bool morning = GetHour() < 12;
    while (i < p.size()) {
        const char c = p[i];
        switch (c) {
        case 'A':
        case 'a': {
            const bool lower = c == 'a';
            // The mark must be wholly lower or wholly upper case. A lower-case one also lowers the
            // symbol; an a or A that starts no mark is copied as text.
            if (p.substr(i, 5) == (lower ? "am/pm" : "AM/PM")) {
                const ov_string& symbol = morning ? settings.am : settings.pm;
                out += Text(lower ? LCase(symbol) : symbol);
                i += 5;
            } else if (p.substr(i, 3) == (lower ? "a/p" : "A/P")) {
                const ov_string& symbol = morning ? settings.amShort : settings.pmShort;
                out += Text(lower ? LCase(symbol) : symbol);
                i += 3;
            } else {
                out += c;
                ++i;
            }
            break;
        }
        case 'M':
        case 'm':
            switch (run('M', 4)) {
            case 1: out += detail::DecimalText(GetMonth() + 1); break;
            case 2: out += detail::TwoDigits(GetMonth() + 1); break;
            case 3: out += GetAbbrevMonthName(); break;
            default: out += GetNameMonth(); break;
            }
            break;
        case 'c':
            ++i;
            out += Text(AddFullDateTime());
            break;
        case 'd':
            switch (run('d', 6)) {
            case 1: out += detail::DecimalText(GetDay()); break;
            case 2: out += detail::TwoDigits(GetDay()); break;
            case 3: out += GetAbbrevDayName(); break;
            case 4: out += GetNameDay(); break;
            // A pattern cannot call itself: inside the short or long pattern these give nothing.
            case 5: if (!nested) out += FormatPattern(settings.shortDate.View(), true); break;
            default: if (!nested) out += FormatPattern(settings.longDate.View(), true); break;
            }
            break;
        case 'h':
            // The hour runs 0..23 even if the pattern has an AM/PM mark.
            out += run('h', 2) == 1 ? detail::DecimalText(GetHour()) : detail::TwoDigits(GetHour());
            break;
        // Minutes have their own letter because m in either case means the month.
        case 'n':
            out += run('n', 2) == 1 ? detail::DecimalText(GetMinute()) : detail::TwoDigits(GetMinute());
            break;
        case 'q':
            ++i;
            out += detail::DecimalText(GetQuarter());
            break;
        case 't':
            // Shorter runs are consumed and give nothing.
            if (run('t', 5) == 5)
                out += Text(GetFormattedMediumTime());
            break;
        case 'w':
            if (run('w', 2) == 1)
                out += detail::DecimalText(GetDayOfWeek() + 1);
            break;
        case 'y':
            switch (run('y', 4)) {
            case 1: out += detail::DecimalText(GetDayOfYear()); break;
            case 2: out += detail::TwoDigits(GetYear() % 100); break;
            case 3: break;
            default: out += detail::DecimalText(GetYear()); break;
            }
            break;
        default:
            out += c;
            ++i;
            break;
        }
    }
    return out;
}

ov_string ov_date::FormatDateByStr(const ov_string& pattern) const
{
    // Writes the same per-thread text as the C-string conversion, so a pointer obtained from that
    // conversion earlier on this thread no longer holds its date.
    t_lastFormatted = FormatPattern(pattern.View(), false);
    return ov_string(std::string_view(t_lastFormatted));
}

// The pointer holds until the next conversion or FormatDateByStr on this thread, so copy the first
// text before converting a second date in the same expression. An invalid date gives an empty
// text.
ov_date::operator const char*() const
{
    if (!m_valid) {
        t_lastFormatted.clear();
        return t_lastFormatted.c_str();
    }
    const DateSettings& settings = CurrentDateSettings();
    const ov_string& format = settings.formatStr;
    ov_string text;
    // The known names are tested before the format is taken as a pattern, since their letters
    // would otherwise be expanded.
    if (format.IsEmpty() || format == "GeneralDate")
        text = GetFormattedGeneralDate();
    else if (format == "LongDate")
        text = FormatDateByStr(settings.longDate);
    else if (format == "ShortDate")
        text = FormatDateByStr(settings.shortDate);
    else if (format == "MediumTime")
        text = GetFormattedMediumTime();
    else if (format == "ShortTime")
        text = GetFormattedShortTime();
    else
        text = FormatDateByStr(format);
    // Stored last, because FormatDateByStr uses t_lastFormatted on the way.
    t_lastFormatted = std::string(text.View());
    return t_lastFormatted.c_str();
}

// --- process-wide settings ---

void ov_date::SetFormatString(const ov_string& format, const ov_string& separators)
{
    if (CurrentDateSettings().keepFormat)
        return;
    CurrentDateSettings().formatStr = format;
    if (separators.Len() >= 2)
        CurrentDateSettings().separators = separators;
}

void ov_date::SetFormatSeparators(const ov_string& separators)
{
    if (!CurrentDateSettings().keepFormat && separators.Len() >= 2)
        CurrentDateSettings().separators = separators;
}

ov_string ov_date::GetFormatString()
{
    return CurrentDateSettings().formatStr;
}

ov_string ov_date::GetFormatSeparators()
{
    return CurrentDateSettings().separators;
}

void ov_date::KeepFormat(int keep)
{
    CurrentDateSettings().keepFormat = keep;
}

// The index is 0-based, and at() throws std::out_of_range for one outside the table, negative ones
// included. The other name setters and getters behave alike.
void ov_date::SetMonthName(int i, const ov_string& name)
{
    CurrentDateSettings().monthNames.at(i) = name;
}

void ov_date::SetAbbrevMonthName(int i, const ov_string& name)
{
    CurrentDateSettings().abbrevMonthNames.at(i) = name;
}

void ov_date::SetDayName(int i, const ov_string& name)
{
    CurrentDateSettings().dayNames.at(i) = name;
}

void ov_date::SetAbbrevDayName(int i, const ov_string& name)
{
    CurrentDateSettings().abbrevDayNames.at(i) = name;
}

// Returns the setting itself and not a copy, so writing through the reference changes the name for
// the whole process.
ov_string& ov_date::GetMonthName(int i)
{
    return CurrentDateSettings().monthNames.at(i);
}

ov_string& ov_date::GetAbbrevMonthName(int i)
{
    return CurrentDateSettings().abbrevMonthNames.at(i);
}

ov_string& ov_date::GetDayName(int i)
{
    return CurrentDateSettings().dayNames.at(i);
}

ov_string& ov_date::GetAbbrevDayName(int i)
{
    return CurrentDateSettings().abbrevDayNames.at(i);
}

void ov_date::SetAMPMSymbols(const ov_string& am, const ov_string& pm, const ov_string& amShort,
                             const ov_string& pmShort)
{
    DateSettings& settings = CurrentDateSettings();
    settings.am = am;
    settings.pm = pm;
    settings.amShort = amShort;
    settings.pmShort = pmShort;
}

void ov_date::GetAMPMSymbols(ov_string& am, ov_string& pm, ov_string& amShort, ov_string& pmShort)
{
    const DateSettings& settings = CurrentDateSettings();
    am = settings.am;
    pm = settings.pm;
    amShort = settings.amShort;
    pmShort = settings.pmShort;
}

// Used by the "ShortDate" format and by ddddd in a pattern. Inside this pattern, ddddd and dddddd
// give nothing.
void ov_date::SetShortDateFormat(const ov_string& pattern)
{
    CurrentDateSettings().shortDate = pattern;
}

void ov_date::SetLongDateFormat(const ov_string& pattern)
{
    CurrentDateSettings().longDate = pattern;
}

ov_string& ov_date::GetShortDateFormat()
{
    return CurrentDateSettings().shortDate;
}

ov_string& ov_date::GetLongDateFormat()
{
    return CurrentDateSettings().longDate;
}

// Restores the default names, separators and patterns and also lifts KeepFormat. The object is
// assigned in place, so references from the getters stay valid but show the defaults.
void ov_date::ResetSettings()
{
    CurrentDateSettings() = DateSettings();
}

} // namespace qx::report
