/*
 * Checks date arithmetic on OLE day counts, conversions from and to other date formats, and
 * periods built from such dates. Expected days are either written out or computed with <chrono>,
 * so the class is not tested against itself. The Add methods change the object they are called on
 * and return it, which is why most cases start from a fresh value. Null and invalid are separate
 * states beside the day count, and many cases concern how they pass through steps, comparisons and
 * text.
 */
#include "controls/cells/dateprotocol.h"
#include "controls/views/veldatetime.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace qx::controls;
using qx::com::OleDateTime;
using qx::com::ValueStatus;

namespace {

struct Ymd {
    int y, m, d;
};

CVelOleDateTime date(Ymd day, int hour = 0, int minute = 0)
{
    return CVelOleDateTime(day.y, day.m, day.d, hour, minute, 0);
}

::testing::AssertionResult isDay(const OleDateTime& value, Ymd day)
{
    // Midnight is required too, so each use also proves that no time of day is left over.
    if (value.isValid() && value.year() == day.y && value.month() == day.m && value.day() == day.d && value.hour() == 0 &&
        value.minute() == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << value.format("%Y-%m-%d %H:%M") << " is not " << day.y << "-" << day.m << "-" << day.d;
}

// Day counts from <chrono>, independent of the OLE arithmetic under test.
double chronoDays(Ymd day)
{
    using namespace std::chrono;
    // Day 0 of the OLE count is 1899-12-30, so subtracting it gives the same number that value()
    // holds; earlier days come out negative.
    const sys_days d = year(day.y) / month(static_cast<unsigned>(day.m)) / static_cast<unsigned>(day.d);
    return static_cast<double>((d - sys_days(1899y / December / 30)).count());
}

} // namespace

TEST(CVelOleDateTime, AddMonthsKeepsMonthEndsAndFallsToTheLastDay)
{
    // A month end stays a month end (30 April to 31 May), and a day the target month lacks becomes
    // its last day (30 January to 28 February). 28 February 2004 is not a month end, so it goes to
    // 28 March. The larger steps cross year borders both ways: 25 months back from January 2006 is
    // December 2003.
    const struct {
        Ymd from;
        int months;
        Ymd to;
    } cases[] = {
        {{2005, 1, 31}, 1, {2005, 2, 28}},  {{2004, 1, 31}, 1, {2004, 2, 29}},  {{2005, 1, 30}, 1, {2005, 2, 28}},
        {{2006, 4, 30}, 1, {2006, 5, 31}},  {{2005, 2, 28}, 1, {2005, 3, 31}},  {{2004, 2, 28}, 1, {2004, 3, 28}},
        {{2004, 2, 29}, 1, {2004, 3, 31}},  {{2006, 3, 31}, -1, {2006, 2, 28}}, {{2006, 1, 15}, -1, {2005, 12, 15}},
        {{2006, 5, 15}, 20, {2008, 1, 15}}, {{2006, 3, 31}, 1, {2006, 4, 30}},  {{2006, 1, 15}, 23, {2007, 12, 15}},
        {{2006, 12, 15}, -12, {2005, 12, 15}}, {{2006, 1, 15}, -13, {2004, 12, 15}}, {{2006, 1, 15}, -1 - 24, {2003, 12, 15}},
    };
    for (const auto& c : cases) {
        CVelOleDateTime value = date(c.from);
        EXPECT_TRUE(isDay(value.AddMonths(c.months), c.to)) << c.from.y << "-" << c.from.m << "-" << c.from.d << " + " << c.months;
    }
}

TEST(CVelOleDateTime, AddMonthsDropsTheTimeAndFollowsAReferenceDay)
{
    CVelOleDateTime morning = date({2006, 3, 15}, 10, 30);
    // Copied before the month step below, because that step changes morning itself and clears its
    // time.
    CVelOleDateTime day = morning;
    EXPECT_TRUE(isDay(morning.AddMonths(1), {2006, 4, 15}));
    day.AddDays(1);
    EXPECT_EQ(day.format("%Y-%m-%d %H:%M"), "2006-03-16 10:30");
    CVelOleDateTime same = date({2006, 3, 15}, 10, 30);
    // A step of zero months leaves the value untouched, time included, unlike any other month step
    // tested here.
    same.AddMonths(0);
    EXPECT_EQ(same.hour(), 10);

    // The optional reference supplies the day of the month in place of the value's own 10th. A
    // month-end reference selects the last day; the 30th doesn't exist in February, so it also
    // falls to the 28th or 29th.
    const CVelOleDateTime monthEnd = date({2006, 3, 31});
    const CVelOleDateTime notEnd = date({2006, 3, 30});
    const CVelOleDateTime leapNotEnd = date({2004, 3, 30});
    EXPECT_TRUE(isDay(date({2006, 1, 10}).AddMonths(1, &monthEnd), {2006, 2, 28}));
    EXPECT_TRUE(isDay(date({2004, 1, 10}).AddMonths(1, &monthEnd), {2004, 2, 29}));
    EXPECT_TRUE(isDay(date({2006, 1, 10}).AddMonths(1, &notEnd), {2006, 2, 28}));
    EXPECT_TRUE(isDay(date({2004, 1, 10}).AddMonths(1, &leapNotEnd), {2004, 2, 29}));
}

TEST(CVelOleDateTime, AddYearsWeeksAndDaysAgainstChrono)
{
    // 29 February falls to the 28th in a common year and is kept when the target is a leap year
    // again.
    EXPECT_TRUE(isDay(date({2004, 2, 29}).AddYears(1), {2005, 2, 28}));
    EXPECT_TRUE(isDay(date({2004, 2, 29}).AddYears(4), {2008, 2, 29}));
    CVelOleDateTime weeks = date({2006, 5, 8});
    weeks.AddWeeks(-3);
    EXPECT_EQ(weeks.value(), chronoDays({2006, 4, 17}));
    // The starting days include day 0 of the count and one in 1850, whose count is negative before
    // and after the 400 days are added.
    for (const Ymd d : {Ymd{1899, 12, 30}, Ymd{1900, 3, 1}, Ymd{2006, 5, 10}, Ymd{2004, 2, 29}, Ymd{1850, 6, 1}}) {
        CVelOleDateTime value = date(d);
        value.AddDays(400);
        using namespace std::chrono;
        const sys_days expected = sys_days(year(d.y) / month(static_cast<unsigned>(d.m)) / static_cast<unsigned>(d.d)) + days(400);
        const year_month_day ymd(expected);
        EXPECT_TRUE(isDay(value, {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))}));
    }
    EXPECT_EQ(date({2006, 5, 10}).value(), chronoDays({2006, 5, 10}));
}

