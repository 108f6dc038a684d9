#pragma once
// What the three stages of an archive job share besides their queues: the stop flag, the first
// failure, bounded waits, and the driver that runs the stages and reports progress.

#include "login/archive/archive_messages.h"
#include "login/archive/job_control.h"

#include "platform/base/error.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace qx::archive {

// Thrown at a stop check; every stage catches it and leaves through its stop path.
struct JobStopped {};

using ProgressCallback = std::function<void(int percent)>;

class JobState {
public:
    explicit JobState(JobControl& control) : control_(control) {}

    JobControl& Control() { return control_; }
    void CheckStop() const
    {
        if (control_.StopRequested())
            throw JobStopped();
    }
    // Keeps the first failure and stops the job.
    void Fail(qx::base::Error error);
    // Inside a stage's catch-all: records what was thrown (a stop check records nothing) and stops.
    void FailWithCurrentException();
    // Sleeps for the pause unless the job stops first; false when it stopped.
    bool Pause(std::chrono::milliseconds pause) const;

    // Runs the stages on threads of their own and waits for them, calling poll at every interval on
    // the caller's thread. Throws the job's failure, or the abort, once all stages have ended.
    void Run(const std::function<void()> (&stages)[3], std::chrono::milliseconds interval,
             const std::function<void()>& poll);

private:
    JobControl& control_;
    std::mutex failureLock_;
    std::optional<qx::base::Error> failure_;
};

} // namespace qx::archive
