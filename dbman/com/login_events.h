#pragma once
// The connection point through which an object's progress reaches the sinks advised on it.

#include "dbman/core/events.h"
#include "interfaces/login.h"
#include "platform/com/connection_point.h"

namespace qx::dbman {

class LoginEventsPoint : public com::ConnectionPoint<IDbLoginEvents2> {
public:
    using ConnectionPoint::ConnectionPoint;

    // Calls every sink in the order of their cookies, each held for the call; a failing sink does not
    // stop the others. The last sink's answer, S_OK without sinks.
    template <class Deliver>
    HRESULT deliver(Deliver&& call)
    {
        HRESULT last = S_OK;
        for (const auto& sink : sinks()) {
            auto* target = static_cast<IDbLoginEvents2*>(sink.get());
            last = com::guarded([&] { return call(target); });
        }
        return last;
    }
};

class FiredEvents : public CDbEvents {
public:
    explicit FiredEvents(LoginEventsPoint& point) : point_(point) {}

    void message(const std::string& text) override;
    void percentComplete(long percent) override;
    void secondPercentComplete(long percent) override;
    void processStarted() override;
    void processCompleted() override;
    // Each sink sees the answer the one before gave; a failing delivery counts as No.
    long messageBox(const std::string& text, long flags) override;

private:
    LoginEventsPoint& point_;
};

} // namespace qx::dbman
