#pragma once
// The programs a test's program starts end with the test, however it ends: it returns, an assertion
// ends it, it ends itself with _Exit, a signal or a kill ends it. Every process started after the
// guard is made carries the test's mark in its environment (grandchildren and programs that leave
// the process group too); a guard process waits for the test's end and then ends every process that
// carries the mark.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qx::frame::testing {

// The processes whose environment holds `entry` ("NAME=value"), this one left out, as the process
// folder (/proc) shows them; `undecided` when one of them could not be told yet.
struct MarkedProcesses {
    std::vector<pid_t> pids;
    bool undecided = false;
};
MarkedProcesses processesCarrying(const std::string& entry, const std::filesystem::path& processes);

class StartedProcessesGuard {
public:
    // `variable` is set to a mark of this run in the environment; the processes started after this
    // inherit it. Made early: the guard is a forked copy of the test, which a lock held by another
    // thread at that moment would stop.
    explicit StartedProcessesGuard(const char* variable);
    // Ends the marked processes, returns once they are gone, and takes the mark away.
    ~StartedProcessesGuard();
    StartedProcessesGuard(const StartedProcessesGuard&) = delete;
    StartedProcessesGuard& operator=(const StartedProcessesGuard&) = delete;

private:
    std::string variable_;
    int lifeline_ = -1; // the only writing end of the pipe the guard reads: closed, the guard acts
    int done_ = -1;     // the reading end of a pipe only the guard writes to: at its end, the guard is gone
};

} // namespace qx::frame::testing
