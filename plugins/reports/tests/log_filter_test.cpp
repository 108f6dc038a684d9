// The operation log's filter: its condition, its preset periods and its stored state.

#include "plugins/reports/log/logfilter.h"
#include "plugins/reports/tests/vantel_test_support.h"

#include <gtest/gtest.h>

namespace qx::vantel {
namespace {

using com::OleDateTime;

// Writes a date to the second in the invariant locale, so the expected texts do not depend on the
// machine's settings. A date that is not valid gives a word instead of being formatted.
std::string moment(const OleDateTime& date)
{
    return date.isValid() ? date.format("%Y-%m-%d %H:%M:%S", com::Locale::invariant()) : "invalid";
}

// Each case pairs a user and a period with the exact SQL. Any user with any period must give an
// empty text, and the two parts are joined by AND only when both are there.
TEST(LogFilter, ConditionOfUserAndPeriod)
{
    const OleDateTime march5(2007, 3, 5, 14, 30, 0);
    struct Case {
        std::int32_t user;
        std::int32_t kind;
        bool validBounds;
        const char* where;
    } cases[] = {
        {kAnyUser, kPeriodAny, true, ""},
        {kNoUser, kPeriodAny, true, "qrp_IdUzytkownik IS NULL"},
        {7, kPeriodAny, true, "qrp_IdUzytkownik=7"},
        {7, kPeriodToday, true,
         "qrp_IdUzytkownik=7 AND qrp_Data BETWEEN CAST('2007-03-05 00:00:00' AS timestamp) AND "
         "CAST('2007-03-05 23:59:59' AS timestamp)"},
        {kAnyUser, kPeriodMonth, true,
         "qrp_Data BETWEEN CAST('2007-03-01 00:00:00' AS timestamp) AND CAST('2007-03-31 23:59:59' AS timestamp)"},
        {kNoUser, kPeriodRange, false, "qrp_IdUzytkownik IS NULL AND qrp_Data BETWEEN NULL AND NULL"},
    };
    for (const Case& c : cases) {
        LogFilterState state = LogFilterState::initial(march5);
        state.user = c.user;
        state.kind = c.kind;
        state.computePresetBounds(march5);
        // Comes after computePresetBounds, so that nothing overwrites the spoilt bounds. One is
        // invalid and the other null, and both must be written as NULL; a BETWEEN over NULLs
        // selects no row.
        if (!c.validBounds) {
            state.from.setStatus(com::ValueStatus::invalid);
            state.to = OleDateTime::null();
        }
        EXPECT_EQ(state.where(), c.where) << c.user << "/" << c.kind;
    }
}

// The moments are chosen at the edges: a Sunday evening, a Monday at midnight, a February of 29
// days, the last hour of a year. May 15 lies in the second quarter, hence April 1 to June 30.
TEST(LogFilter, PresetsCoverTheirPeriodAroundToday)
{
    struct Case {
        OleDateTime now;
        std::int32_t kind;
        const char* from;
        const char* to;
    } cases[] = {
        {OleDateTime(2007, 3, 5, 9, 0, 0), kPeriodToday, "2007-03-05 00:00:00", "2007-03-05 23:59:59"},
        // A Sunday belongs to the week that began on the Monday before.
        {OleDateTime(2008, 3, 9, 22, 0, 0), kPeriodWeek, "2008-03-03 00:00:00", "2008-03-09 23:59:59"},
        {OleDateTime(2008, 3, 3, 0, 0, 0), kPeriodWeek, "2008-03-03 00:00:00", "2008-03-09 23:59:59"},
        {OleDateTime(2008, 2, 10, 0, 0, 0), kPeriodMonth, "2008-02-01 00:00:00", "2008-02-29 23:59:59"},
        {OleDateTime(2008, 5, 15, 0, 0, 0), kPeriodQuarter, "2008-04-01 00:00:00", "2008-06-30 23:59:59"},
        {OleDateTime(2008, 12, 31, 23, 0, 0), kPeriodYear, "2008-01-01 00:00:00", "2008-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        LogFilterState state;
        state.kind = c.kind;
        state.computePresetBounds(c.now);
        EXPECT_EQ(moment(state.from), c.from) << c.kind;
        EXPECT_EQ(moment(state.to), c.to) << c.kind;
    }
}

TEST(LogFilter, AChosenMonthOrRangeIsShownByItsDates)
{
    LogFilterState state;
    state.kind = kPeriodChosenMonth;
    state.setChosenMonth(2008, 2);
    EXPECT_EQ(moment(state.from), "2008-02-01 00:00:00");
    EXPECT_EQ(moment(state.to), "2008-02-29 23:59:59");
    EXPECT_EQ(state.periodText("dowolny miesiąc"), "luty 2008");

    state.kind = kPeriodRange;
    // The end is given as the midnight that begins February 3; setRange must move it to 23:59:59
    // so that the whole last day counts.
    state.setRange(OleDateTime(2008, 1, 5), OleDateTime(2008, 2, 3));
    EXPECT_EQ(moment(state.to), "2008-02-03 23:59:59");
    EXPECT_EQ(state.periodText("dowolny okres"), "od 2008-01-05 do 2008-02-03");

    // The bounds are still those of the range, yet a preset is shown by the caption passed in, not
    // by dates.
    state.kind = kPeriodWeek;
    EXPECT_EQ(state.periodText("bieżący tydzień"), "bieżący tydzień");
}

TEST(LogFilter, StoredStateKeepsChosenDatesAndRenewsPresets)
{
    LogFilterState range;
    range.user = 7;
    range.kind = kPeriodRange;
    range.setRange(OleDateTime(2008, 1, 5), OleDateTime(2008, 2, 3));
    const auto bytes = range.save();
    // user, kind, then each bound as an 8-byte date and its 4-byte status, little-endian.
    EXPECT_EQ(bytes[0], 7);
    // 18 is the stored number of kPeriodRange. The layout is 4 + 4 + 12 + 12 = 32 bytes, so the
    // kind starts at byte 4 and the status of the first bound fills bytes 16 to 19, where 0 means
    // valid.
    EXPECT_EQ(bytes[4], 18);
    EXPECT_EQ(bytes[16] | bytes[17] | bytes[18] | bytes[19], 0);
    const auto back = LogFilterState::load(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->user, 7);
    EXPECT_EQ(back->kind, kPeriodRange);
    EXPECT_EQ(back->from, range.from);
    EXPECT_EQ(back->to, range.to);

    LogFilterState month;
    month.user = kNoUser;
    month.kind = kPeriodMonth;
    month.computePresetBounds(OleDateTime(2008, 1, 20));
    month.to.setStatus(com::ValueStatus::null);
    // The temporary returned by save() lives to the end of this expression, so the pointer holds
    // for as long as load runs.
    auto loaded = LogFilterState::load(month.save().data(), 32);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->user, kNoUser);
    EXPECT_EQ(loaded->to.status(), com::ValueStatus::null);
    // Loading keeps the stored bounds, null status included; computing the presets again moves the
    // month from January to the February of the new date.
    loaded->computePresetBounds(OleDateTime(2008, 2, 2));
    EXPECT_EQ(moment(loaded->from), "2008-02-01 00:00:00");
    EXPECT_EQ(moment(loaded->to), "2008-02-29 23:59:59");

    // One byte short of the full 32 must be refused.
    EXPECT_FALSE(LogFilterState::load(bytes.data(), 31));
}

TEST(LogFilter, TheConditionSelectsTheOperationsOnTheServer)
{
    testing::OfficeFixture db;
    // The rows lie one second to either side of February's bounds: A and C on the last and first
    // second inside, B and D just outside.
    db.exec("INSERT INTO qrp_Raport (qrp_Operacja, qrp_Data, qrp_IdUzytkownik) VALUES "
            "('A', '2008-02-29 23:59:59', 7), ('B', '2008-03-01 00:00:00', 7), ('C', '2008-02-01 00:00:00', NULL),"
            "('D', '2008-01-31 23:59:59', NULL)");
    LogFilterState state;
    state.kind = kPeriodChosenMonth;
    state.setChosenMonth(2008, 2);
    // The state is captured by reference, so each call uses its current user and period. An empty
    // condition becomes "true", since WHERE needs an expression.
    const auto names = [&] {
        return db.query("SELECT qrp_Operacja FROM qrp_Raport WHERE " + (state.where().empty() ? "true" : state.where()) +
                        " ORDER BY qrp_Operacja");
    };
    EXPECT_EQ(names(), "A\nC\n");
    state.user = kNoUser;
    EXPECT_EQ(names(), "C\n");
    state.kind = kPeriodAny;
    EXPECT_EQ(names(), "C\nD\n");
}

} // namespace
} // namespace qx::vantel
