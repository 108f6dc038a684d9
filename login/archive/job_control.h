#pragma once
// The caller's handle on a running archive job: it outlives the job, so aborting from another thread
// can never touch a job that has already ended.

#include <atomic>
#include <mutex>

namespace qx::archive {

class JobControl {
public:
    // Stops the job unless it already stopped or completed; true when this call stopped it. Never
    // waits for anything but the short test-and-set; ask the user before calling it.
    bool Abort();
    bool AbortedByCaller() const { return aborted_.load(); }

    // For the job's stages.
    bool StopRequested() const { return stop_.load(std::memory_order_acquire); }
    void Stop() { stop_.store(true, std::memory_order_release); }
    void MarkCompleted();
    bool Completed() const { return completed_.load(); }
    // A new job begins with this handle.
    void Reset();

private:
    std::mutex lock_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> completed_{false};
    std::atomic<bool> aborted_{false};
};

} // namespace qx::archive
