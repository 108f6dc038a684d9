#pragma once
// The day arithmetic of the date controls: days, months and years added with the month-end rules
// of the library's date value, comparison by calendar day, and today's date from a clock that
// tests can replace.

#include "controls/core/export.h"
#include "platform/com/oledatetime.h"

#include <functional>

namespace qx::controls {

// Today at 00:00. A clock is any function that answers it; the controls take one so that tests
// can fix the day.
using DateClock = std::function<com::OleDateTime()>;
QV_EXPORT com::OleDateTime CurrentDate();

// The date moved by n days at 00:00; invalid for an invalid date or beyond the valid range.
QV_EXPORT com::OleDateTime AddDays(const com::OleDateTime& date, int days);
// n months on; the last day of a month lands on the last day of the target month, and a day the
// target month lacks becomes its last day.
QV_EXPORT com::OleDateTime AddMonths(const com::OleDateTime& date, int months);
// n years on; 29 February becomes 28 February in a year without it.
QV_EXPORT com::OleDateTime AddYears(const com::OleDateTime& date, int years);
// Both valid and on the same calendar day.
QV_EXPORT bool IsSameDate(const com::OleDateTime& a, const com::OleDateTime& b);
// The day of a date-time at 00:00.
QV_EXPORT com::OleDateTime DayOf(const com::OleDateTime& date);

} // namespace qx::controls
