// The tasks filter's period: presets at a given moment, month items, refused choices, a new working
// year, and the state kept in the view configuration.

#include "plugins/clients/common/helpers.h"
#include "plugins/clients/tasks/taskperiod.h"

#include <gtest/gtest.h>

namespace qx::entara {
namespace {

using com::OleDateTime;

// Writes both ends of a period to the second, so a mismatch shows at once whether a day is covered
// whole. The first tests give fixed moments, codes and a working year to free functions; the
// fixture's tests share one filter state for performer 2 and working year 2024, and drive it by
// choosing periods, changing the year, saving and loading. The moment is handed in with the calls,
// so no expected date depends on the clock. The saved bytes also serve to compare two whole
// states.
std::string span(const TaskPeriod& period)
{
    return period.from.format("%Y-%m-%d %H:%M:%S") + " - " + period.to.format("%Y-%m-%d %H:%M:%S");
}

TEST(TaskPeriodPresets, SpanWholeDaysAroundTheMoment)
{
    // A Sunday afternoon: the expected week runs from Monday 13 May to this very day, so a week
    // counted from Sunday would fail, and 14:30 shows that the time of day is dropped.
    const OleDateTime sunday(2024, 5, 19, 14, 30);
    const struct {
        long code;
        const char* expected;
    } cases[] = {
        {tpToday, "2024-05-19 00:00:00 - 2024-05-19 23:59:59"},
        {tpWeek, "2024-05-13 00:00:00 - 2024-05-19 23:59:59"},
        {tpMonth, "2024-05-01 00:00:00 - 2024-05-31 23:59:59"},
        {tpQuarter, "2024-04-01 00:00:00 - 2024-06-30 23:59:59"},
        {tpYear, "2024-01-01 00:00:00 - 2024-12-31 23:59:59"},
        {tpNextSevenDays, "2024-05-19 00:00:00 - 2024-05-25 23:59:59"},
        // A month item covers its last day whole, as "bieżący miesiąc" does.
        {monthItemCode(2, 2024), "2024-02-01 00:00:00 - 2024-02-29 23:59:59"},
    };
    for (const auto& c : cases) {
        const auto period = presetPeriod(c.code, sunday);
        ASSERT_TRUE(period) << c.code;
        EXPECT_EQ(span(*period), c.expected) << c.code;
    }
    // Codes without a span of their own give an empty result. A month item is the month times
    // 65536 plus the year, so 0xD0000 + 2024 would be month 13.
    EXPECT_FALSE(presetPeriod(0, sunday));
    EXPECT_FALSE(presetPeriod(tpAnyMonth, sunday));
    EXPECT_FALSE(presetPeriod(0xD0000 + 2024, sunday));
}

TEST(TaskPeriodEntries, ListThePresetsAndTheWorkingYearsMonths)
{
    const auto entries = taskPeriodEntries(2006);
    // Six entries come first, the twelve months take 6 to 17 (May is 6 + 4 = 10), and code 0
    // stands at 18. The size is asserted because the lines below index the list.
    ASSERT_EQ(entries.size(), 23u);
    EXPECT_EQ(entries[6].text, "Styczeń 2006");
    EXPECT_EQ(entries[6].code, 65536 + 2006);
    EXPECT_EQ(entries[10].text, "Maj 2006");
    EXPECT_EQ(entries[17].text, "Grudzień 2006");
    EXPECT_EQ(entries[18].code, 0);
    EXPECT_EQ(entries[21].text, "dowolny miesiąc");
}

class TaskFilter : public testing::Test {
protected:
    // Must stay above filter_: members are initialised in the order of declaration, and filter_
    // reads now_.
    const OleDateTime now_{2024, 5, 14, 10, 0};
    TaskFilterState filter_ = TaskFilterState::initial(2, 2024, now_);
};

TEST_F(TaskFilter, ARefusedChoiceKeepsCodeDatesAndText)
{
    ASSERT_TRUE(filter_.choosePeriod(tpMonth, now_, {}));
    // One comparison of the saved bytes covers code and dates together.
    const auto before = filter_.save(true);
    EXPECT_FALSE(filter_.choosePeriod(0, now_, {}));
    // An empty optional from a dialog means that the user chose nothing; the state must then stay
    // as the preset left it.
    TaskPeriodDialogs cancelled{[](const TaskPeriod&) { return std::optional<TaskPeriod>(); },
                                [](const TaskPeriod&) { return std::optional<TaskPeriod>(); }};
    EXPECT_FALSE(filter_.choosePeriod(tpAnyMonth, now_, cancelled));
    EXPECT_FALSE(filter_.choosePeriod(tpAnyPeriod, now_, cancelled));
    EXPECT_EQ(filter_.save(true), before);
    EXPECT_EQ(filter_.periodText(), "bieżący miesiąc");

    TaskPeriodDialogs chosen{[](const TaskPeriod&) { return std::optional(monthPeriod(2023, 11)); },
                             [](const TaskPeriod&) {
                                 return std::optional(TaskPeriod{OleDateTime(2024, 1, 2), OleDateTime(2024, 3, 4)});
                             }};
    ASSERT_TRUE(filter_.choosePeriod(tpAnyMonth, now_, chosen));
    // The words come from the dates the dialog returned, not from the entry's own "dowolny
    // miesiąc".
    EXPECT_EQ(filter_.periodText(), "Listopad 2023");
    ASSERT_TRUE(filter_.choosePeriod(tpAnyPeriod, now_, chosen));
    EXPECT_EQ(filter_.periodText(), "od 2024-01-02 do 2024-03-04");
}

TEST_F(TaskFilter, ANewWorkingYearTurnsAnOldMonthItemIntoAnyMonth)
{
    ASSERT_TRUE(filter_.choosePeriod(monthItemCode(3, 2024), now_, {}));
    filter_.setWorkingYear(2025);
    // March 2024 has no item in the list of 2025, so only the code changes; the dates, and the
    // text made from them, stay.
    EXPECT_EQ(filter_.periodCode, tpAnyMonth);
    EXPECT_EQ(span({filter_.from, filter_.to}), "2024-03-01 00:00:00 - 2024-03-31 23:59:59");
    EXPECT_EQ(filter_.periodText(), "Marzec 2024");
}

TEST_F(TaskFilter, StateRoundTripsThroughFortyBytes)
{
    filter_.client = 7;
    filter_.state = 1;
    ASSERT_TRUE(filter_.choosePeriod(tpQuarter, now_, {}));
    const auto bytes = filter_.save(true);
    ASSERT_EQ(bytes.size(), 40u);
    // The flag adds four bytes, so load is given the same flag as the save it reads.
    EXPECT_EQ(filter_.save(false).size(), 36u);
    // Performer 2, then the code 14, little-endian.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<std::uint8_t>{2, 0, 0, 0, 14, 0, 0, 0}));

    // Starts from another performer and another moment, so equal bytes can only come from load.
    auto loaded = TaskFilterState::initial(kNoneId, 2024, OleDateTime(2020, 1, 1));
    loaded.load(bytes, true);
    EXPECT_EQ(loaded.save(true), bytes);
    EXPECT_EQ(loaded.client, 7);

    // A null date keeps its status.
    filter_.to = OleDateTime::null();
    auto withNull = TaskFilterState::initial(kNoneId, 2024, now_);
    withNull.load(filter_.save(true), true);
    EXPECT_EQ(withNull.to.status(), com::ValueStatus::null);

    // A stream that ends early leaves the values past its end.
    auto shortRead = TaskFilterState::initial(kNoneId, 2024, now_);
    shortRead.load(std::span(bytes).first(8), true);
    // Eight bytes hold just the performer and the code. The saved state was 1, so kAnyId below is
    // the initial value, left alone.
    EXPECT_EQ(shortRead.performer, 2);
    EXPECT_EQ(shortRead.periodCode, tpQuarter);
    EXPECT_EQ(shortRead.state, kAnyId);
}

TEST_F(TaskFilter, ASavedMonthItemOfAnEarlierYearMovesToTheWorkingYear)
{
    auto old = TaskFilterState::initial(2, 2022, now_);
    ASSERT_TRUE(old.choosePeriod(monthItemCode(2, 2022), now_, {}));
    filter_.load(old.save(true), true);
    // Unlike setWorkingYear, load keeps the month and replaces the year. The dates are worked out
    // anew: February 2022 ends on the 28th, February 2024 on the 29th.
    EXPECT_EQ(filter_.periodCode, monthItemCode(2, 2024));
    EXPECT_EQ(span({filter_.from, filter_.to}), "2024-02-01 00:00:00 - 2024-02-29 23:59:59");

    // Any period keeps its dates whatever the year.
    TaskPeriodDialogs dialogs{{}, [](const TaskPeriod&) {
                                  return std::optional(TaskPeriod{OleDateTime(2021, 1, 2), OleDateTime(2021, 3, 4)});
                              }};
    ASSERT_TRUE(old.choosePeriod(tpAnyPeriod, now_, dialogs));
    filter_.load(old.save(true), true);
    EXPECT_EQ(filter_.periodCode, tpAnyPeriod);
    EXPECT_EQ(filter_.periodText(), "od 2021-01-02 do 2021-03-04");
}

} // namespace
} // namespace qx::entara
