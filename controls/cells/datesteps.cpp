/*
 * Steps dates by days, months or years and compares them by calendar day. The steps drop the time
 * of day and return an invalid date as it came.
 */
#include "controls/cells/datesteps.h"

#include "controls/core/calendarutils.h"

namespace qx::controls {

com::OleDateTime CurrentDate() { return DayOf(com::OleDateTime::now()); }

com::OleDateTime DayOf(const com::OleDateTime& date)
{
    if (!date.isValid())
        return date;
    return com::OleDateTime(date.year(), date.month(), date.day());
}

com::OleDateTime AddDays(const com::OleDateTime& date, int days)
{
    if (!date.isValid())
        return date;
    return DayOf(date) + com::OleDateTimeSpan(static_cast<double>(days));
}

com::OleDateTime AddMonths(const com::OleDateTime& date, int months)
{
    if (!date.isValid())
        return date;
    // Months are counted in one number so that years carry over: December 2024 plus 1 gives 24300,
    // which is year 2025, month 1.
    const int index = date.year() * 12 + (date.month() - 1) + months;
    const int year = index / 12;
    const int month = index % 12 + 1;
    const int last = CCalendarUtils::GetLastDayOfMonth(year, month);
    // A month's last day stays a last day: 30 April plus one month is 31 May.
    const bool monthEnd = CCalendarUtils::IsLastDayOfMonth(date.year(), date.month(), date.day());
    const int day = monthEnd ? last : std::min(date.day(), last);
    return com::OleDateTime(year, month, day);
}

com::OleDateTime AddYears(const com::OleDateTime& date, int years)
{
    if (!date.isValid())
        return date;
    const int year = date.year() + years;
    // 29 February 2024 plus one year becomes 28 February 2025.
    const int day = std::min(date.day(), CCalendarUtils::GetLastDayOfMonth(year, date.month()));
    return com::OleDateTime(year, date.month(), day);
}

bool IsSameDate(const com::OleDateTime& a, const com::OleDateTime& b)
{
    return a.isValid() && b.isValid() && a.year() == b.year() && a.month() == b.month() && a.day() == b.day();
}

} // namespace qx::controls
