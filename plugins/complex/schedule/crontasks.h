#pragma once
// The scheduled backup tasks in the user's crontab: one line per task, tagged at its end with
// "# qx-zadanie: <task name>" (after the task's comment and creator, when it has them), that starts the backup runner with "-fp <parameter file>" on the task's
// schedule: every day, on chosen days of the week, or on a day of the month, at one time of day. The
// line is the schedule's only store. A disabled task keeps its line behind "#wyłączone# ". Lines that
// are not ours are kept as they stand. Task names compare without regard to letter case.

#include "platform/base/hresult.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qx::complex {

// What cron honours of a schedule: its fields for the days of the month and of the week, and the
// time. A month day that a month lacks (31 in April) skips that month.
struct CronSchedule {
    enum class Kind { daily, weekly, monthly };

    Kind kind = Kind::daily;
    int hour = 16;
    int minute = 0;
    // Weekly: bit 0 Monday … bit 6 Sunday.
    unsigned weekDays = 0;
    // Monthly: 1–31.
    int monthDay = 1;

    bool operator==(const CronSchedule&) const = default;
};

inline constexpr int kDaysInWeek = 7;
// "poniedziałek" … "niedziela", Monday first.
const char* weekDayName(int day);
// The schedule in a sentence for the schedule page: "codziennie o 16:00", …
std::string describeSchedule(const CronSchedule& schedule);
// Why cron cannot run the schedule as given; empty when it can.
std::string scheduleProblem(const CronSchedule& schedule);

// What opening a task that is not there gives: the scheduler finds no file of the task.
inline constexpr HRESULT kTaskNotFound = HRESULT_FROM_WIN32(2);

struct CronTask {
    std::string name;
    std::filesystem::path runner;
    std::filesystem::path parameters;
    CronSchedule schedule;
    bool enabled = true;
    // What the task is and what made it, carried on its line for whoever reads the crontab.
    std::string comment;
    std::string creator;

    bool operator==(const CronTask&) const = default;
};

// The crontab of the user, through the `crontab` program (tests name a program of their own).
class CronTable {
public:
    explicit CronTable(std::filesystem::path crontabProgram = "crontab");

    std::vector<CronTask> Tasks() const;
    std::optional<CronTask> Find(const std::string& name) const;
    // Fails (E_FAIL) when a task of the name exists.
    void Add(const CronTask& task);
    // Replaces the task of the same name; fails (kTaskNotFound) when there is none.
    void Edit(const CronTask& task);
    // The task's parameter file goes with it. Fails (kTaskNotFound) when there is no such task, and
    // (E_UNEXPECTED) when the file cannot be removed, the task being gone then.
    void Delete(const std::string& name);

private:
    std::vector<std::string> Lines() const;
    void Install(const std::vector<std::string>& lines) const;

    std::filesystem::path program_;
};

// The line of a task, and the task of a line (nullopt for a line that is not a task's).
std::string cronLine(const CronTask& task);
std::optional<CronTask> parseCronLine(const std::string& line);

// Whether a cron daemon runs on this machine; without one, tasks are kept but never run.
bool cronDaemonRunning();
// The Polish warning when none runs.
std::string cronDaemonMissingMessage();

} // namespace qx::complex
