/*
 * Checks the date value of the report engine: its packed form, calendar parts, arithmetic,
 * setters, reading from text, comparison and formatting. Results are often compared as text made
 * by Stamp, so a change in FormatDateByStr also shows up in the arithmetic and setter tests.
 * Patterns, separators and AM/PM symbols are static state of ov_date, which is why the tests share
 * a fixture that resets it. Expected day and month names are the Polish defaults.
 */
#include "report/core/ov_date.h"
#include "report_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace qx::report;

namespace {

class OvDate : public ::testing::Test {
protected:
    // Runs after a failed test too, so symbols or patterns set by one test cannot change the texts
    // another expects.
    void TearDown() override { ov_date::ResetSettings(); }
};

// "yyyy-mm-dd hh:nn" of a date, for comparing results of arithmetic.
std::string Stamp(const ov_date& d)
{
    // Minutes are nn, because m stands for the month in these patterns.
    return Text(d.FormatDateByStr("yyyy-MM-dd hh:nn"));
}

} // namespace

TEST_F(OvDate, PacksAndValidates)
{
    const ov_date d(2002, 7, 5, 13, 45);
    // Minute of the day in the low 11 bits (13 * 60 + 45 = 825), then the day from bit 11, the
    // month counted from 0 from bit 16 (July is 6) and the years since 1600 from bit 20 (2002
    // gives 402).
    EXPECT_EQ(d.GetPacked(), 45u + 13 * 60 + (5u << 11) + (6u << 16) + (402u << 20));
    EXPECT_TRUE(d.IsValidStatus());
    EXPECT_EQ(d.GetQuarter(), 3);
    EXPECT_FALSE(ov_date(1599, 1, 1, 0, 0).IsValidStatus());
    EXPECT_FALSE(ov_date(2002, 13, 1, 0, 0).IsValidStatus());
    EXPECT_FALSE(ov_date(2002, 1, 1, 24, 0).IsValidStatus());
    EXPECT_EQ(Stamp(ov_date()), "1900-01-01 00:00");

    ov_date set;
    set.SetDateTime(2002, 7, 5, 13, 45);
    EXPECT_EQ(Stamp(set), "2002-07-05 13:45");
    // A day's last minute is 1439. With 1440 the time becomes midnight and the date stays on 5
    // July instead of moving on.
    set.SetMinuteofDay(1440);
    EXPECT_EQ(Stamp(set), "2002-07-05 00:00");
}

TEST_F(OvDate, CalendarParts)
{
    struct Case {
        int year;
        int leap;
    };
    // Century years are leap only when 400 divides them: 2000 is, 1900 and 2100 are not.
    for (const Case& c : {Case{1900, 0}, Case{2000, 1}, Case{2004, 1}, Case{2100, 0}, Case{2003, 0}})
        EXPECT_EQ(ov_date::LeapYear(c.year), c.leap) << c.year;

    struct Weekday {
        int year, month, day, weekday;
    };
    // Monday counts as 1: 1 January 1990 was a Monday, 5 July 2002 a Friday.
    for (const Weekday& c : {Weekday{1990, 1, 1, 1}, Weekday{2002, 7, 5, 5}, Weekday{1980, 1, 1, 2},
                             Weekday{1600, 1, 1, 6}, Weekday{2024, 2, 29, 4}})
        EXPECT_EQ(ov_date(c.year, c.month, c.day, 0, 0).GetDayOfWeek(), c.weekday) << c.year << "-" << c.month;

    EXPECT_EQ(ov_date(2004, 12, 31, 0, 0).GetDayOfYear(), 366);
    EXPECT_EQ(ov_date(2003, 2, 1, 0, 0).GetLastDay(), 28);
    EXPECT_EQ(std::string(ov_date(2002, 7, 5, 0, 0).GetNameDay()), "piątek");
    EXPECT_EQ(std::string(ov_date(2002, 10, 5, 0, 0).GetAbbrevMonthName()), "paź");
}

