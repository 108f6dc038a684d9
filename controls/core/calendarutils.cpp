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
        dayNames_[day] = locale.days[(day + 1) % 7];
        shortDayNames_[day] = locale.daysShort[(day + 1) % 7];
    }
    for (std::size_t month = 0; month < 12; ++month)
        monthNames_[month] = locale.months[month];
}

const CCalendarUtils& CCalendarUtils::names()
{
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

int CCalendarUtils::GetLastDayOfMonth(int year, int month) { return GetMonthLength(year, month - 1); }

bool CCalendarUtils::IsLastDayOfMonth(int year, int month, int day) { return day == GetLastDayOfMonth(year, month); }

DATE CCalendarUtils::GetEasterDate(int year)
{
    const int century = year / 100;
    const int yearOfCentury = year % 100;
    const int golden = year % 19;
    // Paschal full moon, counted from 1 March.
    int moon = ((century - 15) / 2 + 202 - 11 * golden) % 30 + 21;
    if (moon == 50 || (moon == 49 && golden > 10))
        --moon;
    const int m = (40 - century) % 4;
    const int k = m - (m == 3 ? 1 : 0) - (m > 1 ? 1 : 0);
    const int d = (yearOfCentury / 4 + yearOfCentury) % 7;
    const int x = 20 - d - ((moon - 19) % 7) - k;
    const int dayOfMarch = x % 7 + moon + 1;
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
    case VEL_DATE_DIFF_YEARS:
        return end.year() - start.year();
    case VEL_DATE_DIFF_MONTHS:
        return (end.year() - start.year()) * 12 + end.month() - start.month();
    case VEL_DATE_DIFF_DAYS:
        // Shifting by half a day makes noon and later count as the next day.
        return static_cast<int>(std::floor(timeLine(to) - 0.5) - std::floor(timeLine(from) - 0.5));
    }
    return 0;
}

} // namespace qx::controls
