/*
 * Gives month lengths, Easter dates, names of days and months, and differences between dates.
 * Locale names come from one shared instance filled on first use, while the Polish month names are
 * fixed tables. Indexes of names and of GetMonthLength start at 0, with Monday as day 0, but
 * GetLastDayOfMonth and IsLastDayOfMonth count months from 1.
 */
#include "controls/core/calendarutils.h"

#include "platform/com/locale.h"
#include "platform/com/oledatetime.h"

#include <cmath>

namespace qx::controls {

namespace {

constexpr std::array<int, 12> monthLengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr std::array<const char*, 12> polishMonthNames{
    "Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec",
    "Lipiec", "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};

constexpr std::array<const char*, 12> polishShortMonthNames{
    "Sty", "Lut", "Mar", "Kwi", "Maj", "Cze", "Lip", "Sie", "Wrz", "Paź", "Lis", "Gru"};

// Shared empty text for indexes out of range, so the functions that return references always have
// a lasting object to refer to.
const std::string noName;

bool inRange(int value, std::size_t size) { return value >= 0 && static_cast<std::size_t>(value) < size; }

// Days on the continuous time line, where OLE's negative values keep a positive time of day.
double timeLine(DATE value) { return (com::OleDateTime(value) - com::OleDateTime()).totalDays(); }

} // namespace

CCalendarUtils::CCalendarUtils()
{
    const com::CalendarNames& locale = com::userLocale().names;
    // The locale counts days from Sunday; these tables from Monday.
    for (std::size_t day = 0; day < 7; ++day) {
        // Day 0 takes the locale's entry 1, Monday; day 6 wraps round to entry 0, Sunday.
        dayNames_[day] = locale.days[(day + 1) % 7];
        shortDayNames_[day] = locale.daysShort[(day + 1) % 7];
    }
    for (std::size_t month = 0; month < 12; ++month)
        monthNames_[month] = locale.months[month];
}

const CCalendarUtils& CCalendarUtils::names()
{
    // Built at the first call and kept for the life of the program, so a later change of the
    // locale does not alter the names.
    static const CCalendarUtils instance;
    return instance;
}

bool CCalendarUtils::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int CCalendarUtils::GetMonthLength(int year, int month)
{
    if (!inRange(month, monthLengths.size()))
        return 0;
    return monthLengths[month] + (month == 1 && IsLeapYear(year) ? 1 : 0);
}

// The shift turns month 1 into index 0. A month outside 1..12 gives length 0, which no real day
// matches.
int CCalendarUtils::GetLastDayOfMonth(int year, int month) { return GetMonthLength(year, month - 1); }

bool CCalendarUtils::IsLastDayOfMonth(int year, int month, int day) { return day == GetLastDayOfMonth(year, month); }

DATE CCalendarUtils::GetEasterDate(int year)
{
    // The Gregorian computus by the epact (Lilius and Clavius, in Knuth's arrangement).
    const int golden = year % 19 + 1;
    const int century = year / 100 + 1;
    const int skippedLeapDays = 3 * century / 4 - 12;
    const int moonCorrection = (8 * century + 5) / 25 - 5;
    const int sundayKey = 5 * year / 4 - skippedLeapDays - 10; // March (-sundayKey mod 7) is a Sunday
    // The inner remainder can be negative in C++, so 30 is added before the second one to bring
    // the epact into 0..29.
    int epact = ((11 * golden + 20 + moonCorrection - skippedLeapDays) % 30 + 30) % 30;
    // These two cases move the full moon one day earlier: an epact of 24 would give 50, but as 25
    // it gives 49, which is 18 April.
    if ((epact == 25 && golden > 11) || epact == 24)
        ++epact;
    int fullMoon = 44 - epact; // day of March, or of April past 31
    // A full moon before 21 March is too early for Easter, so the next one, 30 days later, counts.
    if (fullMoon < 21)
        fullMoon += 30;
    // The step is 1 to 7 days, so a full moon on a Sunday moves Easter to the Sunday after. For
    // 2024 the key is 2517 and the full moon 25: 25 + 7 - 1 gives 31 March.
    const int dayOfMarch = fullMoon + 7 - (sundayKey + fullMoon) % 7;
    const com::OleDateTime easter = dayOfMarch > 31 ? com::OleDateTime(year, 4, dayOfMarch - 31)
                                                    : com::OleDateTime(year, 3, dayOfMarch);
    return easter.value();
}

const std::string& CCalendarUtils::GetDayName(int day, bool full)
{
    if (!inRange(day, 7))
        return noName;
    return full ? names().dayNames_[day] : names().shortDayNames_[day];
}

const std::string& CCalendarUtils::GetMonthName(int month)
{
    return inRange(month, 12) ? names().monthNames_[month] : noName;
}

// An index out of range gives null here, not empty text as in GetMonthName, so callers must test
// for it.
const char* CCalendarUtils::GetPolishMonthName(int month)
{
    return inRange(month, polishMonthNames.size()) ? polishMonthNames[month] : nullptr;
}

const char* CCalendarUtils::GetPolishShortMonthName(int month)
{
    return inRange(month, polishShortMonthNames.size()) ? polishShortMonthNames[month] : nullptr;
}

int VelDateDiff(VEL_DATE_DIFF_ENUM unit, DATE from, DATE to)
{
    const com::OleDateTime start(from);
    const com::OleDateTime end(to);
    switch (unit) {
    // Years and months compare calendar fields only, so 31 December to 1 January is already one
    // year and one month. The result is negative when the end lies before the start.
    case VEL_DATE_DIFF_YEARS:
        return end.year() - start.year();
    case VEL_DATE_DIFF_MONTHS:
        return (end.year() - start.year()) * 12 + end.month() - start.month();
    // Within one date, 10.4 falls to 9 and 10.6 to 10, so morning to afternoon counts as one day.
    // Both ends are floored before subtracting, so the result counts crossed noons, not full
    // 24-hour spans.
    case VEL_DATE_DIFF_DAYS:
        // Shifting by half a day makes noon and later count as the next day.
        return static_cast<int>(std::floor(timeLine(to) - 0.5) - std::floor(timeLine(from) - 0.5));
    }
    return 0;
}

} // namespace qx::controls