TEST_F(OvDate, Arithmetic)
{
    struct Case {
        const char* name;
        ov_date start;
        void (ov_date::*move)(int);
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"AddMonth over the year", ov_date(2002, 12, 31, 0, 0), &ov_date::AddMonth, 1, "2003-01-31 00:00"},
        {"AddMonth clips the day", ov_date(2003, 1, 31, 0, 0), &ov_date::AddMonth, 1, "2003-02-28 00:00"},
        {"AddYear from a leap day", ov_date(2004, 2, 29, 0, 0), &ov_date::AddYear, 1, "2005-02-28 00:00"},
        {"AddMinute past midnight", ov_date(2002, 12, 31, 23, 0), &ov_date::AddMinute, 90, "2003-01-01 00:30"},
        {"SubMinute before midnight", ov_date(2003, 1, 1, 0, 30), &ov_date::SubMinute, 60, "2002-12-31 23:30"},
        {"SubDay into a leap February", ov_date(2004, 3, 5, 0, 0), &ov_date::SubDay, 5, "2004-02-29 00:00"},
        {"SubMonth over the year", ov_date(2003, 1, 15, 0, 0), &ov_date::SubMonth, 1, "2002-12-15 00:00"},
        {"AddDay many months", ov_date(2002, 1, 31, 10, 0), &ov_date::AddDay, 366, "2003-02-01 10:00"},
        {"AddHour whole days", ov_date(2002, 1, 1, 22, 15), &ov_date::AddHour, 50, "2002-01-04 00:15"},
        {"SubYear below 1600 does nothing", ov_date(1601, 5, 5, 0, 0), &ov_date::SubYear, 2, "1601-05-05 00:00"},
    };
    for (const Case& c : cases) {
        // The moves change the date in place, so each works on a copy of the constant case.
        ov_date d(c.start);
        (d.*c.move)(c.n);
        EXPECT_EQ(Stamp(d), c.expected) << c.name;
    }
    // Year and month first pass through 28 February 2003, and the day then gives 1 March. Starting
    // with the day ends on the same date, so this sum does not settle the order.
    const ov_date moved = ov_date(2002, 1, 31, 0, 0).AddDateTime(1, 1, 1, 1, 1);
    EXPECT_EQ(Stamp(moved), "2003-03-01 01:01");
    // This one does depend on order: 1 March less a day is 28 February, less a month 28 January.
    // Taking the month before the day would end on 31 January.
    EXPECT_EQ(Stamp(moved.SubDateTime(1, 1, 1, 1, 1)), "2002-01-28 00:00"); // day clipped in February
}

TEST_F(OvDate, HourAndMinuteSettersReplaceTheWholeTime)
{
    struct Case {
        void (ov_date::*set)(int);
        int value;
        const char* expected;
    };
    // SetHour clears the minutes and SetMinute clears the hour, so calling both keeps just the
    // later one. Values out of range leave 13:45 as it was.
    const Case cases[] = {
        {&ov_date::SetHour, 9, "2002-07-05 09:00"},   {&ov_date::SetHour, 0, "2002-07-05 00:00"},
        {&ov_date::SetHour, 24, "2002-07-05 13:45"},  {&ov_date::SetHour, -1, "2002-07-05 13:45"},
        {&ov_date::SetMinute, 5, "2002-07-05 00:05"}, {&ov_date::SetMinute, 59, "2002-07-05 00:59"},
        {&ov_date::SetMinute, 60, "2002-07-05 13:45"},
    };
    for (const Case& c : cases) {
        ov_date d(2002, 7, 5, 13, 45);
        (d.*c.set)(c.value);
        EXPECT_EQ(Stamp(d), c.expected) << c.value;
        EXPECT_TRUE(d.IsValidStatus());
    }
}

TEST_F(OvDate, DateSettersKeepTheTime)
{
    ov_date d(2002, 7, 5, 9, 5);
    // SetMonth counts from 0, unlike the constructor, so 1 is February.
    d.SetMonth(1);
    d.SetDay(31);
    EXPECT_EQ(Stamp(d), "2002-02-31 09:05"); // the day is not clipped by SetDay
    EXPECT_EQ(d.CheckValidDate(), 0);
    // Month 12 is not ignored: the month goes from 1 to 0. A year below 1600, in contrast, leaves
    // the old year.
    d.SetMonth(12);
    EXPECT_EQ(d.GetMonth(), 0);
    d.SetYear(1500);
    EXPECT_EQ(d.GetYear(), 2002);
}

