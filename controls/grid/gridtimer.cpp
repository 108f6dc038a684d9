#include "controls/grid/gridtimer.h"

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

} // namespace qx::controls
