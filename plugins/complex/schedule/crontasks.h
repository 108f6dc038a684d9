#pragma once
// The scheduled backup tasks in the user's crontab: one line per task, tagged at its end with
// "# qx-zadanie: <task name>", that starts the backup runner with "-fp <parameter file>" every day at
// the task's time. A disabled task keeps its line behind "#wyłączone# ". Lines that are not ours are
// kept as they stand. Task names compare without regard to letter case.

#include "platform/base/hresult.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qx::complex {

struct CronTask {
    std::string name;
    std::filesystem::path runner;
    std::filesystem::path parameters;
    int hour = 16;
    int minute = 0;
    bool enabled = true;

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
    // Replaces the task of the same name; fails (E_FAIL) when there is none.
    void Edit(const CronTask& task);
    // The task's parameter file goes with it. False when there was no such task.
    bool Delete(const std::string& name);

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