TEST(CVelOleDateTime, StepsLeaveNullAndInvalidValuesAlone)
{
    for (const ValueStatus status : {ValueStatus::null, ValueStatus::invalid}) {
        CVelOleDateTime value(38847.0);
        // The status is set after construction, so the object still holds 38847 while marked null
        // or invalid. The steps must leave both the number and the status alone.
        value.setStatus(status);
        value.AddDays(3);
        value.AddWeeks(1);
        value.AddMonths(2);
        value.AddYears(1);
        EXPECT_EQ(value.value(), 38847.0);
        EXPECT_EQ(value.status(), status);
    }
}

TEST(CVelOleDateTime, SameDateMakeDateOnlyAndVariants)
{
    EXPECT_TRUE(CVelOleDateTime::IsSameDate(date({2006, 5, 5}, 8, 0), date({2006, 5, 5}, 23, 59)));
    EXPECT_FALSE(date({2006, 5, 5}).IsSameDate(date({2006, 5, 6})));
    CVelOleDateTime null;
    null.setStatus(ValueStatus::null);
    CVelOleDateTime invalid;
    invalid.setStatus(ValueStatus::invalid);
    // Two values without a usable date count as the same date even when one is null and the other
    // invalid; a null never matches a real day.
    EXPECT_TRUE(null.IsSameDate(invalid));
    EXPECT_FALSE(null.IsSameDate(date({2006, 5, 5})));

    // In negative OLE dates the whole part is the day and the fraction still counts forward from
    // midnight, so -1.25 is 06:00 on day -1. Dropping the time must truncate towards zero;
    // rounding down would give -2, the day before.
    CVelOleDateTime early(-1.25);
    early.MakeDateOnly();
    EXPECT_EQ(early.value(), -1.0);

    EXPECT_EQ(null.GetVariant().vt(), VT_NULL);
    EXPECT_EQ(date({2006, 5, 10}).GetVariant().get<VT_DATE>(), 38847.0);
    CVelOleDateTime fromText = date({2006, 5, 10});
    // SetVariant does not parse text: the value becomes null but keeps its old day count. The
    // constructor further down does parse the same string.
    fromText.SetVariant(qx::com::Variant("2006-05-10"));
    EXPECT_EQ(fromText.status(), ValueStatus::null);
    EXPECT_EQ(fromText.value(), 38847.0) << "the day count stays";
    fromText.SetVariant(qx::com::Variant::make<VT_DATE>(38046.0));
    EXPECT_TRUE(isDay(fromText, {2004, 2, 29}));
    EXPECT_FALSE(CVelOleDateTime(qx::com::Variant("nie data")).isValid());
    EXPECT_TRUE(isDay(CVelOleDateTime(qx::com::Variant("2006-05-10")), {2006, 5, 10}));
}

