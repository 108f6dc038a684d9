/*
 * Checks the calendar helpers: leap years, month ends, Easter, day and month names, and date
 * differences. Easter is checked twice, against a short table of known dates and against a
 * separate computation for each year from 100 to 9999, so an error in one reference would show up
 * against the other. Dates are compared as the numeric values of OleDateTime, in which whole days
 * are whole numbers and the time of day is the fraction.
 */
#include "controls/core/calendarutils.h"

#include "platform/com/oledatetime.h"

#include <gtest/gtest.h>

using namespace qx::controls;
using qx::com::OleDateTime;

TEST(CalendarUtils, LeapYearsFollowTheGregorianRule)
{
    // Century years are leap only when 400 divides them, so 1600, 2000 and 2400 are and 1900 and
    // 2100 are not.
    const std::pair<int, bool> years[] = {{1600, true}, {1900, false}, {1996, true}, {2000, true},
                                          {2023, false}, {2024, true}, {2100, false}, {2400, true}};
    for (const auto& [year, leap] : years) {
        EXPECT_EQ(CCalendarUtils::IsLeapYear(year), leap) << year;
        EXPECT_EQ(CCalendarUtils::GetLastDayOfMonth(year, 2), leap ? 29 : 28) << year;
    }
}

TEST(CalendarUtils, MonthEnds)
{
    // GetMonthLength counts months from 0 and GetLastDayOfMonth from 1: month 3 is April here,
    // while 12 is December below.
    EXPECT_EQ(CCalendarUtils::GetMonthLength(2024, 0), 31);
    EXPECT_EQ(CCalendarUtils::GetMonthLength(2024, 3), 30);
    EXPECT_EQ(CCalendarUtils::GetLastDayOfMonth(2024, 12), 31);
    EXPECT_TRUE(CCalendarUtils::IsLastDayOfMonth(2024, 2, 29));
    EXPECT_FALSE(CCalendarUtils::IsLastDayOfMonth(2023, 2, 29));
    // A day past the end of the month is not its last day either.
    EXPECT_FALSE(CCalendarUtils::IsLastDayOfMonth(2024, 4, 31));
    // Index 12 is past December and gives length 0.
    EXPECT_EQ(CCalendarUtils::GetMonthLength(2024, 12), 0);
}

namespace {

// Easter Sunday by the anonymous Gregorian computus (Meeus, Jones, Butcher), month and day.
std::pair<int, int> gregorianEaster(int y)
{
    // For 2024: a = 10, b = 20, c = 24, d = 5, e = 0, f = 1, g = 6, h = 4, i = 6, k = 0, l = 5 and
    // m = 0. The sum 4 + 5 + 114 is 123, so the month is 123 / 31 = 3 and the day 123 % 31 + 1 =
    // 31.
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4, f = (b + 8) / 25;
    const int g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
    return {(h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1};
}

} // namespace

TEST(CalendarUtils, EasterMatchesPublishedDates)
{
    // The rows include both ends of the possible range, 22 March in 1818 and 25 April in 1943.
    struct Case {
        int year, month, day;
    };
    // Published tables of Western Easter Sundays.
    const Case cases[] = {{1900, 4, 15}, {1913, 3, 23}, {1943, 4, 25}, {1954, 4, 18}, {1961, 4, 2},
                          {1981, 4, 19}, {2000, 4, 23}, {2008, 3, 23}, {2011, 4, 24}, {2019, 4, 21},
                          {2024, 3, 31}, {2025, 4, 20}, {2038, 4, 25}, {2049, 4, 18}, {2076, 4, 19},
                          {2099, 4, 12}, {1818, 3, 22}, {1886, 4, 25}, {1761, 3, 22}, {1734, 4, 25},
                          {2100, 3, 28}, {2190, 4, 25}, {2285, 3, 22}};
    for (const Case& c : cases)
        EXPECT_EQ(CCalendarUtils::GetEasterDate(c.year), OleDateTime(c.year, c.month, c.day).value()) << c.year;
}

TEST(CalendarUtils, EasterAgreesWithTheGregorianComputusInEveryYearADateHolds)
{
    for (int year = 100; year <= 9999; ++year) {
        const auto [month, day] = gregorianEaster(year);
        EXPECT_EQ(CCalendarUtils::GetEasterDate(year), OleDateTime(year, month, day).value()) << year;
    }
}

TEST(CalendarUtils, NamesComeFromTheLocaleAndTheFixedPolishTables)
{
    // Days count from Monday as 0 and months from January as 0. Past either end GetDayName and
    // GetMonthName give an empty string, but GetPolishMonthName gives a null pointer that a caller
    // must check.
    EXPECT_EQ(CCalendarUtils::GetDayName(0, true), "poniedziałek");
    EXPECT_EQ(CCalendarUtils::GetDayName(6, true), "niedziela");
    EXPECT_EQ(CCalendarUtils::GetDayName(6, false), "N");
    EXPECT_EQ(CCalendarUtils::GetMonthName(0), "styczeń");
    EXPECT_STREQ(CCalendarUtils::GetPolishMonthName(9), "Październik");
    EXPECT_STREQ(CCalendarUtils::GetPolishShortMonthName(9), "Paź");
    EXPECT_EQ(CCalendarUtils::GetDayName(7, true), "");
    EXPECT_EQ(CCalendarUtils::GetMonthName(-1), "");
    EXPECT_EQ(CCalendarUtils::GetPolishMonthName(12), nullptr);
}

TEST(VelDateDiff, CountsCalendarUnitsAndDaysWithNoonAsTheNextDay)
{
    struct Case {
        VEL_DATE_DIFF_ENUM unit;
        OleDateTime from, to;
        int expected;
    };
    // Months and years compare calendar numbers and ignore the day: November 2023 to February 2024
    // is 12 + 2 - 11 = 3. For days each end moves to the next day from noon on. Before day 0 the
    // fraction still runs forward in time, so 29 December 1899 18:00 is stored as -1.75; it counts
    // as the 30th, and the difference is 0, where plain subtraction would give 1.75.
    const Case cases[] = {
        {VEL_DATE_DIFF_MONTHS, {2024, 1, 31}, {2024, 2, 1}, 1},
        {VEL_DATE_DIFF_MONTHS, {2023, 11, 15}, {2024, 2, 1}, 3},
        {VEL_DATE_DIFF_YEARS, {2023, 12, 31}, {2024, 1, 1}, 1},
        {VEL_DATE_DIFF_YEARS, {2024, 6, 1}, {2020, 1, 1}, -4},
        {VEL_DATE_DIFF_DAYS, {2024, 3, 5}, {2024, 3, 6, 12, 0, 0}, 2},
        {VEL_DATE_DIFF_DAYS, {2024, 3, 5}, {2024, 3, 6, 11, 59, 59}, 1},
        {VEL_DATE_DIFF_DAYS, {2024, 3, 6}, {2024, 3, 5}, -1},
        {VEL_DATE_DIFF_DAYS, {1899, 12, 29}, {1899, 12, 31}, 2}, // across OLE's day 0
        {VEL_DATE_DIFF_DAYS, {1899, 12, 29, 18, 0, 0}, {1899, 12, 30}, 0},
        {static_cast<VEL_DATE_DIFF_ENUM>(2), {2020, 1, 1}, {2024, 1, 1}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelDateDiff(c.unit, c.from.value(), c.to.value()), c.expected)
            << c.unit << " " << c.from.format() << " → " << c.to.format();
}
