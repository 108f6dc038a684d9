/*
 * Runs the three stages of a job on their own threads and turns whatever goes wrong in them into
 * one exception on the calling thread. A stage's exception passes through
 * FailWithCurrentException, which stops the others through the shared control. Meanwhile the
 * calling thread reports progress and counts the stages that have ended.
 */
#include "login/archive/job_state.h"

#include "login/archive/archive_header.h"
#include "login/archive/file_status.h"

#include <algorithm>
#include <exception>
#include <new>
#include <semaphore>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qx::archive {

JobState::JobState(const ArchiveParams& parameters, JobControl* control)
    : params(parameters), control_(control ? *control : ownControl_)
{
    // A name leading out of the volumes folder would write the volumes elsewhere.
    if (params.archiveName.find('/') != std::string::npos)
        throw ArchiveError(ArchiveMessage::BadPath, EnsureTrailingBackslash(params.volumesFolder) + params.archiveName + VolumeExtension(0));
    // Clears what an earlier job left in the handle, so one handle can't serve two jobs at the
    // same time. A caller's handle is held by reference and must outlive this object.
    control_.Reset();
}

void JobState::Fail(qx::base::Error error)
{
    {
        std::lock_guard guard(failureLock_);
        // The first error wins, since later ones may only follow from the stop. It is stored
        // before Stop, so whoever sees the stop can find its cause.
        if (!failure_)
            failure_.emplace(std::move(error));
    }
    control_.Stop();
}

void JobState::FailWithCurrentException()
{
    try {
        // Rethrows the exception being handled, so this may only be called from within a catch
        // block; elsewhere it would end the program.
        throw;
    } catch (const JobStopped&) {
        control_.Stop();
    } catch (const qx::base::Error& error) {
        Fail(error);
    } catch (const std::bad_alloc&) {
        Fail(qx::base::Error(E_OUTOFMEMORY, "Brak pamięci na archiwizację."));
    } catch (const std::exception& error) {
        Fail(qx::base::Error(E_FAIL, std::string("Błąd archiwizacji: ") + error.what()));
    } catch (...) {
        Fail(qx::base::Error(E_UNEXPECTED, "Nieoczekiwany błąd archiwizacji."));
    }
}

// Sleeps in slices so that a stop is noticed after about 20 ms: a pause of 50 ms becomes 20, 20
// and 10. False means that the job was stopped.
bool JobState::Pause(std::chrono::milliseconds pause) const
{
    constexpr std::chrono::milliseconds slice{20};
    const auto end = std::chrono::steady_clock::now() + pause;
    while (!control_.StopRequested()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(slice, end - now));
    }
    return false;
}

void JobState::Run(const std::function<void()> (&stages)[3], std::chrono::milliseconds interval,
                   const ProgressCallback& progress)
{
    try {
        RunStages(stages, interval, progress);
    } catch (...) {
        // RunStages has joined its threads by now, so no stage is still writing to these files.
        for (const std::string& file : createdFiles)
            ::unlink(file.c_str());
        throw;
    }
}

void JobState::RunStages(const std::function<void()> (&stages)[3], std::chrono::milliseconds interval,
                         const ProgressCallback& progress)
{
    // The stages start together once all threads exist; when one cannot be made, the others start
    // stopped and leave at their first check instead of waiting for a neighbour that never comes.
    std::counting_semaphore<> start(0);
    std::counting_semaphore<> ended(0);
    // Declared after the semaphores and therefore destroyed before them, which joins the threads
    // while the semaphores they use still exist.
    std::vector<std::jthread> threads;
    try {
        for (const auto& stage : stages)
            threads.emplace_back([this, &stage, &start, &ended] {
                start.acquire();
                try {
                    stage();
                } catch (...) {
                    FailWithCurrentException();
                }
                // Outside the try block, so a failed stage is counted as ended too; otherwise the
                // loop below would wait forever.
                ended.release();
            });
    } catch (const std::system_error& error) {
        Fail(qx::base::Error(E_OUTOFMEMORY, std::string("Nie można uruchomić wątku archiwizacji: ") + error.what()));
    }
    // Must follow the Fail above, so that the threads already made find the stop set when they
    // wake.
    start.release(static_cast<std::ptrdiff_t>(threads.size()));

    auto report = [&] {
        // A total of 0 gives no percentage and would divide by zero. 150 of 200 bytes reports 75,
        // and the result is capped at 100.
        const std::uint64_t total = totalSize.load();
        if (!progress || total == 0)
            return;
        try {
            progress(static_cast<int>(std::min<std::uint64_t>(processed.load() * 100 / total, 100)));
        } catch (...) {
            // A throwing callback fails the job, but the loop still waits for the stages to end.
            FailWithCurrentException();
        }
    };
    for (auto running = threads.size(); running > 0;) {
        if (ended.try_acquire_for(interval))
            --running;
        else
            report();
    }
    // Joins the threads, so the last report sees final counts. It comes before the checks below,
    // so an exception from it still fails the job.
    threads.clear();
    report();

    // An abort by the caller takes precedence over an error stored by a stage.
    if (control_.AbortedByCaller())
        throw ArchiveError(ArchiveMessage::Aborted);
    if (control_.StopRequested()) {
        std::lock_guard guard(failureLock_);
        // A stop without a stored error comes from JobStopped and is reported as an abort.
        throw failure_ ? *failure_ : ArchiveError(ArchiveMessage::Aborted);
    }
}

} // namespace qx::archive