TEST(CVelOleDateTime, ConstructorsRefuseDaysThatDoNotExist)
{
    EXPECT_FALSE(CVelOleDateTime(2006, 2, 30, 0, 0, 0).isValid());
    SYSTEMTIME st{};
    st.wYear = 2006;
    st.wMonth = 2;
    // 2006 is not a leap year, so 29 February is refused while the 28th is accepted below.
    st.wDay = 29;
    EXPECT_EQ(CVelOleDateTime(st).status(), ValueStatus::invalid);
    st.wDay = 28;
    EXPECT_TRUE(isDay(CVelOleDateTime(st), {2006, 2, 28}));
    // 2006-05-10 12:30:00 as an MS-DOS date and time.
    const std::uint16_t dosDate = static_cast<std::uint16_t>(((2006 - 1980) << 9) | (5 << 5) | 10);
    // Hours start at bit 11 and minutes at bit 5. The low five bits hold seconds in units of two
    // and stay zero here.
    const std::uint16_t dosTime = static_cast<std::uint16_t>((12 << 11) | (30 << 5));
    EXPECT_EQ(CVelOleDateTime(dosDate, dosTime).format("%Y-%m-%d %H:%M"), "2006-05-10 12:30");
    // Month 13 fits in the four month bits but is no real month, so unpacking alone is not enough
    // and the date must be checked.
    EXPECT_FALSE(CVelOleDateTime(static_cast<std::uint16_t>((26 << 9) | (13 << 5) | 1), std::uint16_t(0)).isValid());
    // 2006-05-10 00:00 as 100-ns ticks since 1601.
    const std::uint64_t ticks = static_cast<std::uint64_t>(chronoDays({2006, 5, 10}) + 109205.0) * 864000000000ULL;
    // The count is 38847 + 109205 = 148052 days since 1601, times the ticks in a day. FILETIME
    // takes the low 32 bits first, then the high 32 bits.
    const FILETIME ft{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
    EXPECT_TRUE(isDay(CVelOleDateTime(ft), {2006, 5, 10}));
}

TEST(CVelOleDateTimePeriod, EqualityAndText)
{
    CVelOleDateTime null;
    null.setStatus(ValueStatus::null);
    CVelOleDateTime invalid;
    invalid.setStatus(ValueStatus::invalid);
    EXPECT_TRUE(CVelOleDateTimePeriod(null, null) == CVelOleDateTimePeriod(null, null));
    const CVelOleDateTimePeriod broken(date({2006, 5, 10}), invalid);
    // An invalid end makes a period unequal to everything, itself included, whereas two null
    // periods compare equal.
    EXPECT_FALSE(broken == broken);
    EXPECT_FALSE(CVelOleDateTimePeriod(date({2006, 5, 10}), null) == CVelOleDateTimePeriod(date({2006, 5, 10}), date({2006, 5, 10})));

    std::string text;
    CVelOleDateTimePeriod(date({2006, 5, 10}), date({2006, 5, 12})).toString(text);
    EXPECT_EQ(text, "10-05-2006 -> 12-05-2006");
    // A period that starts and ends on the same day is written as one date without the arrow.
    CVelOleDateTimePeriod(date({2006, 5, 10}), date({2006, 5, 10})).toString(text);
    EXPECT_EQ(text, "10-05-2006");
    // The string still holds the previous result, so this also shows that toString replaces the
    // text rather than appending to it.
    CVelOleDateTimePeriod(null, null).toString(text);
    EXPECT_EQ(text, "");
    // With a null end the arrow stays and nothing follows it, which keeps an open period distinct
    // from a single day.
    CVelOleDateTimePeriod(date({2006, 5, 10}), null).toString(text);
    EXPECT_EQ(text, "10-05-2006 -> ");

    CVelOleDateTimePeriodList list;
    EXPECT_EQ(list.GetFirstPeriod(), nullptr);
    // AddDay stores a period whose start and end are both that day.
    list.AddDay(date({2006, 5, 3}));
    // The start is later than the end on purpose: the list neither swaps the two dates nor refuses
    // them.
    list.AddPeriod(date({2006, 5, 9}), date({2006, 5, 7}));
    ASSERT_NE(list.GetFirstPeriod(), nullptr);
    EXPECT_TRUE(*list.GetFirstPeriod() == CVelOleDateTimePeriod(date({2006, 5, 3}), date({2006, 5, 3})));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(std::next(list.begin())->m_start == date({2006, 5, 9})) << "periods are kept as given";
}
