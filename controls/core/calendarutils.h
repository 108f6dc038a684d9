#pragma once
// The calendar toolkit that date edits, calendars, planners and period logic share: month lengths,
// leap years, Easter, day and month names, and differences between dates.

#include "controls/core/export.h"
#include "platform/com/oleauto.h"

#include <array>
#include <string>

namespace qx::controls {

class QV_EXPORT CCalendarUtils {
public:
    static bool IsLeapYear(int year);
    // Month counted from 0 (January); 0 for a month outside 0..11.
    static int GetMonthLength(int year, int month);
    // Month counted from 1.
    static int GetLastDayOfMonth(int year, int month);
    static bool IsLastDayOfMonth(int year, int month, int day);
    // Easter Sunday at 00:00 by the Gregorian computus, for every year a date holds (100..9999).
    static DATE GetEasterDate(int year);

    // The user's locale names, Monday = 0; the day name full or abbreviated, the month name as it
    // stands alone ("styczeń"). An empty text outside the range.
    static const std::string& GetDayName(int day, bool full);
    static const std::string& GetMonthName(int month);
    // Fixed Polish names, capitalised, for texts that are Polish whatever the locale; month from 0.
    // Null outside 0..11.
    static const char* GetPolishMonthName(int month);
    static const char* GetPolishShortMonthName(int month);

    CCalendarUtils(const CCalendarUtils&) = default;
    CCalendarUtils& operator=(const CCalendarUtils&) = default;

private:
    CCalendarUtils();
    static const CCalendarUtils& names();

    std::array<std::string, 7> dayNames_;
    std::array<std::string, 7> shortDayNames_;
    std::array<std::string, 12> monthNames_;
};

enum VEL_DATE_DIFF_ENUM { VEL_DATE_DIFF_YEARS = 0, VEL_DATE_DIFF_MONTHS = 1, VEL_DATE_DIFF_DAYS = 3 };

// Calendar years or months between two dates (day and time ignored), or days, where a time of noon
// or later counts as the next day. Any other unit gives 0; a date outside the valid range counts as
// year -1, month -1.
QV_EXPORT int VelDateDiff(VEL_DATE_DIFF_ENUM unit, DATE from, DATE to);

} // namespace qx::controls
