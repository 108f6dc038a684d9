#pragma once
// The occurrences of the office's tasks in a period: a monthly task once in every month of its own
// validity that lies in the period, on its day of the month (the month's last day when the month is
// shorter), a one-off task once on its due date; each once per client.

#include "platform/ado/connection.h"
#include "platform/com/oledatetime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qx::entara {

enum TaskType : long { ttMonthly = 0, ttOneOff = 1 };

// One row of the list query: a task with one of its clients (kNoneId for a task without clients).
struct TaskRow {
    std::int32_t taskId = 0;
    std::string title;
    com::OleDateTime deadline;
    long type = ttMonthly;
    com::OleDateTime validFrom = com::OleDateTime::null();
    com::OleDateTime validTo = com::OleDateTime::null();
    std::int32_t clientId = 0;
    std::string client, author, performer, process, processState;
};

struct TaskOccurrence {
    const TaskRow* task;
    com::OleDateTime due;
    bool done;
};

// Whether the occurrence of (task, client, year, month) is done.
using TaskDoneLookup = std::function<bool(std::int32_t task, std::int32_t client, int year, int month)>;

using TaskOccurrenceSink = std::function<void(const TaskOccurrence&)>;

// `stateChoice`: kAnyId every occurrence, 1 the done ones, anything else those not done.
// Each occurrence goes to `out` as soon as its done flag is known, so a lookup that throws leaves
// those before it given.
void forEachTaskOccurrence(const std::vector<TaskRow>& rows, const com::OleDateTime& from,
                           const com::OleDateTime& to, long stateChoice, const TaskDoneLookup& isDone,
                           const TaskOccurrenceSink& out);
std::vector<TaskOccurrence> taskOccurrences(const std::vector<TaskRow>& rows, const com::OleDateTime& from,
                                            const com::OleDateTime& to, long stateChoice,
                                            const TaskDoneLookup& isDone);

// What the list query selects. Performer and client: kNoneId or kAnyId for every one. A user who may
// not see every client (`restrictToUser` not kNoneId) sees the rows of his clients, of nobody's
// clients and of tasks without clients.
struct TaskListQuery {
    com::OleDateTime from, to;
    long performer;
    long client;
    std::int32_t restrictToUser;
};
std::vector<TaskRow> readTaskRows(const std::shared_ptr<ado::Connection>& connection, const TaskListQuery& query);

} // namespace qx::entara
