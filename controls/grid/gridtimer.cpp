/*
 * Provides the grid's one-shot timer on top of QTimer and a millisecond clock that starts at its
 * first use.
 */
#include "controls/grid/gridtimer.h"

#include <QtCore/QElapsedTimer>

#include "platform/ui/guard.h"

#include <QtCore/QTimer>

namespace qx::controls {

namespace {

class EventLoopTimer final : public GridTimer {
public:
    EventLoopTimer()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The callback is moved out before it runs, so it may restart or stop this timer
            // without destroying itself in mid-call.
            if (auto expired = std::move(expired_))
                ui::guarded(&timer_, expired);
        });
    }
    void restart(int milliseconds, std::function<void()> expired) override
    {
        expired_ = std::move(expired);
        timer_.start(milliseconds);
    }
    void stop() override
    {
        timer_.stop();
        expired_ = nullptr;
    }
    bool active() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> expired_;
};

} // namespace

std::unique_ptr<GridTimer> makeEventLoopTimer()
{
    return std::make_unique<EventLoopTimer>();
}

std::uint32_t SystemTicks()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    // The cast wraps after 2^32 ms, about 49.7 days, so intervals should be taken by unsigned
    // subtraction.
    return static_cast<std::uint32_t>(clock.elapsed());
}

} // namespace qx::controls
