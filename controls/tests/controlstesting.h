#pragma once
// What the control tests share: the styles of the windows they create, and typing as the program
// types.

#include "platform/ui/message.h"
#include "platform/ui/styles.h"

#include <string>

class QWidget;

namespace qx::controls::testing {

// A shown child window.
inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// A shown child window that the tab key reaches.
inline constexpr DWORD kTabStopChild = kChild | WS_TABSTOP;

// Text into a control through its window procedure, as the program sets it.
inline void typeText(QWidget* control, const std::string& text)
{
    qx::ui::sendMessage(control, WM_SETTEXT, 0, qx::ui::toLParam(text.c_str()));
}

} // namespace qx::controls::testing
