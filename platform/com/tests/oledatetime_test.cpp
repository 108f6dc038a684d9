/*
 * Checks the OLE date type, a double whose whole part counts days from 1899-12-30 and whose
 * fraction gives the time of day. Before that day the fraction still runs forward, so the raw
 * numbers are not in time order and arithmetic can't work on them directly. The tests move between
 * the raw value, the civil fields, formatted text and chrono local time. A status beside the value
 * keeps null and invalid apart from real dates, and operations pass it on.
 */
#include "platform/com/oledatetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qx::com;
using namespace std::chrono;

namespace {

CivilDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return {y, mo, d, h, mi, s}; }

} // namespace

TEST(OleDateTime, ValuesStandForTheirDatesBothWays)
{
    struct Case {
        DATE value;
        CivilDateTime civil;
    };
    // For -1.25 the whole part -1 leads to 29 December and the fraction 0.25 adds six hours. Day
    // 60 is 28 February 1900 and day 61 is 1 March, with no 29 February between them. The time
    // 14:30:15 is 52215 seconds, written as a fraction of 86400. The last two rows are the first
    // day and the last second of the range.
    const Case cases[] = {
        {0.0, at(1899, 12, 30)},
        {-1.25, at(1899, 12, 29, 6)},            // the day counts back, the time of day forward
        {-1.75, at(1899, 12, 29, 18)},
        {1.0, at(1899, 12, 31)},
        {60.0, at(1900, 2, 28)},
        {61.0, at(1900, 3, 1)},                  // 1900 is no leap year
        {36585.0, at(2000, 2, 29)},              // 2000 is one
        {45000.5, at(2023, 3, 15, 12)},
        {45000.0 + 52215.0 / 86400, at(2023, 3, 15, 14, 30, 15)},
        {-657434.0, at(100, 1, 1)},
        {2958465.0 + 86399.0 / 86400, at(9999, 12, 31, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        const OleDateTime date(c.value);
        ASSERT_TRUE(date.isValid()) << c.value;
        EXPECT_EQ(date.civil(), c.civil) << c.value;
        const OleDateTime built(c.civil);
        ASSERT_TRUE(built.isValid()) << c.value;
        // The tolerance of 1e-9 days is below a tenth of a millisecond; fractions of a day are
        // rarely exact in a double.
        EXPECT_NEAR(built.value(), c.value, 1e-9) << c.value;
    }
}

TEST(OleDateTime, RejectsWhatIsNoDateAndKeepsNullApart)
{
    // Fields out of range are refused, not carried over: 24:00 doesn't become the next day, nor 29
    // February 2023 the first of March. Years must lie between 100 and 9999.
    for (const CivilDateTime& c : {at(2023, 2, 29), at(1900, 2, 29), at(2024, 13, 1), at(2024, 4, 31), at(2024, 1, 0),
                                   at(2024, 1, 1, 24), at(2024, 1, 1, 0, 60), at(99, 12, 31), at(10000, 1, 1)}) {
        OleDateTime date(c);
        EXPECT_EQ(date.status(), ValueStatus::invalid) << c.year << '-' << c.month << '-' << c.day;
        // With no valid date, the parts read as -1.
        EXPECT_EQ(date.year(), -1);
        EXPECT_EQ(date.format(), "Invalid DateTime");
    }
    // 2958465.99999999 is less than a millisecond before the year 10000 and is already rejected.
    // -657434.5 below looks smaller than the lower limit, but its fraction counts forward to noon
    // of the first day.
    for (DATE value : {-657435.0, 2958466.0, 2958465.99999999, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(OleDateTime(value).isValid()) << value;
    EXPECT_TRUE(OleDateTime(-657434.5).isValid()); // 0100-01-01 12:00

    const OleDateTime null = OleDateTime::null();
    EXPECT_EQ(null.status(), ValueStatus::null);
    EXPECT_EQ(null.format(), "");
    EXPECT_EQ(null.format("%Y"), "");
    EXPECT_EQ(null.month(), -1);
    // 0.0 is a real date, 1899-12-30, so null must differ from it through its status.
    EXPECT_NE(null, OleDateTime(0.0));
    EXPECT_EQ(null, OleDateTime::null());
}

TEST(OleDateTime, ArithmeticAndOrderFollowTheTimeLineAcrossTheEpoch)
{
    const OleDateTime morning(-1.25); // 1899-12-29 06:00
    const OleDateTime noon(-1.5);     // 1899-12-29 12:00
    // The earlier time has the larger number, so comparing the raw doubles would get this wrong.
    EXPECT_LT(morning, noon);
    // Both stand for noon on 1899-12-30, because between -1 and 1 the sign changes nothing.
    EXPECT_EQ(OleDateTime(-0.5), OleDateTime(0.5));

    // A day after 06:00 on the 29th is 06:00 on the 30th, or 0.25. Going back must give -1.25,
    // while plain subtraction would give -0.75, which is 18:00 on the 30th.
    const OleDateTime next = morning + OleDateTimeSpan(1.0);
    EXPECT_DOUBLE_EQ(next.value(), 0.25);
    EXPECT_DOUBLE_EQ((next - OleDateTimeSpan(1.0)).value(), -1.25);
    EXPECT_DOUBLE_EQ((morning - OleDateTimeSpan(0, 12, 0, 0)).value(), -2.75); // 1899-12-28 18:00
    // From 06:00 on the 29th to noon on the 30th is 1.25 days. Subtracting the raw values would
    // give 1.75.
    EXPECT_DOUBLE_EQ((OleDateTime(0.5) - morning).totalDays(), 1.25);

    const OleDateTimeSpan span(2, 3, 4, 5);
    EXPECT_EQ(span.days(), 2);
    EXPECT_EQ(span.hours(), 3);
    EXPECT_EQ(span.minutes(), 4);
    EXPECT_EQ(span.seconds(), 5);
    EXPECT_EQ((-span).hours(), -3);

    EXPECT_EQ((OleDateTime::null() + span).status(), ValueStatus::null);
    EXPECT_EQ((OleDateTime(at(2023, 2, 29)) + span).status(), ValueStatus::invalid);
    // A sum that leaves the supported years turns invalid.
    EXPECT_EQ((OleDateTime(at(9999, 12, 31)) + OleDateTimeSpan(1.0)).status(), ValueStatus::invalid);
}

TEST(OleDateTime, PartsRoundToTheSecond)
{
    const OleDateTime tuesday(2024, 3, 5, 14, 30, 15);
    // Days of the week count from Sunday as 1, so Tuesday is 3 and Friday 6. The day of the year
    // is 31 + 29 + 5 = 65.
    EXPECT_EQ(tuesday.dayOfWeek(), 3);
    EXPECT_EQ(tuesday.dayOfYear(), 65);
    EXPECT_EQ(OleDateTime(2024, 12, 31).dayOfYear(), 366);
    EXPECT_EQ(OleDateTime(-1.25).dayOfWeek(), 6); // 1899-12-29 was a Friday
    // This is under a tenth of a millisecond before midnight, so rounding to the second must also
    // carry into the next day. The next line checks the same carry on the negative side.
    EXPECT_EQ(OleDateTime(0.999999999).civil(), at(1899, 12, 31));
    EXPECT_EQ(OleDateTime(-1.999999999).civil(), at(1899, 12, 30));

    OleDateTime date;
    // A default date starts on day zero, which is the day that remains when just the time is set.
    EXPECT_TRUE(date.setTime(8, 15, 0));
    EXPECT_EQ(date.civil(), at(1899, 12, 30, 8, 15));
    // A refused change doesn't keep the former date: the object itself becomes invalid.
    EXPECT_FALSE(date.setDate(2023, 2, 29));
    EXPECT_EQ(date.status(), ValueStatus::invalid);
}

TEST(OleDateTime, FormatsAsOleInTheLocale)
{
    struct Case {
        OleDateTime date;
        unsigned flags;
        const Locale& locale;
        const char* text;
    };
    const Locale& pl = Locale::polish();
    // With no flags, a time of midnight is left out after a date, and day zero is left out before
    // a time. The value 0.0 is both and prints as "00:00:00". The flags force one part alone.
    const Case cases[] = {
        {OleDateTime(2024, 3, 5), 0, pl, "05.03.2024"},
        {OleDateTime(2024, 3, 5, 14, 30, 15), 0, pl, "05.03.2024 14:30:15"},
        {OleDateTime(2024, 3, 5, 14, 30, 15), VAR_DATEVALUEONLY, pl, "05.03.2024"},
        {OleDateTime(2024, 3, 5, 14, 30, 15), VAR_TIMEVALUEONLY, pl, "14:30:15"},
        {OleDateTime(0.0), 0, pl, "00:00:00"},
        {OleDateTime(0.75), 0, pl, "18:00:00"},
        {OleDateTime(-1.25), 0, pl, "29.12.1899 06:00:00"},
        {OleDateTime(2024, 3, 5, 14, 30, 15), 0, Locale::invariant(), "2024-03-05 14:30:15"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.date.format(c.flags, c.locale), c.text);
}

TEST(OleDateTime, FormatsPatternsWithPolishNames)
{
    const OleDateTime date(2024, 3, 5, 14, 7, 9);
    struct Case {
        const char* pattern;
        const char* text;
    };
    // The # flag drops leading zeros from numbers, picks the genitive month name that follows a
    // day (marca, not marzec) and gives %x its long form. %U counts weeks from Sunday and %W from
    // Monday, hence 09 and 10. %w starts at 0 for Sunday, unlike dayOfWeek(). An unknown code such
    // as %q is copied as it stands.
    const Case cases[] = {
        {"%A, %#d %#B %Y", "wtorek, 5 marca 2024"},
        {"%B %Y", "marzec 2024"},
        {"%a %b", "Wt mar"},
        {"%d.%m.%y %H:%M:%S", "05.03.24 14:07:09"},
        {"%#H:%#M %I %p", "14:7 02 PM"},
        {"%j %U %W %w", "065 09 10 2"},
        {"%x %X", "05.03.2024 14:07:09"},
        {"%#x", "5 marca 2024"},
        {"%%Y %q", "%Y %q"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(date.format(c.pattern), c.text) << c.pattern;
    EXPECT_EQ(OleDateTime(2024, 10, 1).format("%b %B"), "paź październik");
}

TEST(OleDateTime, ParsesTypedDatesInThePolishLocale)
{
    // Needed for "5.3", where the missing year is taken from the current date.
    const int thisYear = OleDateTime::now().year();
    struct Case {
        const char* text;
        CivilDateTime civil;
    };
    // Day comes before month unless the text starts with a four-digit year. Of the two-digit
    // years, 24 becomes 2024 and 95 becomes 1995. Month names are accepted in either grammatical
    // form or shortened, in any letter case, Polish letters included. A time alone falls on
    // 1899-12-30, and 12:00 AM is midnight.
    const Case cases[] = {
        {"05.03.2024", at(2024, 3, 5)},
        {"  5.3.2024 ", at(2024, 3, 5)},
        {"5-3-24", at(2024, 3, 5)},
        {"5/3/95", at(1995, 3, 5)},
        {"5.3", at(thisYear, 3, 5)},
        {"2024-03-05", at(2024, 3, 5)},
        {"2024-03-05T14:30:00", at(2024, 3, 5, 14, 30)},
        {"05.03.2024 14:30", at(2024, 3, 5, 14, 30)},
        {"05.03.2024 14:30:15,250", at(2024, 3, 5, 14, 30, 15)},
        {"5 marca 2024", at(2024, 3, 5)},
        {"5 MARZEC 2024 8:05", at(2024, 3, 5, 8, 5)},
        {"29 lut 2000", at(2000, 2, 29)},
        {"1 PAŹDZIERNIKA 2024", at(2024, 10, 1)},
        {"14:30", at(1899, 12, 30, 14, 30)},
        {"2:30 pm", at(1899, 12, 30, 14, 30)},
        {"12:00 AM", at(1899, 12, 30)},
    };
    for (const Case& c : cases) {
        OleDateTime date;
        EXPECT_TRUE(date.parseDateTime(c.text)) << c.text;
        EXPECT_EQ(date.civil(), c.civil) << c.text;
    }
    for (const char* bad : {"", "   ", "abc", "31.02.2024", "29.02.2023", "05.03.2024 25:00", "5.3.2024 x", "5 foo 2024",
                            "14:", "13:00 PM", "05.03.2024."}) {
        // Starts as a valid date, so the invalid status below must come from the failed parse.
        OleDateTime date(2024, 1, 1);
        EXPECT_FALSE(date.parseDateTime(bad)) << bad;
        EXPECT_EQ(date.status(), ValueStatus::invalid) << bad;
    }

    OleDateTime date;
    // The whole text is still read, but the flag keeps one part. With the time alone, the day goes
    // back to 1899-12-30.
    ASSERT_TRUE(date.parseDateTime("05.03.2024 14:30", VAR_DATEVALUEONLY));
    EXPECT_EQ(date.civil(), at(2024, 3, 5));
    ASSERT_TRUE(date.parseDateTime("05.03.2024 14:30", VAR_TIMEVALUEONLY));
    EXPECT_EQ(date.civil(), at(1899, 12, 30, 14, 30));
}

TEST(OleDateTime, ParsesByExplicitPattern)
{
    struct Case {
        const char* text;
        const char* pattern;
        std::optional<CivilDateTime> civil;
    };
    // Text and pattern must both be used up: a missing day or a trailing word fails. A field the
    // pattern doesn't mention takes a default, so "%Y-%m" gives the first of the month and a
    // pattern with time alone gives 1899-12-30.
    const Case cases[] = {
        {"20240305", "%Y%m%d", at(2024, 3, 5)},
        {"05/03/2024 14:30", "%d/%m/%Y %H:%M", at(2024, 3, 5, 14, 30)},
        {"5 marca 24", "%d %B %y", at(2024, 3, 5)},
        {"03:15 PM", "%I:%M %p", at(1899, 12, 30, 15, 15)},
        {"2024-03", "%Y-%m", at(2024, 3, 1)},
        {"2024-03", "%Y-%m-%d", std::nullopt},
        {"2024-02-30", "%Y-%m-%d", std::nullopt},
        {"2024-03-05 extra", "%Y-%m-%d", std::nullopt},
    };
    for (const Case& c : cases) {
        OleDateTime date;
        EXPECT_EQ(date.parseExact(c.text, c.pattern), c.civil.has_value()) << c.text;
        // For the failing rows both sides are empty, so this also checks that civil() returns
        // nothing after a failed parse.
        EXPECT_EQ(date.civil(), c.civil) << c.text;
    }
}

TEST(OleDateTime, ConvertsToAndFromChronoLocalTime)
{
    const local_seconds moment = local_days{2024y / March / 5} + 14h + 30min + 15s;
    const OleDateTime date = OleDateTime::fromLocalTime(moment);
    EXPECT_EQ(date.civil(), at(2024, 3, 5, 14, 30, 15));
    EXPECT_EQ(date.localTime(), moment);
    // Before day zero the conversion must add the fraction forward: 29 December plus six hours,
    // not a day and a quarter back from the 30th.
    EXPECT_EQ(OleDateTime(-1.25).localTime(), local_days{1899y / December / 29} + 6h);
    EXPECT_FALSE(OleDateTime::null().localTime());
    EXPECT_TRUE(OleDateTime::now().isValid());
}
