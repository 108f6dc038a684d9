#pragma once
// The pump of long work that runs on the user-interface thread: between two steps the window paints
// and its buttons answer.

namespace qx::flg {

// Handles the events waiting for this thread. True when they were all handled; false when a request
// to quit the application was met: it is posted again, so the application still ends afterwards.
bool PumpWaitingMessages();

} // namespace qx::flg
