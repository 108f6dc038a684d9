#pragma once
// What the three stages of an archive job share besides their queues: the stop flag, the first
// failure, bounded waits, and the driver that runs the stages and reports progress.

#include "login/archive/archive_messages.h"
#include "login/archive/archive_params.h"
#include "login/archive/job_control.h"

#include "platform/base/error.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qx::archive {

// Thrown at a stop check; every stage catches it and leaves through its stop path.
struct JobStopped {};

using ProgressCallback = std::function<void(int percent)>;

class JobState {
public:
    // control, when given, lets the caller abort; it starts afresh with this job.
    JobState(const ArchiveParams& params, JobControl* control);

    const ArchiveParams& params;
    // Progress: the bytes of all files, and those read (compression) or restored (decompression).
    std::atomic<std::uint64_t> totalSize{0};
    std::atomic<std::uint64_t> processed{0};
    // The files a restore wrote; removed when it fails, since they make no verified restore. Kept by
    // the output stage alone. The volumes of a compression are not among them: those written stay
    // after a failure or an abort, and a restore tells them from a whole archive by its last volume.
    std::vector<std::string> createdFiles;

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

    // Runs the stages on threads of their own and waits for them, reporting the percentage done at
    // every interval on the caller's thread. Once all stages have ended it throws the job's failure,
    // or the abort, after removing the files a restore wrote.
    void Run(const std::function<void()> (&stages)[3], std::chrono::milliseconds interval,
             const ProgressCallback& progress);

private:
    void RunStages(const std::function<void()> (&stages)[3], std::chrono::milliseconds interval,
                   const ProgressCallback& progress);

    JobControl ownControl_;
    JobControl& control_;
    std::mutex failureLock_;
    std::optional<qx::base::Error> failure_;
};

} // namespace qx::archive
