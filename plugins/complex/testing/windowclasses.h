#pragma once
// The control library's window classes (folder and file edits) for the dialogs a test opens.

#include "controls/core/hooksupp.h"

#include <mutex>

namespace qx::complex::testing {

inline void registerWindowClasses()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        controls::CHookSupp::InitCtrlsDll();
        controls::CHookSupp::InitVelControls();
        controls::CHookSupp::InitSubclass();
    });
}

} // namespace qx::complex::testing