TEST_F(OvDate, TextDates)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // Accepted are eight digits, or ten characters with dashes or slashes; the date must also
    // exist and not lie before 1600.
    for (const Case& c : {Case{"2002-02-30", false}, Case{"20020228", true}, Case{"2002-02-28", true},
                          Case{"200202281", false}, Case{"2000/02/29", true}, Case{"1900-02-29", false},
                          Case{"15991231", false}, Case{"2002-1a-01", false}})
        EXPECT_EQ(ov_date(ov_string(c.text)).IsValidStatus(), c.valid ? 1 : 0) << c.text;
    EXPECT_EQ(Stamp(ov_date(ov_string("20020228"))), "2002-02-28 00:00");
}

TEST_F(OvDate, InvalidDatesCompareFalse)
{
    const ov_date bad(ov_string("x"));
    // An invalid date is neither equal nor unequal, even to itself, so != cannot be replaced by a
    // negated ==.
    EXPECT_FALSE(bad == bad);
    EXPECT_FALSE(bad != bad);
    const ov_date a(2002, 1, 1, 0, 0), b(2002, 1, 1, 0, 1);
    EXPECT_TRUE(a <= b);
    EXPECT_FALSE(a >= b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a.IdenticalDate(b));
    EXPECT_FALSE(a.IdenticalTime(b));
}

TEST_F(OvDate, Patterns)
{
    const ov_date d(2002, 7, 5, 13, 45);
    struct Case {
        const char *pattern, *expected;
    };
    // Here w gives 6 for a Friday where GetDayOfWeek gives 5, and y is the day of the year (181
    // days to the end of June, plus 5). ww and yyy give nothing, nor do AM/PM and a/p while no
    // symbols are set; a lone A is plain text.
    for (const Case& c : {Case{"dddd, d MMMM yyyy hh:nn", "piątek, 5 lipiec 2002 13:45"},
                          Case{"ddd d.m.yy", "Pt 5.7.02"}, Case{"ww|yyy|y|w", "||186|6"},
                          Case{"q/c", "3/05/07/02 13:45"}, Case{"AM/PM|A|a/p", "|A|"}, Case{"ddddd", "05-07-02"},
                          Case{"dddddd", "5 lipiec 2002"}, Case{"h:n", "13:45"}})
        EXPECT_EQ(Text(d.FormatDateByStr(ov_string(c.pattern))), c.expected) << c.pattern;

    ov_date::SetAMPMSymbols("AM", "PM", "A", "P");
    // The marker does not turn hh into a 12-hour clock, and a/p writes the short symbol in lower
    // case.
    EXPECT_EQ(Text(d.FormatDateByStr("hh AM/PM a/p")), "13 PM p");
    EXPECT_EQ(Text(ov_date(2002, 7, 5, 12, 30).GetFormattedMediumTime()), "12:30 AM");
    EXPECT_EQ(Text(ov_date(2002, 7, 5, 13, 30).GetFormattedMediumTime()), "1:30 PM");
    EXPECT_EQ(Text(d.GetFormattedGeneralDate()), "5/7/2002 01:45 PM");

    // A short pattern that names itself gives nothing for the self-reference.
    ov_date::SetShortDateFormat("dd ddddd");
    // The outer dd gives 05 and the space stays; expanding the inner ddddd again would never end.
    EXPECT_EQ(Text(d.FormatDateByStr("ddddd")), "05 ");
}

TEST_F(OvDate, ProcessWideFormat)
{
    const ov_date d(2002, 7, 5, 13, 45);
    // The name takes effect although the one-character separator text is refused.
    ov_date::SetFormatString("ShortDate", "-");
    EXPECT_EQ(std::string(static_cast<const char*>(d)), "05-07-02");
    EXPECT_EQ(Text(ov_date::GetFormatSeparators()), "/:"); // fewer than two characters are ignored
    // While the format is kept, SetFormatString changes nothing, so the name is still ShortDate
    // below.
    ov_date::KeepFormat(1);
    ov_date::SetFormatString("LongDate", ".:");
    EXPECT_EQ(Text(ov_date::GetFormatString()), "ShortDate");
    ov_date::KeepFormat(0);
    EXPECT_EQ(std::string(static_cast<const char*>(ov_date(ov_string("bad")))), "");
}
