#pragma once
// A call of a stand-in that stays in hand until another thread stops it (or its time runs out), so a
// test can act while a task is running.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qx::complex::testing {

class HeldCall {
public:
    // Inside the held call: says it is held, then waits; true when it was stopped.
    bool Hold(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_lock);
        m_held = true;
        m_changed.notify_all();
        return m_changed.wait_for(lock, limit, [this] { return m_stops > 0; });
    }
    bool WaitUntilHeld(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, limit, [this] { return m_held; });
    }
    void Stop()
    {
        const std::lock_guard lock(m_lock);
        ++m_stops;
        m_changed.notify_all();
    }
    int Stops()
    {
        const std::lock_guard lock(m_lock);
        return m_stops;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_held = false;
    int m_stops = 0;
};

} // namespace qx::complex::testing
