/*
 * Keeps abort and completion apart: the lock spans Abort's test and set, so a job marked completed
 * can no longer be aborted.
 */
#include "login/archive/job_control.h"

namespace qx::archive {

bool JobControl::Abort()
{
    std::lock_guard guard(lock_);
    if (stop_.load() || completed_.load())
        return false;
    // Set before Stop, so that a thread seeing the stop also sees that the caller caused it.
    aborted_.store(true);
    Stop();
    return true;
}

void JobControl::MarkCompleted()
{
    std::lock_guard guard(lock_);
    completed_.store(true);
}

void JobControl::Reset()
{
    std::lock_guard guard(lock_);
    stop_.store(false);
    completed_.store(false);
    aborted_.store(false);
}

} // namespace qx::archive
