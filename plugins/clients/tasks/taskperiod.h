#pragma once
// The period of the tasks list: its presets computed from a given moment, the month items of the
// working year, the filter's state with its choice of period, and that state as the run of raw
// little-endian values kept in the view's configuration.

#include "platform/com/oledatetime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qx::entara {

enum TaskPeriodCode : long {
    tpToday = 11,
    tpWeek = 12,
    tpMonth = 13,
    tpQuarter = 14,
    tpYear = 15,
    tpNextSevenDays = 16,
    tpAnyPeriod = 18,
    tpAnyMonth = 20,
};

// A month item's code: month × 65536 + year.
long monthItemCode(int month, int year);
bool isMonthItem(long code);

struct TaskPeriod {
    com::OleDateTime from;
    com::OleDateTime to;
};

// The whole month, from its first day at 00:00 to its last at 23:59:59.
TaskPeriod monthPeriod(int year, int month);
// The preset of a code (11 … 16, or a month item) as seen at `now`; nullopt for any other code.
std::optional<TaskPeriod> presetPeriod(long code, const com::OleDateTime& now);

// The entries of the period list for a working year, in order: text and code (0 for a separator).
struct TaskPeriodEntry {
    std::string text;
    long code;
};
std::vector<TaskPeriodEntry> taskPeriodEntries(int workingYear);

// Choices of the any-month and any-period dialogs: nullopt when the user cancelled.
struct TaskPeriodDialogs {
    std::function<std::optional<TaskPeriod>(const TaskPeriod& current)> anyMonth;
    std::function<std::optional<TaskPeriod>(const TaskPeriod& current)> anyPeriod;
};

// What the tasks list is filtered by. Performer and client: kNoneId or kAnyId for every one; state:
// kAnyId any, 1 done, 0 not done.
struct TaskFilterState {
    long performer;
    long periodCode = tpToday;
    com::OleDateTime from;
    com::OleDateTime to;
    long state;
    long client;
    int workingYear;

    // Today, every state, every client, the given performer.
    static TaskFilterState initial(long performer, int workingYear, const com::OleDateTime& now);

    // The user chose the entry of `code`. A refused choice (a separator, a cancelled dialog) keeps
    // code, dates and text as they were. Answers whether the choice was taken.
    bool choosePeriod(long code, const com::OleDateTime& now, const TaskPeriodDialogs& dialogs);
    // The text shown for the chosen period.
    std::string periodText() const;
    // A month item of another year becomes "dowolny miesiąc" with its dates kept.
    void setWorkingYear(int year);

    // Performer, period code, from and to (each its 8-byte value and 4-byte status), state, and the
    // client only when the client choice is shown.
    std::vector<std::uint8_t> save(bool clientShown) const;
    // Reads what the bytes hold; values past their end stay. A month item that does not lie in the
    // working year moves to the same month of it.
    void load(std::span<const std::uint8_t> bytes, bool clientShown);
};

} // namespace qx::entara
