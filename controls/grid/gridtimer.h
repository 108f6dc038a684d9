#pragma once
// A one-shot timer that a grid restarts: the row-change notice waits until the user rested on a row.
// Tests give the grid a timer they fire themselves, so no test waits for real time.

#include "controls/core/export.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace qx::controls {

class QV_EXPORT GridTimer {
public:
    virtual ~GridTimer() = default;
    // Starts again from now: a pending expiry is dropped.
    virtual void restart(int milliseconds, std::function<void()> expired) = 0;
    virtual void stop() = 0;
    virtual bool active() const = 0;
};

// Milliseconds since the first call, wrapping as a 32-bit tick count does.
QV_EXPORT std::uint32_t SystemTicks();

// A timer of the event loop (QTimer).
QV_EXPORT std::unique_ptr<GridTimer> makeEventLoopTimer();

} // namespace qx::controls
