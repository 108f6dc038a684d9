#pragma once
// The control library's process state (the host's interface-table cookie) and the state of each
// thread that uses it (its window-creation hook and its shared tooltip window).

#include "controls/core/export.h"
#include "interfaces/host.h"
#include "platform/com/com_ptr.h"

#include <cstdint>
#include <memory>

class QWidget;

namespace qx::base {
class Profile;
}

namespace qx::ui {
class CreationHook;
}

namespace qx::controls {

struct QV_EXPORT _PLD_PROCESS_STATE {
    // Cookie under which the host registered its instance object; 0 when none is registered.
    std::uint32_t m_dwGitCookie = 0;
    // The application's profile, where resizable windows keep their placement; null when the
    // program has none. Shared, so that a profile the program replaces stays alive for whoever
    // still reads it.
    std::shared_ptr<qx::base::Profile> m_pProfile;
};

struct QV_EXPORT _PLD_THREAD_STATE {
    qx::ui::CreationHook* m_hCbtHook = nullptr;
    QWidget* m_hWndToolTip = nullptr;
};

// The one process object, created on first call.
QV_EXPORT _PLD_PROCESS_STATE* PldGetProcessState();
// The calling thread's object, created on the thread's first call and freed at thread exit.
QV_EXPORT _PLD_THREAD_STATE* PldGetThreadState();
// The host's instance object from the interface table (the process state's cookie), for a module
// that was given none; empty when the host registered none.
QV_EXPORT qx::com::ComPtr<IFlgInstance> PldHostInstance();

} // namespace qx::controls
