#pragma once
// Progress of the database objects' long operations, reported on the caller's thread while they
// run. The COM classes deliver it to the sinks advised on them.

#include <string>

namespace qx::dbman {

class CDbEvents {
public:
    virtual ~CDbEvents() = default;
    virtual void message(const std::string& text) = 0;
    virtual void percentComplete(long percent) = 0;
    virtual void secondPercentComplete(long percent) = 0;
    virtual void processStarted() = 0;
    virtual void processCompleted() = 0;
    // The button the user pressed (kIdYes, kIdNo); kIdNo when nobody answers.
    virtual long messageBox(const std::string& text, long flags) = 0;
};

} // namespace qx::dbman
