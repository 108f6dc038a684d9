#include "controls/core/state.h"

#include "platform/com/interface_table.h"
#include "platform/ui/creationhook.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

#include <memory>

namespace qx::controls {

namespace {

// Frees what the thread still holds when it ends without removing its hook.
struct ThreadStateOwner {
    _PLD_THREAD_STATE state;
    ~ThreadStateOwner()
    {
        delete state.m_hCbtHook;
        // Widgets can only go while the application object exists.
        if (QCoreApplication::instance())
            delete state.m_hWndToolTip;
    }
};

} // namespace

_PLD_PROCESS_STATE* PldGetProcessState()
{
    static _PLD_PROCESS_STATE state;
    return &state;
}

_PLD_THREAD_STATE* PldGetThreadState()
{
    thread_local ThreadStateOwner owner;
    return &owner.state;
}

qx::com::ComPtr<IFlgInstance> PldHostInstance()
{
    const std::uint32_t cookie = PldGetProcessState()->m_dwGitCookie;
    qx::com::ComPtr<IFlgInstance> instance;
    if (cookie != 0) qx::com::interfaceTable().GetInterfaceFromGlobal(cookie, IFlgInstance::iid, instance.putVoid());
    return instance;
}

} // namespace qx::controls
