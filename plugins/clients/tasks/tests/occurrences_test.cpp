// Occurrences of tasks in a period: monthly days clamped to short months, validity clipping, one-off
// due dates compared with the period's times, one row per client, and the done filter.

#include "plugins/clients/common/helpers.h"
#include "plugins/clients/tasks/occurrences.h"

#include <gtest/gtest.h>

#include <set>

namespace qx::entara {
namespace {

using com::OleDateTime;

// Null validity bounds leave that side open, and kNoneId stands for a task without a client. The
// task id is the same in each row, so rows differing by client look like one task linked to
// several clients.
TaskRow monthly(OleDateTime deadline, OleDateTime validFrom = OleDateTime::null(),
                OleDateTime validTo = OleDateTime::null(), std::int32_t client = kNoneId)
{
    TaskRow row;
    row.taskId = 1;
    row.type = ttMonthly;
    row.deadline = deadline;
    row.validFrom = validFrom;
    row.validTo = validTo;
    row.clientId = client;
    return row;
}

TaskRow oneOff(OleDateTime deadline)
{
    TaskRow row = monthly(deadline);
    row.type = ttOneOff;
    return row;
}

// Writes the occurrences in the order they are returned, each followed by a space: "2024-03-05
// 00:00/8+ " is client 8's occurrence, marked done. The done set is keyed by client, year and
// month; the callback ignores the task id, since the rows built here share one.
std::string dueDates(const std::vector<TaskRow>& rows, OleDateTime from, OleDateTime to, long state = kAnyId,
                     const std::set<std::tuple<int, int, int>>& done = {})
{
    const auto occurrences = taskOccurrences(rows, from, to, state, [&](std::int32_t, std::int32_t client, int y, int m) {
        return done.contains({client, y, m});
    });
    std::string text;
    for (const auto& o : occurrences)
        text += o.due.format("%Y-%m-%d %H:%M") + (o.task->clientId == kNoneId ? "" : "/" + std::to_string(o.task->clientId)) +
                (o.done ? "+" : "") + " ";
    return text;
}

struct OccurrenceCase {
    const char* what;
    std::vector<TaskRow> rows;
    OleDateTime from, to;
    const char* expected;
};

TEST(TaskOccurrences, FollowTheDayOfTheMonthWithinValidityAndPeriod)
{
    // The end of April carries a time so that an occurrence at 09:15 on the 30th lies inside by
    // any comparison. The case ending at midnight shows the difference between the types: with the
    // end at 2024-05-31 00:00, the monthly task due that day at 09:30 is kept, while the one-off
    // task due at the same moment is dropped, so one date is expected from two rows.
    const OleDateTime jan(2024, 1, 1), aprEnd(2024, 4, 30, 23, 59, 59);
    const OccurrenceCase cases[] = {
        {"day 31 clamped, leap year", {monthly(OleDateTime(2024, 1, 31, 9, 15))}, jan, aprEnd,
         "2024-01-31 09:15 2024-02-29 09:15 2024-03-31 09:15 2024-04-30 09:15 "},
        {"day 31 clamped, common year", {monthly(OleDateTime(2023, 1, 31, 8, 0))}, OleDateTime(2023, 2, 1),
         OleDateTime(2023, 3, 1), "2023-02-28 08:00 "},
        {"validity starting after the day moves to the next month",
         {monthly(OleDateTime(2024, 1, 10), OleDateTime(2024, 3, 20))}, jan, aprEnd, "2024-04-10 00:00 "},
        {"validity ending before the day drops that month",
         {monthly(OleDateTime(2024, 1, 10), OleDateTime::null(), OleDateTime(2024, 4, 5))}, jan, aprEnd,
         "2024-01-10 00:00 2024-02-10 00:00 2024-03-10 00:00 "},
        {"December goes on into January", {monthly(OleDateTime(2023, 1, 15))}, OleDateTime(2023, 12, 20),
         OleDateTime(2024, 2, 1), "2024-01-15 00:00 "},
        {"a period ending at midnight keeps the monthly occurrence of that day",
         {monthly(OleDateTime(2024, 1, 31, 9, 30)), oneOff(OleDateTime(2024, 5, 31, 9, 30))}, OleDateTime(2024, 5, 1),
         OleDateTime(2024, 5, 31), "2024-05-31 09:30 "},
        {"a one-off task on its due date", {oneOff(OleDateTime(2024, 5, 14, 9, 30))}, OleDateTime(2024, 5, 1),
         OleDateTime(2024, 5, 31, 23, 59, 59), "2024-05-14 09:30 "},
        {"an invalid period bound gives nothing", {monthly(OleDateTime(2024, 1, 10))}, OleDateTime::null(), aprEnd, ""},
        {"a task without a deadline gives nothing", {monthly(OleDateTime::null())}, jan, aprEnd, ""},
    };
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the case's description tells
    // which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(dueDates(c.rows, c.from, c.to), c.expected) << c.what;
}

// Three clients over two months give six occurrences, ordered by row first and by month within the
// row. Being done belongs to one client in one month: client 8 is done for March but still open
// for April, client 9 the other way round.
TEST(TaskOccurrences, OneRowPerClientEachWithItsOwnDoneFlag)
{
    const OleDateTime deadline(2024, 1, 5);
    const OleDateTime open = OleDateTime::null();
    const std::vector<TaskRow> rows{monthly(deadline, open, open, 7), monthly(deadline, open, open, 8),
                                    monthly(deadline, open, open, 9)};
    const OleDateTime from(2024, 3, 1), to(2024, 4, 30, 23, 59, 59);
    const std::set<std::tuple<int, int, int>> done{{8, 2024, 3}, {9, 2024, 4}};
    EXPECT_EQ(dueDates(rows, from, to, kAnyId, done), "2024-03-05 00:00/7 2024-04-05 00:00/7 2024-03-05 00:00/8+ "
                                                      "2024-04-05 00:00/8 2024-03-05 00:00/9 2024-04-05 00:00/9+ ");
    // State 1 keeps the two done occurrences and state 0 the other four, so together they make up
    // the list for kAnyId. Client 7, with nothing done, is absent from the first and has both
    // months in the second.
    EXPECT_EQ(dueDates(rows, from, to, 1, done), "2024-03-05 00:00/8+ 2024-04-05 00:00/9+ ");
    EXPECT_EQ(dueDates(rows, from, to, 0, done), "2024-03-05 00:00/7 2024-04-05 00:00/7 2024-04-05 00:00/8 "
                                                 "2024-03-05 00:00/9 ");
}

} // namespace
} // namespace qx::entara
