/*
 * Turns each progress report into a call on every advised sink through LoginEventsPoint::deliver.
 * The progress methods drop the delivery's result, so a failing sink is not reported to the
 * running work.
 */
#include "dbman/com/login_events.h"

#include "dbman/core/results.h"

namespace qx::dbman {

void FiredEvents::message(const std::string& text)
{
    point_.deliver([&](IDbLoginEvents2* sink) { return sink->Message(text.c_str()); });
}

void FiredEvents::percentComplete(long percent)
{
    point_.deliver([&](IDbLoginEvents2* sink) { return sink->PercentComplete(percent); });
}

void FiredEvents::secondPercentComplete(long percent)
{
    point_.deliver([&](IDbLoginEvents2* sink) { return sink->SecondPercentComplete(percent); });
}

void FiredEvents::processStarted()
{
    point_.deliver([](IDbLoginEvents2* sink) { return sink->ProcessStarted(); });
}

void FiredEvents::processCompleted()
{
    point_.deliver([](IDbLoginEvents2* sink) { return sink->ProcessCompleted(); });
}

long FiredEvents::messageBox(const std::string& text, long flags)
{
    // Without sinks deliver gives S_OK and nobody writes the answer, so it has to start as No.
    long answer = kIdNo;
    const HRESULT hr = point_.deliver([&](IDbLoginEvents2* sink) { return sink->MessageBox(text.c_str(), flags, &answer); });
    return FAILED(hr) ? kIdNo : answer;
}

} // namespace qx::dbman
